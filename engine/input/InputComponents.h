// Registers the input module's component types with the content registry. Touches and gestures
// are scene systems driven from code, so there is nothing to register yet; setup calls this like
// every other module's, and a later input component belongs here.
#pragma once

namespace engine {
void RegisterInputComponents();
}
