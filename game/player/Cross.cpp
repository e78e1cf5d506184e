/*
 * Chains two tweens, the rise and then the fade, and destroys the object when the fade ends.
 */
#include "game/player/Cross.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

namespace game {

void Cross::Start() {
    LookAtPlayer::Start();
    // The tween may finish after the object is gone, so the callbacks go through a Ref and then do
    // nothing.
    const engine::Ref<Cross> self(this);
    engine::Tweens::MoveLocalY(transform(), transform()->localPosition.y + RISE, RISE_TIME)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([self] {
            Cross* cross = self.Get();
            if (!cross) return;
            auto gone = [self] {
                if (Cross* c = self.Get()) c->scene()->Destroy(c->gameObject());
            };
            // Every stroke of the mark fades together; the first fade to end removes it.
            bool fading = false;
            for (engine::SpriteRenderer* sprite : cross->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
                engine::Tween fade = engine::Tweens::Fade(sprite, 0.f, FADE_TIME);
                if (!fading) fade.OnComplete(gone);
                fading = fading || fade.IsActive();
            }
            // With no sprite, or no fade running, no tween would call gone, so the object is
            // removed here.
            if (!fading) gone();
        });
}

}  // namespace game
