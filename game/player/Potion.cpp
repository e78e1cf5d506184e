/*
 * Gives a thrown flask one of four kinds and plays out its break. Init stores the kind in _type,
 * and that same number later picks the flask material, the effect object and the second sound, so
 * the content lists must follow the order of Potions. A collision leads straight to Explode, which
 * swaps the flask for the effect where it struck and records the time. References that resolve to
 * null are passed over, so the remaining steps still run.
 */
#include "game/player/Potion.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"

namespace game {
namespace {

// Stays silent when the manager or its sound manager is absent, so callers need no check of their
// own.
void Sound(const std::string& name) {
    MVManager* mv = MVBehaviour::MVMANAGER.Get();
    if (mv && mv->soundManager) mv->soundManager->PlayEffect(name, 1.f);
}

}  // namespace

void Potion::Fields(engine::FieldVisitor& v) {
    v("time", time);
    v("meshes", meshes);
    v("mesh", mesh);
    v("materials", materials);
    v("effects", effects);
}

// Appends one message per fault and carries on, so a single pass reports them together.
void Potion::CheckContent(std::vector<std::string>& errors) const {
    const std::string where = engine::AssetDatabase::Place(*this);
    const std::string perType = " (Stun, Heal, Fire, Ice), found ";
    if (materials.size() != TYPE_COUNT)
        errors.push_back(where + "/materials: a potion needs one flask material per type" +
                         perType + std::to_string(materials.size()));
    if (effects.size() != TYPE_COUNT)
        errors.push_back(where + "/effects: a potion needs one effect object per type" + perType +
                         std::to_string(effects.size()));
    // Entries are checked even when the count is wrong: five effects with the last one empty give
    // both the count message and one for /effects/4.
    for (size_t i = 0; i < effects.size(); ++i)
        if (!effects[i])
            errors.push_back(where + "/effects/" + std::to_string(i) + ": names no object");
    if (!meshes) errors.push_back(where + "/meshes: names no flask object to hide on a break");
    if (!mesh) errors.push_back(where + "/mesh: names no flask renderer to colour");
}

void Potion::Init() {
    // The upper bound is inclusive, so TYPE_COUNT - 1, which is 3, keeps Count itself from being
    // drawn.
    Init(static_cast<Potions>(engine::Random::RangeInclusive(0, TYPE_COUNT - 1)));
}

void Potion::Init(Potions type) {
    _type = type;
    const auto i = static_cast<size_t>(type);
    // The kind is already stored here, so a missing renderer or material costs only the colour.
    // The assignment replaces the renderer's whole material list.
    if (engine::MeshRenderer* r = mesh.Get(); r && i < materials.size())
        r->materials = {materials[i]};
}

const char* Potion::TypeSound(Potions type) {
    switch (type) {
        case Potions::Stun:
            return "Shock";
        case Potions::Heal:
            return "HealPop";
        case Potions::Fire:
            return "FireBoom";
        case Potions::Ice:
            return "Iceboom";
        case Potions::Count:
            break;
    }
    // Count and values outside the enum end here; Explode takes the empty name as no sound to
    // play.
    return "";
}

void Potion::Launch(const glm::vec3& throwDirection) {
    AThrowable::Launch(throwDirection);
    Sound("Launch");
}

void Potion::OnCollisionEnter(const engine::Collision&) {
    Explode();
}

void Potion::Explode() {
    Game* g = GAME.Get();
    Map* map = g ? g->map() : nullptr;
    ResourcesManager* res = RESOURCESMANAGER.Get();
    // The splash hangs under the map, or under no parent without one, rather than under the
    // potion. glm::quat takes w first, so 1, 0, 0, 0 is no rotation.
    if (engine::GameObject* pf = res ? res->potionEclat.Get() : nullptr)
        engine::Instantiate(pf, transform()->position(), glm::quat(1, 0, 0, 0),
                            map ? map->transform() : nullptr);
    Sound("PotionBreak");
    // A kinematic body no longer answers to gravity or impacts, which keeps the effect from
    // falling away with the potion.
    if (engine::Rigidbody* rb = rigidbody()) rb->SetKinematic(true);
    if (engine::GameObject* flask = meshes.Get()) flask->SetActive(false);
    const auto i = static_cast<size_t>(_type);
    if (i < effects.size())
        if (engine::GameObject* fx = effects[i].Get()) fx->SetActive(true);
    if (const std::string sound = TypeSound(_type); !sound.empty()) Sound(sound);
    // The field hides the component's clock of the same name.
    time = static_cast<float>(engine::Component::time().time);
}

void Potion::OnDestroyNotQuitting() {
    AThrowable::OnDestroyNotQuitting();
    // Tweens and delayed calls still pending are dropped so that none of them runs against a
    // destroyed potion.
    engine::Tweens::Kill(transform());
    CancelInvoke();
}

}  // namespace game
