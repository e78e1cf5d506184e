/*
 * Keeps a list of virtual cameras and a list of cameras for a scene, and joins them once a frame:
 * EndFrame picks a single winner and hands it to the enabled cameras. Both lists hold Refs that
 * may have emptied, so readers check them and each add or remove sweeps the empty ones out.
 */
#include "engine/camera/CameraRig.h"

#include <algorithm>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"

namespace engine {

CameraRig& CameraRig::Of(Scene& scene) {
    if (auto* rig = scene.GetSystem<CameraRig>()) return *rig;
    return *scene.AddSystem(std::make_unique<CameraRig>());
}

CameraRig* CameraRig::Find(const Scene& scene) {
    return scene.GetSystem<CameraRig>();
}

uint64_t CameraRig::Add(VirtualCamera* camera) {
    // Removing first prevents a double entry. A camera added again gets a fresh, larger number;
    // numbers start at 1, leaving 0 for not live.
    Remove(camera);
    _virtualCameras.emplace_back(camera);
    return _nextActivation++;
}

void CameraRig::Remove(VirtualCamera* camera) {
    std::erase_if(_virtualCameras,
                  [camera](const Ref<VirtualCamera>& r) { return !r || r.Get() == camera; });
}

void CameraRig::Add(Camera* camera) {
    Remove(camera);
    _cameras.emplace_back(camera);
}

void CameraRig::Remove(Camera* camera) {
    std::erase_if(_cameras, [camera](const Ref<Camera>& r) { return !r || r.Get() == camera; });
}

VirtualCamera* CameraRig::Winner() const {
    VirtualCamera* best = nullptr;
    for (const auto& ref : _virtualCameras) {
        VirtualCamera* c = ref.Get();
        if (!c || !c->live()) continue;
        // Priorities 10, 20, 20 with activations 3, 1, 2 give the third camera: activation counts
        // only between equal priorities.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activation() > best->activation()))
            best = c;
    }
    return best;
}

std::vector<Camera*> CameraRig::cameras() const {
    std::vector<Camera*> out;
    for (const auto& ref : _cameras)
        if (Camera* c = ref.Get()) out.push_back(c);
    return out;
}

void CameraRig::EndFrame(Scene& scene) {
    VirtualCamera* winner = Winner();
    const Time& t = scene.time();
    for (Camera* camera : cameras())
        if (camera->isActiveAndEnabled())
            camera->Place(winner, camera->blendInUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

}  // namespace engine
