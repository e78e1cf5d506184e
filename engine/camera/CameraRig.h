// CameraRig: the scene's register of live virtual cameras and enabled cameras, and the step that
// places the cameras. It chooses the winning virtual camera (highest priority, most recently
// activated on a tie) and, at the end of every frame, after all LateUpdate hooks and end-of-frame
// destructions have moved or removed what the virtual cameras follow, lets each Camera take its
// view from it. Created on first use by the components that register with it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class Camera;
class VirtualCamera;

class CameraRig final : public SceneSystem {
public:
    // The rig of `scene`, created on first use.
    static CameraRig& Of(Scene& scene);
    // The rig of `scene` if anything has registered with it, else nullptr.
    static CameraRig* Find(const Scene& scene);

    // A virtual camera went live; answers its activation order (later is larger).
    uint64_t Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    void Add(Camera* camera);
    void Remove(Camera* camera);

    // The live virtual camera that should hold the view now, or nullptr when none is live.
    VirtualCamera* Winner() const;
    // Enabled cameras, in the order they were enabled.
    std::vector<Camera*> cameras() const;

    void EndFrame(Scene& scene) override;

private:
    std::vector<Ref<VirtualCamera>> _virtualCameras;
    std::vector<Ref<Camera>> _cameras;
    uint64_t _nextActivation = 1;
};

}  // namespace engine
