/*
 * Holds the small motions of three unrelated components: a panel's slide, a bubble's growth and a
 * scale set on request.
 */
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/core/PopOnEnable.h"
#include "game/core/ScaleOnSpawn.h"
#include "game/core/UIBubble.h"
#include "game/framework/Access.h"

namespace game {

void PopOnEnable::OnEnable() {
    engine::Transform* t = transform();
    // A panel beyond 200 is left where it is; from the -10 that OnDisable sets, the slide runs.
    if (t->position().x > 200.f) return;
    if (access::ReduceMotion()) {
        t->SetPosition({200.f, t->position().y, t->position().z});
        return;
    }
    // The three moves are chained over 0.9 seconds in all, and each link checks that the transform
    // still exists.
    const engine::Ref<engine::Transform> ref(t);
    engine::Tweens::MoveX(t, 220.f, 0.5f).OnComplete([ref] {
        if (!ref) return;
        engine::Tweens::MoveX(ref.Get(), 195.f, 0.25f).OnComplete([ref] {
            if (ref) engine::Tweens::MoveX(ref.Get(), 200.f, 0.15f);
        });
    });
}

void PopOnEnable::OnDisable() {
    transform()->SetPosition({-10.f, 700.f, 0.f});
}

void UIBubble::Awake() {
    MVBehaviour::Awake();
    // Read before the scale is zeroed, because it is the value the tween grows back to.
    _initialScale = transform()->localScale;
    if (access::ReduceMotion()) return;
    transform()->localScale = glm::vec3(0.f);
    engine::Tweens::Scale(transform(), _initialScale, 2.f).SetEase(engine::Ease::OutBounce);
}

void UIBubble::OnDestroyNotQuitting() {
    engine::Tweens::Kill(transform(), false);
}

void ScaleOnSpawn::Fields(engine::FieldVisitor& v) {
    v("scale", scale);
}

void ScaleOnSpawn::Scale() {
    transform()->localScale = glm::vec3(scale);
}

}  // namespace game
