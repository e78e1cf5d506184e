// Registers the animation module's component types (Animator) with the content registry, so
// templates can name them; engine setup calls it once at start-up.
#pragma once

namespace engine {
void RegisterAnimComponents();
}
