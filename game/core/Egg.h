// Egg: the egg of the hatching stage. Open() plays its opening clip, whose "Explode" event
// bursts the shell: the pieces under `fractures` show and are blown apart by an explosion
// impulse centred 2 units above the egg, the whole shell `mesh` hides, and a monster drawn from
// `pfMonstersPool` (its first form) comes out and joins the team in a new slot. The monster comes
// out facing where the stage's camera comes to rest, so the stage ends on its face.
//
// A position in `pfMonstersPool` must also be the catalogue id of the monster there: the drawn
// position is what the team receives when the monster has no earlier form.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class Monster;

class Egg : public MVBehaviour {
public:
    static constexpr float RADIUS = 3.f;
    static constexpr float POWER = 10.f;
    static constexpr float UP_FORCE = 2.f;
    static constexpr float CENTER_HEIGHT = 2.f;
    static constexpr float LIFE_AFTER_BURST = 3.f;

    engine::Ref<engine::Transform> fractures;
    engine::Ref<engine::GameObject> mesh;
    std::vector<engine::AssetRef<Monster>> pfMonstersPool;

    void Fields(engine::FieldVisitor& v) override;
    void Operations(engine::OperationList& ops) override;
    void Awake() override;
    void CheckContent(std::vector<std::string>& errors) const override;

    void Open();
    void Explode();
    // The monster shown on the stage; its team id is returned (-1 with an empty pool).
    int CreateMob();
    void AddMonster(int index);

    Monster* shownMonster() const;

private:
    // Upright, turned about the vertical towards the stage camera's resting place.
    glm::quat FacingTheCamera() const;

    engine::Ref<engine::Animator> _animator;
    engine::Ref<Monster> _shownMonster;
    bool _exploded = false;
};

}  // namespace game
