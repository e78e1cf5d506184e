// Steps: the progression through a map's steps. When the current step holds nothing but its
// standing point, the next step is scheduled 1.5 s later (the player jumps onto it, the allies
// are called back, its monsters wake at the landing); after the last step the win follows 1.5 s
// later, once, while playing. The first step's monsters wake when play begins.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/Game.h"
#include "game/core/MVBehaviour.h"

namespace game {

class Step;

class Steps : public MVBehaviour {
public:
    static constexpr float STEP_DELAY = 1.5f;

    void Awake() override;
    void Update() override;
    void Operations(engine::OperationList& ops) override;

    Step* step() const { return _step.Get(); }
    int actualStep() const { return _actualStep; }
    int count() const;

    void OnGameStateChanged(Game::States newState);
    void NextStep();
    void LevelWin();

private:
    Step* StepAt(int index) const;
    static void WakeMonsters(Step* step);

    engine::Ref<Step> _step;
    int _actualStep = 0;
    bool _winActivation = false;
};

}  // namespace game
