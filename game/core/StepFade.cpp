/*
 * Drives the alpha of the Image on its own object with two chained tweens, up and then down,
 * running the caller's callbacks at the dark point and at the end. Both tweens belong to this
 * component, which is how destruction stops either of them.
 */
#include "game/core/StepFade.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace game {

engine::Ref<StepFade> StepFade::instance;

void StepFade::Awake() {
    MVBehaviour::Awake();
    instance = engine::Ref<StepFade>(this);
    if (auto* image = GetComponent<engine::Image>()) image->raycastTarget = false;
    SetAlpha(0.f);
}

void StepFade::OnDestroyNotQuitting() {
    engine::Tweens::Kill(this);
    // Another veil may have taken the shared reference in its own Awake, so only the current
    // holder clears it.
    if (instance.Get() == this) instance.Reset();
    MVBehaviour::OnDestroyNotQuitting();
}

float StepFade::alpha() const {
    const auto* image = GetComponent<engine::Image>();
    return image ? image->color.a : 0.f;
}

void StepFade::SetAlpha(float a) {
    if (auto* image = GetComponent<engine::Image>()) image->color.a = a;
}

void StepFade::Cover(std::function<void()> covered, std::function<void()> done) {
    engine::Tweens::Kill(this, true);
    const engine::Ref<StepFade> self(this);
    engine::Tweens::Float(this, alpha(), 1.f, HALF_TIME, [self](float a) {
        if (StepFade* f = self.Get()) f->SetAlpha(a);
    }).OnComplete([self, covered = std::move(covered), done = std::move(done)] {
        if (covered) covered();
        // Looked up after the callback, which may have destroyed the veil; with nothing left to
        // clear, the end callback runs at once.
        StepFade* f = self.Get();
        if (!f) {
            if (done) done();
            return;
        }
        engine::Tweens::Float(f, 1.f, 0.f, HALF_TIME, [self](float a) {
            if (StepFade* g = self.Get()) g->SetAlpha(a);
        }).OnComplete(done);
    });
}

}  // namespace game
