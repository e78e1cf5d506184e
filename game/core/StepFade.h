// StepFade: the screen-wide veil that stands in for the jump between steps when the player asked
// for reduced motion: the screen darkens for HALF_TIME, the player is moved while it is dark,
// and it clears again for HALF_TIME. The veil lives on the canvas (an Image on this object, kept
// fully clear and never catching a touch while not in use); Steps reaches it through `instance`.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace game {

class StepFade : public MVBehaviour {
public:
    static constexpr float HALF_TIME = 0.2f;

    // The scene's veil, set when it wakes; none in a scene without one.
    static engine::Ref<StepFade> instance;

    void Awake() override;
    void OnDestroyNotQuitting() override;

    // Darkens, runs `covered`, clears, then runs `done`. Asked again while the screen darkens,
    // the running darkening is finished first (its `covered` runs).
    void Cover(std::function<void()> covered, std::function<void()> done);
    // 0 clear to 1 dark.
    float alpha() const;

private:
    void SetAlpha(float a);
};

}  // namespace game
