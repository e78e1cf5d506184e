// ARoamArea: where roaming monsters find their next point. The level that lets monsters roam
// (the safari) derives from it alongside its map component, so a RoamingBehaviour finds it among
// its object's parents.
#pragma once

namespace engine {
class Transform;
}

namespace game {

class ARoamArea {
public:
    virtual ~ARoamArea() = default;
    // A random roam point, or nullptr when the area has none.
    virtual engine::Transform* GetRoamPoint() = 0;
};

}  // namespace game
