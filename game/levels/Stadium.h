// Stadium: the map of every stadium level. Its only step holds an enemy trainer, made when the map
// starts from the template the catalogue picks for the stored level. The stadium plays the intro
// when the level enters Playing (banner, trainer camera, the trainer's pose), hands over to the
// trainer, cuts the camera at every throw, plays the closing shot on the trainer at its defeat
// and offers revenge when the level is lost. No monster of a stadium can be captured.
//
// Timeline from entering Playing: intro 0 to 3.5 s (the trainer's pose at 2 s), trainer active at
// 3.5 s, team panel back at 5.5 s, first throw and camera cut at about 6.5 s, first monsters on the
// field at about 8.1 s. After the defeat the trainer leaves its step 3 s later, and the ordinary
// step rule wins the level 1.5 s after that.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/levels/EnemyTrainer.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class Stadium : public Map {
public:
    // The intro: 2 s on the trainer, then the trainer camera slides for 1.5 s.
    static constexpr float INTRO_HOLD = 2.f;
    static constexpr float INTRO_MOVE = 1.5f;
    static constexpr float INTRO_CAMERA_X = -1.f;
    // Seconds from the trainer's activation until the team panel is back.
    static constexpr float PANEL_DELAY = 2.f;
    static constexpr float CLOSING_MOVE = 3.f;
    static constexpr float CLOSING_CAMERA_X = 1.f;
    // The sound of the intro cannot start again within this many seconds.
    static constexpr float INTRO_SOUND_DELTA = 5.f;

    struct Cinematic {
        engine::Ref<engine::VirtualCamera> trainercam;
        engine::Ref<engine::VirtualCamera> transitionCam;
        void Fields(engine::FieldVisitor& v);
    };

    engine::Ref<engine::Transform> tTrainer;  // where the trainer stands
    Cinematic cinematic;                      // both cameras inactive until the intro

    void Fields(engine::FieldVisitor& v) override;
    void CheckContent(std::vector<std::string>& errors) const override;
    void Awake() override;
    void Start() override;
    void OnDestroyNotQuitting() override;

    EnemyTrainer* trainer() const { return _trainer.Get(); }
    // From the trainer's defeat on the battle is won: leaving would throw the win away.
    bool CanLeave() const override { return !_won; }

private:
    void OnGameStateChanged(Game::States newState);
    void OnNextRound();
    void StartCinematic(std::function<void()> onComplete);
    void ActivateTrainer();
    void TransitionCamera();
    void EndCinematic();
    // The team panel away and the trainer camera live, its world x sliding to `x` over
    // `seconds` after `delay`; an empty tween without the camera.
    engine::Tween FilmTrainer(float x, float seconds, float delay);
    engine::GameObject* TrainerBanner() const;
    static void SetCameraActive(const engine::Ref<engine::VirtualCamera>& camera, bool active);

    engine::Ref<EnemyTrainer> _trainer;
    uint64_t _stateListener = 0;
    bool _won = false;  // kept: the beaten trainer itself is gone before the win screen
};

}  // namespace game
