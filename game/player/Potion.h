// Potion: a throwable flask of one of four kinds. Its first contact with anything breaks it: a
// splash of glass leaps off where it struck, the flask disappears and the effect of its kind is
// left showing (a stun spark, a heal bubble, a fire burst, a frost burst), with the breaking
// sound and the kind's own. Every later contact breaks it again in the same way.
//
// The potion only shows its effect: it puts no status on the monsters it reaches. Nothing in
// play makes or throws one yet; the character's hand holds capture cubes only.
//
// Content rule (checked when the content is checked): `materials` and `effects` hold one entry
// per kind, in the order of Potions.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "game/player/AThrowable.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game {

enum class Potions : int32_t { Stun = 0, Heal = 1, Fire = 2, Ice = 3, Count = 4 };
constexpr std::array<std::string_view, 5> EnumNames(Potions) {
    return {"Stun", "Heal", "Fire", "Ice", "Count"};
}

class Potion : public AThrowable {
public:
    static constexpr int TYPE_COUNT = static_cast<int>(Potions::Count);

    float time = 0.f;  // game time of the last break; 0 while whole
    engine::Ref<engine::GameObject> meshes;
    engine::Ref<engine::MeshRenderer> mesh;
    std::vector<engine::Material> materials;               // by Potions
    std::vector<engine::Ref<engine::GameObject>> effects;  // by Potions, inactive until the break

    void Fields(engine::FieldVisitor& v) override;
    void CheckContent(std::vector<std::string>& errors) const override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroyNotQuitting() override;

    // A kind drawn at random, or the one given; the flask takes that kind's colour.
    void Init();
    void Init(Potions type);
    Potions GetType() const { return _type; }

    void Launch(const glm::vec3& throwDirection) override;

    // The sound each kind makes as it breaks.
    static const char* TypeSound(Potions type);

private:
    void Explode();

    Potions _type = Potions::Stun;
};

}  // namespace game
