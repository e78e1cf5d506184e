/*
 * Tracks the allies by team slot and the monsters of the current step, and answers the targeting,
 * capture and knock-out questions from those two lists. Ally slots are references that read as
 * none once their monster is destroyed, so the scans test both presence and life. Questions about
 * the current step go through MonstersOnCurrentStep, which searches the step's tree again only
 * when its cached result is stale. Awake has to run first, since it finds the Steps component that
 * those questions start from.
 */
#include "game/core/Map.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "game/core/DataManager.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/levels/MapTrade.h"
#include "game/levels/Safari.h"
#include "game/levels/Stadium.h"
#include "game/monsters/AMonsterBehaviour.h"
#include "game/monsters/Monster.h"
#include "game/player/BtCaptureCube.h"
#include "game/player/CaptureCube.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {

void Map::Awake() {
    // The base call fills the scene registry, which ResetAllyTeam and the code below read through
    // PLAYER.
    MVBehaviour::Awake();
    ResetAllyTeam();
    engine::Transform* first = transform()->GetChild(0);
    _steps = engine::Ref<Steps>(first ? first->gameObject()->GetComponent<Steps>() : nullptr);
    // Player and character both return to the world origin, so a position left by an earlier map
    // does not carry over.
    if (Player* player = PLAYER.Get()) {
        player->Reset();
        player->transform()->SetPosition(glm::vec3(0.f));
        if (Character* c = player->character()) {
            c->transform()->SetPosition(glm::vec3(0.f));
            c->transform()->SetLocalEulerAngles(glm::vec3(0.f));
        }
    }
}

void Map::Start() {
    // Sizes the slots again from the team as it stands now; an ally added between Awake and Start
    // is dropped.
    ResetAllyTeam();
}

Steps* Map::steps() const {
    return _steps.Get();
}

void Map::ResetAllyTeam() {
    // Without a player there are no slots, and AddAllyMonsterAt then ignores any index. The clamp
    // below keeps a negative size from turning into a huge unsigned count.
    const int slots = PLAYER ? PLAYER->TeamSize() : 0;
    _myMonsters.assign(static_cast<size_t>(std::max(slots, 0)), engine::Ref<Monster>());
}

void Map::AddAllyMonsterAt(Monster* m, int i) {
    // An index outside the team is ignored; a valid one replaces whatever the slot held.
    if (i < 0 || i >= static_cast<int>(_myMonsters.size())) return;
    _myMonsters[static_cast<size_t>(i)] = engine::Ref<Monster>(m);
}

// A knocked-out ally may still sit in its slot, but it is not counted.
int Map::NbAlliesRemaining() const {
    int n = 0;
    for (const auto& ally : _myMonsters)
        if (ally && ally->isAlive()) ++n;
    return n;
}

bool Map::IsMonsterOnMap(int index) const {
    if (index < 0 || index >= static_cast<int>(_myMonsters.size())) return false;
    const Monster* m = _myMonsters[static_cast<size_t>(index)].Get();
    return m && m->isAlive();
}

Monster* Map::GetFirstMonster() const {
    for (const auto& ally : _myMonsters)
        if (ally && ally->isAlive()) return ally.Get();
    return nullptr;
}

engine::Transform* Map::GetClosestAllyMonster(const glm::vec3& position) const {
    // This test also guarantees that GetFirstMonster returns an ally on the next line.
    if (NbAlliesRemaining() == 0) return nullptr;
    engine::Transform* closest = GetFirstMonster()->transform();
    for (const auto& ally : _myMonsters) {
        if (!ally || !ally->isAlive()) continue;
        if (glm::length(ally->transform()->position() - position) <
            glm::length(closest->position() - position))
            closest = ally->transform();
    }
    return closest;
}

std::vector<AMonster*> Map::MonstersOnCurrentStep() const {
    Steps* s = _steps.Get();
    Step* step = s ? s->step() : nullptr;
    if (!step) return {};
    // The cache holds raw pointers, so it may be used only while the step and both scene counters
    // match; a destroyed monster would otherwise leave a dangling entry. Callers get a copy, which
    // a later refill does not disturb.
    if (step != _onStepOf || _onStepVersion != engine::Scene::hierarchyVersion() ||
        _onStepActivation != engine::Scene::activationVersion()) {
        _onStep = step->gameObject()->GetComponentsInChildren<AMonster>(false);
        _onStepOf = step;
        _onStepVersion = engine::Scene::hierarchyVersion();
        _onStepActivation = engine::Scene::activationVersion();
    }
    return _onStep;
}

engine::Transform* Map::GetClosestEnemyMonster(const glm::vec3& position) const {
    const std::vector<AMonster*> onStep = MonstersOnCurrentStep();
    if (onStep.empty()) return nullptr;
    engine::Transform* closest = onStep.front()->transform();
    for (AMonster* m : onStep) {
        if (!m->isAlive() || !m->isEnemy()) continue;
        if (glm::length(m->transform()->position() - position) <
            glm::length(closest->position() - position))
            closest = m->transform();
    }
    return closest;
}

