/*
 * Plays the hatching of one egg, from the opening clip to the new team member. Open starts the
 * clip, whose event reaches Explode through the registered operation; without an animator Open
 * calls Explode directly. Explode breaks the shell, has CreateMob draw and show a monster, passes
 * the returned id to AddMonster, and finally tells EggManager to reset, which closes the stage
 * later. The monster on show is separate from the one gained: the team receives only an id, and
 * the shown object is destroyed after a few seconds.
 */
#include "game/core/Egg.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/DataManager.h"
#include "game/core/EggManager.h"
#include "game/core/Game.h"
#include "game/framework/Sfx.h"
#include "game/monsters/Monster.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {

void Egg::Fields(engine::FieldVisitor& v) {
    v("fractures", fractures);
    v("mesh", mesh);
    v("pfMonstersPool", pfMonstersPool);
}

void Egg::Operations(engine::OperationList& ops) {
    // The opening clip names this operation in its event, so the string here and the one in the
    // clip must stay the same.
    ops.Add("Explode", [this] { Explode(); });
}

// Gathers every problem instead of stopping at the first. For example, a monster of id 5 at
// position 2 is an error, because CreateMob would show monster 5 and return 2.
void Egg::CheckContent(std::vector<std::string>& errors) const {
    const std::string where = engine::AssetDatabase::Place(*this);
    if (pfMonstersPool.empty())
        errors.push_back(where + "/pfMonstersPool: an egg needs monsters to hatch");
    // The drawn position is handed to the team as a catalogue id.
    for (size_t i = 0; i < pfMonstersPool.size(); ++i) {
        const Monster* m = pfMonstersPool[i].Get();
        if (!m)
            errors.push_back(where + "/pfMonstersPool/" + std::to_string(i) + ": not a monster");
        else if (m->monsterId != static_cast<int>(i))
            errors.push_back(where + "/pfMonstersPool/" + std::to_string(i) + ": holds monster " +
                             std::to_string(m->monsterId) +
                             "; each position must hold the monster of that id");
    }
}

void Egg::Awake() {
    _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

Monster* Egg::shownMonster() const {
    return _shownMonster.Get();
}

void Egg::Open() {
    PlaySfx("Egglosion");
    if (engine::Animator* a = _animator.Get())
        a->SetTrigger("Open");
    else
        Explode();  // no opening clip to wait for
}

void Egg::Explode() {
    // The clip's event may come round again if the clip loops: one burst per egg.
    if (_exploded) return;
    // Set before the work starts, so that a second call finds it whatever the steps below trigger.
    _exploded = true;
    if (engine::Transform* pieces = fractures.Get()) {
        for (int i = 0; i < pieces->childCount(); ++i)
            pieces->GetChild(i)->gameObject()->SetActive(true);
        PlaySfx("EggAlive");
        pieces->gameObject()->SetActive(true);
    } else {
        PlaySfx("EggAlive");
    }
    if (engine::GameObject* shell = mesh.Get()) shell->SetActive(false);

    const glm::vec3 at = transform()->position();
    const glm::vec3 centre = at + glm::vec3(0.f, CENTER_HEIGHT, 0.f);
    // The search is centred on the egg and the push 2 units above it. Each rigidbody found on a
    // collider within reach is pushed, not just the shell's pieces.
    for (engine::Collider* c : engine::Physics::OverlapSphere(at, RADIUS))
        if (engine::Rigidbody* body = c ? c->GetComponent<engine::Rigidbody>() : nullptr)
            body->AddExplosionForce(POWER, centre, RADIUS, UP_FORCE, engine::ForceMode::Impulse);

    // The egg leaves the store in the same commit as the team that holds its monster.
    const auto writes = ADataManager::GroupWrites();
    // The write group lasts until the function returns, so it covers the 0 stored by CreateMob,
    // the new team slot and the 0 stored again by Reset.
    AddMonster(CreateMob());
    if (Game* g = GAME.Get())
        if (EggManager* manager = g->eggManager.Get()) manager->Reset();
}

glm::quat Egg::FacingTheCamera() const {
    Game* g = GAME.Get();
    const EggManager* manager = g ? g->eggManager.Get() : nullptr;
    if (!manager) return glm::quat(1.f, 0.f, 0.f, 0.f);
    glm::vec3 across = manager->CameraRestPosition() - transform()->position();
    // Dropping the height keeps the monster upright: an egg at the origin and a camera at (0, 2,
    // -4) give the direction (0, 0, -1). The length test comes before normalize, which would
    // divide by zero on an empty vector.
    across.y = 0.f;
    // A camera straight above gives no way to turn: the monster keeps its template's.
    if (glm::dot(across, across) < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    return glm::quatLookAtLH(glm::normalize(across), glm::vec3(0, 1, 0));
}

int Egg::CreateMob() {
    if (pfMonstersPool.empty()) return -1;
    int index = engine::Random::RangeExclusive(0, static_cast<int>(pfMonstersPool.size()));
    const Monster* pf = pfMonstersPool[index].Get();
    // An egg holds a first form: a drawn later form gives its earlier one (one step back).
    if (const Monster* earlier = pf ? pf->evolutions.previousEvolution.Get() : nullptr) {
        // The id must follow the template, or the team would get another monster than the one
        // shown: drawing position 4, whose earlier form has id 3, shows monster 3 and returns 3.
        pf = earlier;
        index = earlier->monsterId;
    }
    Game* g = GAME.Get();
    engine::Transform* trash = g ? g->trash() : nullptr;
    Monster* shown =
        pf ? engine::Instantiate(pf, transform()->position(), FacingTheCamera(), trash) : nullptr;
    _shownMonster = engine::Ref<Monster>(shown);
    if (shown) {
        // A show only: it neither walks nor fights, and plays its attack.
        shown->SetIdle();
        shown->Attack();
    }
    // Stored here as well as in EggManager::Reset, so the egg is spent even when Explode finds no
    // manager.
    if (DataManager* data = DATAMANAGER.Get()) data->SetInt(EggManager::KEY, 0);
    // The callback runs 3 seconds later, when either object may already be gone; the references
    // are therefore checked at that moment instead of keeping raw pointers. The monster is
    // parented to the trash transform and not to the egg, so each needs its own Destroy.
    const engine::Ref<Monster> shownRef(shown);
    const engine::Ref<Egg> self(this);
    InvokeCallback(LIFE_AFTER_BURST, [shownRef, self] {
        if (Monster* m = shownRef.Get()) m->scene()->Destroy(m->gameObject());
        if (Egg* e = self.Get()) e->scene()->Destroy(e->gameObject());
    });
    return index;
}

void Egg::AddMonster(int index) {
    // CreateMob returns -1 for an empty pool, and no slot is opened then.
    if (index < 0) return;
    Player* player = PLAYER.Get();
    if (MonsterInventory* team = player ? player->monsterInventory.Get() : nullptr)
        team->UnlockSlot(index);
}

}  // namespace game
