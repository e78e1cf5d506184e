/*
 * Runs a trainer's battle as a loop between Update and a chain of delayed callbacks. Update waits
 * for the team transform to be empty, RoundTransition then ends the battle or leads through
 * NextRound, Throw and Fly to SpawnMonster, and a landing cube sets _isActive so that the watch
 * resumes. _isActive is the gate of the whole loop: it must stay false while callbacks are
 * pending, as the field is empty then too. Thrown cubes are held through Refs and looked up again
 * in each callback, because they can disappear between two steps.
 */
#include "game/levels/EnemyTrainer.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/MvGameObjectExtensions.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/monsters/Monster.h"

namespace game {

void EnemyTrainer::Round::Fields(engine::FieldVisitor& v) {
    v("monstersTeam", monstersTeam);
}

void EnemyTrainer::Fields(engine::FieldVisitor& v) {
    v("firstname", firstname);
    v("startAnimation", startAnimation);
    v("tMonstersTeam", tMonstersTeam);
    v("tHand", tHand);
    v("rounds", rounds);
    v("pfCube", pfCube);
    v("fxSpawn", fxSpawn);
    v("isMan", isMan);
}

void EnemyTrainer::Operations(engine::OperationList& ops) {
    ops.Add("StartAnimationSound", [this] { StartAnimationSound(); });
    ops.Add("PlayWooshSound", [this] { PlayWooshSound(); });
}

std::vector<engine::ContentError> EnemyTrainer::ContentProblems() const {
    std::vector<engine::ContentError> problems;
    // ContentError wants the file and the pointer apart.
    const engine::AssetDatabase* db = engine::AssetDatabase::Current();
    const std::pair<std::string, std::string> where =
        db ? db->WhereIs(this) : std::pair<std::string, std::string>{};
    // Without a known file the object's name stands in, so the error still tells which trainer it
    // concerns.
    const std::string file = where.first.empty() ? gameObject()->name : where.first;
    const std::string& pointer = where.second;
    auto fail = [&](const std::string& field, const std::string& why) {
        problems.emplace_back(file, pointer + "/" + field, why);
    };
    // A round with no monster throws no cube, so the trainer would never watch its field again.
    for (size_t r = 0; r < rounds.size(); ++r) {
        const auto& team = rounds[r].monstersTeam;
        if (team.empty()) fail("rounds/" + std::to_string(r), "a round needs at least one monster");
        for (size_t i = 0; i < team.size(); ++i)
            if (team[i].empty())
                fail("rounds/" + std::to_string(r) + "/monstersTeam/" + std::to_string(i),
                     "names no monster template");
    }
    if (!rounds.empty() && pfCube.empty()) fail("pfCube", "a trainer with rounds needs a cube");
    return problems;
}

void EnemyTrainer::CheckContent(std::vector<std::string>& errors) const {
    for (const engine::ContentError& e : ContentProblems()) errors.push_back(e.what());
}

void EnemyTrainer::Awake() {
    MVBehaviour::Awake();
    _animator = engine::Ref<engine::Animator>(GetComponentInChildren<engine::Animator>(false));
    // A template that names no team transform gets one of its own, so a round still ends only
    // when its monsters are gone.
    if (!tMonstersTeam)
        if (engine::GameObject* team =
                MvGameObjectExtensions::AddGameObject(gameObject(), "MonstersTeam"))
            tMonstersTeam = engine::Ref<engine::Transform>(team->transform());
}

engine::Animator* EnemyTrainer::animator() const {
    return _animator.Get();
}

// The end of a round is polled from the child count, so a monster needs no call back to the
// trainer. A monster moved to another parent counts as gone as well.
void EnemyTrainer::Update() {
    const engine::Transform* team = tMonstersTeam.Get();
    if (_isActive && team && team->childCount() == 0) RoundTransition();
}

// Throws nothing by itself. The team is normally empty at this point, so the next Update finds no
// child and takes the path of a finished round, which moves _currentRound from -1 to 0.
void EnemyTrainer::Active() {
    _isActive = true;
}

void EnemyTrainer::StartAnimation() {
    if (engine::Animator* a = _animator.Get()) {
        a->SetTrigger("Start");
        a->SetInteger("StartRandom", static_cast<int>(startAnimation));
    }
}

void EnemyTrainer::StartAnimationSound() {
    Play("Woosh");
    Play(isMan ? "TrainerBattleMan" : "TrainerBattleWoman");
}

void EnemyTrainer::PlayWooshSound() {
    Play("Woosh");
}

// Sums steps that alternate in sign and grow by one: for i = 3, -1 + 2 - 3 = -2; for i = 4, adding
// 4 gives 2. With THROW_SPREAD 5, five cubes land at 0, -5, 5, -10 and 10 along the trainer's
// right, so the fan stays centred for any odd number of cubes.
int EnemyTrainer::LateralStep(int i) {
    int s = 0;
    for (int k = 1; k <= i; ++k) s += (k % 2 == 0) ? k : -k;
    return s;
}

void EnemyTrainer::RoundTransition() {
    // Cleared first, or Update would find the field still empty on the next frame and start the
    // transition again during the pause.
    _isActive = false;
    // With three rounds, _currentRound 2 gives 3 >= 3 and the trainer is beaten. With no rounds,
    // the first check gives 0 >= 0, so it is beaten as soon as it is active.
    if (_currentRound + 1 >= static_cast<int>(rounds.size())) {
        Defeated();
        return;
    }
    if (Game* g = GAME.Get())
        if (Map* map = g->map()) map->RetrieveAllMonsters();
    InvokeCallback(ROUND_PAUSE, [this] { NextRound(); });
}

void EnemyTrainer::NextRound() {
    ++_currentRound;
    Reaction();
    // The index is copied so that the delayed throw uses the round announced here, whatever
    // _currentRound holds by then.
    const int round = _currentRound;
    InvokeCallback(THROW_DELAY, [this, round] {
        _onNextRound.Invoke();
        if (round >= 0 && round < static_cast<int>(rounds.size()))
            Throw(rounds[static_cast<size_t>(round)].monstersTeam);
    });
}

// Round 0 follows no loss, so the trainer shows anger only from the second round on.
void EnemyTrainer::Reaction() {
    if (_currentRound < 1) return;
    const int n = engine::Random::RangeInclusive(1, 3);
    Play((isMan ? "ManDefeat" : "WomanDefeat") + std::to_string(n));
    Play("PublicEnjoyLittle");
    if (engine::Animator* a = _animator.Get()) a->SetTrigger("Angry");
}

void EnemyTrainer::Throw(const std::vector<engine::AssetRef<Monster>>& pfsMonsters) {
    if (engine::Animator* a = _animator.Get()) a->SetTrigger("Invoke");
    // One launch sound per throw, whatever its number of cubes.
    auto sound = std::make_shared<bool>(false);
    engine::Transform* self = transform();
    engine::GameObject* cubeTemplate = pfCube.Get();
    for (size_t i = 0; i < pfsMonsters.size(); ++i) {
        // The target is fixed at the throw, from the trainer's position and facing at that moment;
        // turning or moving it during the wait does not shift the landing points.
        const glm::vec3 target =
            self->position() + THROW_DISTANCE * self->forward() +
            THROW_SPREAD * static_cast<float>(LateralStep(int(i))) * self->right();
        const engine::Ref<Monster> pfMonster(pfsMonsters[i].Get());
        engine::GameObject* cube =
            cubeTemplate ? engine::Instantiate(cubeTemplate, tHand ? tHand.Get() : self) : nullptr;
        const engine::Ref<engine::GameObject> cubeRef(cube);
        InvokeCallback(CUBE_WAIT, [this, cubeRef, target, pfMonster, sound] {
            Fly(cubeRef, target, pfMonster, sound);
        });
    }
}

void EnemyTrainer::Fly(const engine::Ref<engine::GameObject>& cubeRef, const glm::vec3& target,
                       const engine::Ref<Monster>& pfMonster, const std::shared_ptr<bool>& sound) {
    if (!*sound) {
        Play("Launch");
        Play((isMan ? "TrainerLaunchMan" : "TrainerLaunchWoman") +
             std::to_string(engine::Random::RangeInclusive(1, 2)));
        *sound = true;
    }
    engine::GameObject* cube = cubeRef.Get();
    // Without a cube there is no landing, and so nothing that sets _isActive again; this is why
    // ContentProblems demands pfCube as soon as there are rounds.
    if (!cube) return;
    engine::Transform* t = cube->transform();
    // Taken out of the hand before flying, so the hand's animation no longer carries the cube
    // along.
    if (engine::Transform* mapTransform = MapTransform()) t->SetParent(mapTransform, true);
    engine::Tweens::RotateAround(t, glm::vec3(1, 0, 0), 720.f, CUBE_FLIGHT);
    engine::Tweens::Scale(t, 3.f, CUBE_FLIGHT);
    const engine::Ref<EnemyTrainer> self(this);
    engine::Tweens::Jump(t, target, 3.f, 1, CUBE_FLIGHT)
        .SetEase(engine::Ease::InSine)
        .OnComplete([self, cubeRef, pfMonster] {
            EnemyTrainer* trainer = self.Get();
            engine::GameObject* landed = cubeRef.Get();
            if (!trainer || !landed) return;
            // The monster joins the team before the watch resumes; the other way round, an Update
            // could see an empty field and end the round. If no template of the round yields a
            // monster, the field stays empty and the trainer goes on to the next round instead of
            // waiting.
            trainer->SpawnMonster(pfMonster.Get(), landed->transform()->position());
            trainer->_isActive = true;
            // The spin and the scaling last as long as the jump and may still hold this transform,
            // so they are stopped before the cube is destroyed.
            engine::Tweens::Kill(landed->transform());
            landed->scene()->Destroy(landed);
        });
}

// Read at each spawn, so it has to be set before the first throw to reach all monsters; those
// already on the field keep their health.
void EnemyTrainer::SetCycle(int cycle) {
    _cycle = std::clamp(cycle, 0, MAX_CYCLES);
}

void EnemyTrainer::SpawnMonster(Monster* pfMonster, const glm::vec3& spawnPoint) {
    if (!pfMonster) {
        spdlog::error("{}: a round names a monster template that is not there", firstname);
        return;
    }
    // Made where it lands, facing the way the trainer faces, so its agent joins the crowd there.
    engine::Transform* team = tMonstersTeam.Get();
    if (!team) return;
    Monster* m = engine::Instantiate(pfMonster, spawnPoint, transform()->rotation(), team);
    if (!m) return;
    m->SetEnemy(true);
    // At cycle 2 the health factor is 1 + 0.25 * 2 = 1.5; at MAX_CYCLES it is 3. The other two
    // factors stay at 1.
    if (_cycle > 0) m->BoostStats(1.f + CYCLE_HEALTH * static_cast<float>(_cycle), 1.f, 1.f);
    Game* g = GAME.Get();
    if (g && g->state() == Game::States::Playing) m->Active();
    Play("CallMonster");
    if (const engine::GameObject* fx = fxSpawn.Get()) {
        // Placed at the trainer, not at spawnPoint, with the identity rotation (glm takes w
        // first), and parented to the map so it does not follow the trainer.
        engine::GameObject* shown =
            engine::Instantiate(fx, transform()->position(), glm::quat(1, 0, 0, 0), MapTransform());
        const engine::Ref<engine::GameObject> shownRef(shown);
        InvokeCallback(FX_LIFETIME, [shownRef] {
            if (engine::GameObject* o = shownRef.Get()) o->scene()->Destroy(o);
        });
    }
}

void EnemyTrainer::Defeated() {
    _defeated = true;
    if (engine::Animator* a = _animator.Get()) a->SetTrigger("Defeated");
    Play("PublicEnjoy");
    _onDefeat.Invoke();
    InvokeCallback(LEAVE_DELAY, [this] {
        // Out of its step, which the step rule then finds cleared.
        if (engine::Transform* mapTransform = MapTransform())
            transform()->SetParent(mapTransform, true);
    });
}

engine::Transform* EnemyTrainer::MapTransform() const {
    Game* g = GAME.Get();
    Map* map = g ? g->map() : nullptr;
    return map ? map->transform() : nullptr;
}

// The empty key puts equal names on one channel, so several cubes landing together make a single
// "CallMonster". Without a sound manager the battle simply runs silent.
void EnemyTrainer::Play(const std::string& sound) const {
    MVManager* mv = MVMANAGER.Get();
    if (mv && mv->soundManager) mv->soundManager->PlayEffect(sound, 1.f, "", 0.03f);
}

}  // namespace game
