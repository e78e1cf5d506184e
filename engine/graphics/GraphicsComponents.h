// Registers the drawing components (MeshRenderer, SpriteRenderer) with the content registry under
// their C++ names.
#pragma once

namespace engine {
void RegisterGraphicsComponents();
}
