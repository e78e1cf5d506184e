// TweenSystem: the scene's running tweens. It moves every tween on once per frame, after Update,
// wait routines and delayed calls, so values set by tweens are seen by LateUpdate and by the
// drawing pass of the same frame.
//
// A tween made during a frame first moves in the next frame: its OnComplete never runs in the
// frame that made it. Tweens move in the order they were made. Each one reads its target through
// a Ref and ends silently, without callbacks, once its target is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem final : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene) : _scene(scene) {}

    // The tween system of `scene`, created on first use.
    static TweenSystem& Of(Scene& scene);

    // A new tween on `target` (which must be an object of this scene). `begin` reads the start
    // values once the delay is over, `apply` writes the value at an eased progress.
    Tween Add(Object* target, float duration, std::function<bool()> begin,
              std::function<void(float)> apply);

    // Ends every tween of `target` (that exact object), first completing it when `complete`.
    // Tweens made by those completions live on. Answers how many were ended.
    int Kill(const Object* target, bool complete);
    bool IsTweening(const Object* target) const;
    // Tweens still to run, all targets together.
    int activeCount() const;

    void PostUpdate(Scene& scene) override;

private:
    void DropFinished();

    Scene& _scene;
    std::vector<std::shared_ptr<TweenState>> _tweens;  // creation order
};

}  // namespace engine