void Map::RefreshAggros() {
    // Refs first: choosing a target runs game code that may change these lists.
    std::vector<engine::Ref<AMonster>> monsters;
    for (const auto& ally : _myMonsters)
        if (ally) monsters.emplace_back(ally.Get());
    for (AMonster* m : MonstersOnCurrentStep()) monsters.emplace_back(m);
    for (const auto& ref : monsters)
        if (AMonster* m = ref.Get())
            if (AMonsterBehaviour* b = m->aMonsterBehaviour()) b->Aggro();
}

void Map::GrowAllyTeam() {
    // Existing allies keep their slot indices, whereas ResetAllyTeam would clear them.
    _myMonsters.emplace_back();
}

void Map::RetrieveAllMonsters() {
    if (NbAlliesRemaining() == 0) return;
    Player* player = PLAYER.Get();
    Character* c = player ? player->character() : nullptr;
    if (!c) return;
    // The cube may arrive after this map is gone, so the callback holds a reference and checks it
    // instead of capturing the bare pointer.
    const engine::Ref<Map> self(this);
    c->ChangeItem(c->pfCaptureCube.Get(), [self](AThrowable* item) {
        Map* map = self.Get();
        auto* cube = dynamic_cast<CaptureCube*>(item);
        if (!map || !cube) return;
        // The list as it is now: each recall removes a monster from the field.
        const std::vector<engine::Ref<Monster>> allies = map->_myMonsters;
        for (const auto& ally : allies) cube->RetrieveMonster(ally.Get());
    });
}

// True when at least one slot holds a monster and no held one is still standing. With three slots,
// one empty and two knocked out, the team is out; a team with no monsters at all is not.
bool Map::IsTeamKo() const {
    Player* player = PLAYER.Get();
    MonsterInventory* inventory = player ? player->monsterInventory.Get() : nullptr;
    if (!inventory) return false;
    bool anyHeld = false;
    for (BtCaptureCube* bt :
         inventory->gameObject()->GetComponentsInChildren<BtCaptureCube>(true)) {
        if (!inventory->SlotMonster(bt->BtID)) continue;
        anyHeld = true;
        if (!bt->isMonsterKo()) return false;
    }
    return anyHeld;
}

bool Map::IsAnyMonsterCapturable() const {
    // The step's list is of the wider AMonster type, so entries that are not a Monster are passed
    // over.
    for (AMonster* m : MonstersOnCurrentStep())
        if (auto* monster = dynamic_cast<Monster*>(m); monster && monster->CanBeCaptured())
            return true;
    return false;
}

bool Map::IsStadium() const {
    return GetComponent<Stadium>() != nullptr;
}

bool Map::IsSafari() const {
    return GetComponent<Safari>() != nullptr;
}

bool Map::IsTrade() const {
    return GetComponent<MapTrade>() != nullptr;
}

glm::vec3 Map::ReachableFromStep(const glm::vec3& point) const {
    const Steps* steps = _steps.Get();
    const Step* step = steps ? steps->step() : nullptr;
    // With no step, no standing point or no navigation mesh there is nothing to test against, and
    // the landing point is kept.
    if (!step || step->transform()->childCount() == 0 || !engine::NavMesh::exists()) return point;
    const glm::vec3 stand = step->transform()->GetChild(0)->position();
    // A cube that came down in a gap, or on a wall, is taken to the nearest walkable ground.
    glm::vec3 ground = point;
    engine::NavMeshPath path;
    bool found = engine::NavMesh::CalculatePath(stand, ground, path);
    // The search for nearby ground runs only after the direct path fails, and overwrites `ground`
    // so that the second path aims at the corrected place.
    if (!found && engine::NavMesh::SamplePosition(point, GROUND_SEARCH, ground))
        found = engine::NavMesh::CalculatePath(stand, ground, path);
    if (!found || path.corners.empty()) return point;
    // A path that is not partial reaches `ground`, which is still `point` unless the search moved
    // it.
    if (path.status != engine::NavMeshPathStatus::PathPartial) return ground;
    // Not joined to the step: the edge of the step's platform towards it, a little inside.
    const glm::vec3 edge = path.corners.back();
    const glm::vec3 inward = stand - edge;
    const float length = glm::length(inward);
    // Moves from the edge towards the standing point by EDGE_MARGIN. With the standing point at x
    // 0 and the edge at x 6, the result is x 5. When they are only 0.4 apart the step shrinks to
    // 0.4 and ends on the standing point, never past it. The length test avoids dividing by zero.
    return length > 1e-3f ? edge + inward * (std::min(EDGE_MARGIN, length) / length) : edge;
}

bool Map::HoldsEnemiesBack() const {
    const DataManager* data = DATAMANAGER.Get();
    // Stadiums, safaris and trades are ruled out even while the lesson is due, and without a data
    // manager nothing is held back.
    return data && !IsStadium() && !IsSafari() && !IsTrade() && data->IsCaptureLessonDue();
}

}  // namespace game
