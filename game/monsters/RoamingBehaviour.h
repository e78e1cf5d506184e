// RoamingBehaviour: walks from one random roam point to another, pausing at each, and never
// attacks. It takes its points from the ARoamArea among its object's parents; a subclass may
// take them from elsewhere by overriding GetRoamPoint.
#pragma once

#include "game/monsters/AMonsterBehaviour.h"

namespace game {

class RoamingBehaviour : public AMonsterBehaviour {
public:
    static constexpr float ARRIVAL_DISTANCE = 0.5f;
    static constexpr float MIN_PAUSE = 0.5f;
    static constexpr float MAX_PAUSE = 4.f;

    bool roaming = true;  // false while pausing at a point

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    // A new roam point, walking again.
    void Aggro() override;

protected:
    void Action() override;
    // The next point to walk to; none when there is nowhere to roam.
    virtual engine::Transform* GetRoamPoint();
};

}  // namespace game
