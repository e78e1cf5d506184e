// Registers the camera components (Camera, VirtualCamera) with the content registry under their
// C++ names.
#pragma once

namespace engine {
void RegisterCameraComponents();
}
