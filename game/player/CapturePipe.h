// CapturePipe: the capture cube the character really holds: on top of the cube's behaviour it
// shows a turning miniature of the monster it holds at `tMonster` (made once, idle, never
// activated; it goes with the cube).
#pragma once

#include "game/player/CaptureCube.h"

namespace game {

class CapturePipe : public CaptureCube {
public:
    static constexpr float TURN_TIME = 5.f;  // seconds per turn of the miniature

    engine::Ref<engine::Transform> tMonster;

    void Fields(engine::FieldVisitor& v) override;
    void Update() override;
    void OnDestroyNotQuitting() override;

    Monster* monsterDisplay() const { return _monsterDisplay.Get(); }

private:
    engine::Ref<Monster> _monsterDisplay;
};

}  // namespace game
