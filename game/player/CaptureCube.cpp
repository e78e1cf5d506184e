/*
 * Runs a cube through throw, capture and recall. A loaded cube holds a monster template and has
 * `_canInvoke` set: a throw schedules `ComeBack`, but the first collision replaces it with
 * `SpawnMonster`, which puts the monster on the map and destroys the cube. For a capture,
 * `StartCapture` creates the laser, and `Update` runs `Capturing` while it exists, until the hold
 * time is reached and `Capture` or `CantCapture` follows. `Capture` and `RetrieveMonster` both
 * load this same cube through `SetMonsterToSpawn`. `_cubeId` ties the cube to its team slot
 * throughout.
 */
#include "game/player/CaptureCube.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/fx/LaserBeam.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/core/DataManager.h"
#include "game/core/EvolutionManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/VibrationManager.h"
#include "game/monsters/CaptureVolume.h"
#include "game/monsters/ColorChanger.h"
#include "game/monsters/LegendaryMonster.h"
#include "game/monsters/Monster.h"
#include "game/player/CaptureSight.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {
namespace {

// Does nothing when the manager or its sound part is absent, so the callers need no checks of
// their own; the vibration helpers below work the same way.
void Sound(const std::string& name, float delta = CaptureCube::FEEDBACK_DELTA) {
    MVManager* mv = MVBehaviour::MVMANAGER.Get();
    if (mv && mv->soundManager) mv->soundManager->PlayEffect(name, 1.f, "", delta);
}

void Heavy() {
    MVManager* mv = MVBehaviour::MVMANAGER.Get();
    if (mv && mv->vibrationManager)
        mv->vibrationManager->HeavyImpact(CaptureCube::FEEDBACK_DELTA, "");
}

void Light() {
    MVManager* mv = MVBehaviour::MVMANAGER.Get();
    if (mv && mv->vibrationManager)
        mv->vibrationManager->LightImpact(CaptureCube::FEEDBACK_DELTA, "");
}

Map* CurrentMap() {
    Game* game = MVBehaviour::GAME.Get();
    return game ? game->map() : nullptr;
}

Character* PlayerCharacter() {
    Player* player = MVBehaviour::PLAYER.Get();
    return player ? player->character() : nullptr;
}

void SetState(Player::States s) {
    if (Player* player = MVBehaviour::PLAYER.Get()) player->SetState(s);
}

void SetStartColor(engine::GameObject* fx, const engine::Color& c) {
    if (!fx) return;
    // Includes inactive children, so systems that are switched on later start with the colour too.
    for (engine::ParticleSystem* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true))
        ps->startColor = c;
}

// The heading of a rotation: a monster released from a tumbling cube stands upright.
glm::quat Heading(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    // A forward axis pointing straight up or down has no heading, so the identity rotation is used
    // instead of an angle made from rounding noise.
    if (f.x * f.x + f.z * f.z < 1e-8f) return glm::quat(1, 0, 0, 0);
    // Only the turn about the vertical axis is kept: forward (0, 0, 1) gives 0 degrees and forward
    // (1, 0, 0) gives 90.
    return glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0));
}

}  // namespace

void CaptureCube::Fields(engine::FieldVisitor& v) {
    v("topFaces", topFaces);
    v("bottomFaces", bottomFaces);
    v("fxCapture", fxCapture);
    v("fxLaserCapture", fxLaserCapture);
    v("fxSpawn", fxSpawn);
    v("evolutionMat", evolutionMat);
    v("legendaryMat", legendaryMat);
    v("pfCross", pfCross);
    v("pfSight", pfSight);
}

void CaptureCube::Operations(engine::OperationList& ops) {
    AThrowable::Operations(ops);
    // These names match the strings given to `Invoke` and `CancelInvoke` in `_Launch` and
    // `OnCollisionEnter`; change them together.
    ops.Add("ComeBack", [this] { ComeBack(); });
    ops.Add("SpawnMonster", [this] { SpawnMonster(); });
}

void CaptureCube::Start() {
    _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    // Setting the monster does not repaint the cube, so one loaded before `Start` gets its colours
    // here.
    RefreshCubeColor();
}

void CaptureCube::Update() {
    if (_captureLaser) Capturing();
}

void CaptureCube::OnDestroyNotQuitting() {
    AThrowable::OnDestroyNotQuitting();
    // Tweens from `ComeBack` may still be moving this transform and timed calls may be pending;
    // both are stopped before the cube goes.
    engine::Tweens::Kill(transform());
    CancelInvoke();
}

CaptureSight* CaptureCube::sight() const {
    return _sight.Get();
}

Monster* CaptureCube::pfMonsterToSpawn() const {
    return _pfMonsterToSpawn.Get();
}

void CaptureCube::SetMonsterToSpawn(Monster* monster, int id) {
    _pfMonsterToSpawn = engine::Ref<Monster>(monster);
    // A null monster does not clear the flag, it just leaves it unset on a fresh cube. The id is
    // stored either way, because an empty cube needs to know which slot a capture fills.
    if (monster) _canInvoke = true;
    _cubeId = id;
}

// --- the throw ---

void CaptureCube::_Launch() {
    AThrowable::_Launch();
    Sound("Launch");
    Light();
    // The fallback for a cube that spawns nothing, whether it is empty or hits nothing in time.
    Invoke("ComeBack", COME_BACK_DELAY);
}

void CaptureCube::OnCollisionEnter(const engine::Collision&) {
    // An empty cube ignores collisions and waits for its return. For a loaded one, clearing the
    // flag on first contact keeps later bounces from scheduling a second spawn.
    if (!_canInvoke) return;
    _canInvoke = false;
    CancelInvoke("ComeBack");
    Invoke("SpawnMonster", SPAWN_DELAY);
}

void CaptureCube::SpawnMonster() {
    // Stops physics from moving the cube while its position is being read and used for the spawn.
    if (engine::Rigidbody* rb = rigidbody()) rb->SetKinematic(true);
    if (engine::Animator* a = _animator.Get()) a->SetTrigger("open");
    Sound("CallMonster");
    Map* map = CurrentMap();
    engine::Transform* mapT = map ? map->transform() : nullptr;
    // A team monster fights from where the step's platform reaches.
    const glm::vec3 landed = transform()->position();
    const Monster* pf = pfMonsterToSpawn();
    // An enemy template, a missing template or a missing map leaves the spawn point exactly where
    // the cube landed.
    const glm::vec3 at = map && pf && !pf->isEnemy() ? map->ReachableFromStep(landed) : landed;
    engine::GameObject* holder = scene()->CreateGameObject("Monster", mapT);
    holder->transform()->SetPosition(at);
    Monster* monster = nullptr;
    if (Monster* pf = pfMonsterToSpawn())
        monster =
            engine::Instantiate(pf, at, Heading(transform()->rotation()), holder->transform());
    if (monster && !monster->isEnemy()) {
        monster->BoostStats(1.5f, 3.f, 1.f);
        // Registered under `_cubeId`, the same number the slot button uses to look up its ally on
        // the map.
        if (map) map->AddAllyMonsterAt(monster, _cubeId);
    }
    // The effect's removal is timed on the map, not on the cube, because the cube is destroyed at
    // the end of this method and cancels its own pending calls.
    if (engine::GameObject* pf = fxSpawn.Get())
        if (engine::GameObject* fx = engine::Instantiate(pf, at, glm::quat(1, 0, 0, 0), mapT);
            fx && map)
            map->InvokeCallback(SPAWN_FX_LIFE, [fxRef = engine::Ref<engine::GameObject>(fx)] {
                if (engine::GameObject* f = fxRef.Get()) f->scene()->Destroy(f);
            });
    SetState(Player::States::Throw);
    if (monster) monster->Active();
    scene()->Destroy(gameObject());
}

void CaptureCube::ComeBack() {
    Character* character = PlayerCharacter();
    engine::Transform* hand = character ? character->captureCubePos.Get() : nullptr;
    // Without a hand to return to, the cube stays where it is and no tween starts.
    if (!hand) return;
    // The world position is kept on reparenting, so the jump starts from where the cube lies and
    // ends at the hand's local origin.
    transform()->SetParent(hand, true);
    const float distance =
        glm::length(transform()->position() - character->transform()->position());
    const engine::Ref<CaptureCube> self(this);
    // The arc grows with the distance from the character: 20 units away gives a jump height of 2.
    // The time stays the same for any distance.
    engine::Tweens::JumpLocal(transform(), glm::vec3(0.f), distance / 10.f, 1, COME_BACK_TIME)
        .OnComplete([self] {
            // The cube may be destroyed during the flight, so it is reached through a Ref and
            // checked before it is handed to the character.
            CaptureCube* cube = self.Get();
            if (!cube) return;
            if (engine::Rigidbody* rb = cube->rigidbody()) rb->SetKinematic(true);
            SetState(Player::States::Throw);
            if (Character* c = PlayerCharacter()) c->SetThrowable(cube);
        });
    engine::Tweens::Scale(transform(), glm::vec3(1.f), COME_BACK_TIME);
    engine::Tweens::RotateLocal(transform(), glm::vec3(0.f), COME_BACK_TIME);
}

// --- the laser ---

void CaptureCube::StartCapture() {
    Sound("LaserSummon");
    Heavy();
    engine::GameObject* pf = fxLaserCapture.Get();
    if (!pf) return;
    // Turning -90 degrees about x points the laser's forward axis along the cube's up axis, the
    // direction `Capturing` casts its ray in.
    const glm::quat rot =
        transform()->rotation() * glm::quat(glm::radians(glm::vec3(-90.f, 0.f, 0.f)));
    engine::GameObject* laser = engine::Instantiate(pf, transform()->position(), rot, transform());
    if (!laser) return;
    laser->transform()->localPosition += glm::vec3(0.f, LASER_RAISE, 0.f);
    _captureLaser = engine::Ref<engine::GameObject>(laser);
    _beam = engine::Ref<engine::LaserBeam>(laser->GetComponentInChildren<engine::LaserBeam>());
    // Remembered because `Capturing` shortens the beam at each hit and needs the full length again
    // on a miss.
    if (engine::LaserBeam* beam = _beam.Get()) _beamLength = beam->length;
    Game* game = GAME.Get();
    // The sight is made for play only. Elsewhere the laser works without one, which is why
    // `Capturing` tests for it each time.
    if (engine::GameObject* pfS = pfSight.Get();
        pfS && game && game->state() == Game::States::Playing) {
        Map* map = CurrentMap();
        engine::GameObject* made = engine::Instantiate(pfS, map ? map->transform() : nullptr);
        _sight = engine::Ref<CaptureSight>(made ? made->GetComponent<CaptureSight>() : nullptr);
    }
}

// Can be called with no laser or sight present. Resetting `_captureLaser` is what stops `Update`
// from running `Capturing`, and clearing the progress makes the next laser start from zero.
void CaptureCube::EndCapture() {
    _captureProgression = 0.f;
    if (engine::GameObject* laser = _captureLaser.Get()) scene()->Destroy(laser);
    _captureLaser.Reset();
    if (CaptureSight* sight = _sight.Get()) {
        sight->ShowNothing();
        scene()->Destroy(sight->gameObject());
    }
    _sight.Reset();
}

bool CaptureCube::CanCapture(const Monster* monster) const {
    return monster && monster->CanBeCaptured();
}

void CaptureCube::Capturing() {
    engine::GameObject* laser = _captureLaser.Get();
    if (!laser) return;
    // The ray starts one unit ahead of the laser's root, so that unit is added back to the drawn
    // length: a hit at distance 4 draws a beam of 5.
    const glm::vec3 origin = laser->transform()->position() + laser->transform()->forward();
    const glm::vec3 direction = transform()->up();
    engine::RaycastHit hit;
    const bool touched = engine::Physics::Raycast(origin, direction, hit);
    // The beam is drawn as far as the ray goes: to what it touches, else its full length.
    if (engine::LaserBeam* beam = _beam.Get())
        beam->length = touched ? hit.distance + 1.f : _beamLength;
    CaptureSight* sight = _sight.Get();
    if (!touched) {
        Sound("LaserTouchWall", LASER_SOUND_DELTA);
        // The hold has to be unbroken: touching nothing, or something that is not a monster, sends
        // the progress back to zero.
        _captureProgression = 0.f;
        if (sight) sight->ShowNothing();
        return;
    }
    Monster* monster = MonsterHit(hit);
    if (sight && !monster) sight->OnMiss(hit.point, origin);
    if (sight && monster && !monster->isEnemy()) sight->ShowNothing();
    Game* game = GAME.Get();
    if (EvolutionManager* evo = game ? game->evolutionManager.Get() : nullptr;
        evo && evo->gameObject()->activeInHierarchy())
        Heavy();
    // A cube that is already loaded cannot tame anything; it falls through to the reset at the
    // end.
    if (monster && !_canInvoke) {
        if (!monster->isEnemy()) return;
        // A capture belongs to play: after a win or a loss an enemy under the beam is not tamed.
        if (!game || game->state() != Game::States::Playing) {
            _captureProgression = 0.f;
            return;
        }
        // Progress is exactly zero only on the first frame of a hold, so the touch sound is asked
        // for once per hold.
        if (_captureProgression == 0.f) Sound("LaserTouchMonster", LASER_SOUND_DELTA);
        Heavy();
        _captureProgression += time().deltaTime;
        // The sight receives the share of the hold done so far: with half of `CAPTURE_TIME`
        // elapsed it gets 0.5.
        if (sight)
            sight->OnMonster(*monster, _captureProgression / CAPTURE_TIME,
                             monster->CanBeCaptured());
        if (_captureProgression < CAPTURE_TIME) return;
        // Tested at the end of the hold, so a monster that cannot be captured still takes the full
        // time and then gets the cross.
        if (monster->CanBeCaptured())
            Capture(monster);
        else
            CantCapture(hit.point, monster->transform());
        EndCapture();
        if (Player* player = PLAYER.Get()) player->EndCapture();
        return;
    }
    _captureProgression = 0.f;
}

void CaptureCube::Capture(Monster* monster) {
    if (!monster) return;
    // The hand is emptied and the state set to `ChangingItem` while the effect flies; `arrive`
    // gives the cube back to the character.
    if (Character* c = PlayerCharacter()) c->SetThrowable(nullptr);
    SetState(Player::States::ChangingItem);
    Sound("ComeBack");
    Map* map = CurrentMap();
    engine::GameObject* fx = nullptr;
    if (engine::GameObject* pf = fxCapture.Get()) {
        fx = engine::Instantiate(pf, monster->transform()->position(), pf->transform()->rotation(),
                                 map ? map->transform() : nullptr);
        SetStartColor(fx, monster->monsterCustomization.uiColor);
    }
    // `monster` is still read below, by the event and for its id, so `Captured` must not free it
    // on the spot.
    monster->Captured();
    if (DataManager* data = DATAMANAGER.Get()) data->SetFirstCaptureDone();
    // Listeners run before the slot is written, so during the event the inventory still holds the
    // slot's former content.
    onMonsterCaptured().Invoke(monster);
    ResourcesManager* res = RESOURCESMANAGER.Get();
    // The cube and the slot keep the template for this id, not the captured instance, which
    // belongs to the map being played.
    Monster* pfMonster = res ? res->GetMonster(monster->monsterId) : nullptr;
    SetMonsterToSpawn(pfMonster, _cubeId);
    Player* player = PLAYER.Get();
    // Stored at once: a process killed before the next map keeps what it has tamed.
    if (MonsterInventory* inv = player ? player->monsterInventory.Get() : nullptr;
        inv && _cubeId >= 0 && _cubeId < inv->slotCount())
        inv->SetSlot(_cubeId, pfMonster);
    const engine::Ref<CaptureCube> self(this);
    // Completes the capture. The effect and the cube are both held as Refs, since either can
    // disappear during the flight.
    auto arrive = [self, fxRef = engine::Ref<engine::GameObject>(fx)] {
        if (engine::GameObject* f = fxRef.Get()) f->scene()->Destroy(f);
        CaptureCube* cube = self.Get();
        if (!cube) return;
        if (Character* c = PlayerCharacter()) c->SetThrowable(cube);
        Sound("Gotcha !");
        cube->RefreshCubeColor();
    };
    if (fx) {
        const engine::Tween jump =
            engine::Tweens::Jump(fx->transform(), transform()->position(), 3.f, 1, 1.f)
                .OnComplete(arrive);
        // If the tween is not running there is no landing to wait for, so `arrive` is called
        // directly; otherwise the hand would stay empty.
        if (!jump.IsActive()) arrive();
    } else {
        // Without an effect the cube still returns after one second, the same time the jump takes.
        InvokeCallback(1.f, arrive);
    }
}

engine::Event<Monster*>& CaptureCube::onMonsterCaptured() {
    // One event shared by all cubes and created on first use. It outlives each cube, so
    // subscriptions are not tied to the one in hand.
    static engine::Event<Monster*> event;
    return event;
}

// The cross becomes a child of `origin`, the monster's transform, and so moves with it.
void CaptureCube::CantCapture(const glm::vec3& hitPoint, engine::Transform* origin) {
    engine::GameObject* pf = pfCross.Get();
    if (!pf || !origin) return;
    const glm::quat r = origin->rotation();
    const glm::vec3 at = hitPoint - glm::normalize(r * (r * glm::vec3(0, 0, 1)));
    engine::Instantiate(pf, at, glm::quat(1, 0, 0, 0), origin);
}

// Has an effect only while a laser exists; a laser created later starts with its prefab's colours.
void CaptureCube::ChangeLaserColor(const engine::Color& c) {
    engine::GameObject* laser = _captureLaser.Get();
    if (!laser) return;
    SetStartColor(laser, c);
    for (engine::LaserBeam* beam : laser->GetComponentsInChildren<engine::LaserBeam>(true))
        beam->beamColor = c;
}

// --- the recall ---

void CaptureCube::RetrieveMonster(Monster* monster) {
    if (!monster) return;
    Sound("ComeBack");
    engine::GameObject* fx = nullptr;
    if (engine::GameObject* pf = fxCapture.Get()) {
        fx = engine::Instantiate(pf, monster->transform()->position(), pf->transform()->rotation(),
                                 transform());
        SetStartColor(fx, monster->monsterCustomization.uiColor);
    }
    // The cube is loaded with the template for this id, so the ally's present health is not
    // carried over here. With no inventory the slot id is -1, which `Capture` refuses to store
    // into.
    ResourcesManager* res = RESOURCESMANAGER.Get();
    Player* player = PLAYER.Get();
    MonsterInventory* inv = player ? player->monsterInventory.Get() : nullptr;
    // The slot it was released from: with two of its kind in the team, the first is not its own.
    SetMonsterToSpawn(res ? res->GetMonster(monster->monsterId) : nullptr,
                      inv ? inv->SlotOfAlly(monster) : -1);
    if (fx) {
        const engine::Ref<engine::GameObject> fxRef(fx);
        engine::Tweens::Jump(fx->transform(), transform()->position(), 2.f, 1, 0.5f)
            .OnComplete([fxRef] {
                if (engine::GameObject* f = fxRef.Get()) f->scene()->Destroy(f);
            });
    }
    // Destroyed last, because the effect's position and colour, the id and the slot lookup above
    // all read the live ally.
    scene()->DestroyImmediate(monster->gameObject());
}

// --- colouring ---

void CaptureCube::RefreshCubeColor() {
    const Monster* monster = pfMonsterToSpawn();
    // An empty cube keeps the materials it has.
    if (!monster) return;
    ColorChanger* changer = GetComponent<ColorChanger>();
    if (changer)
        changer->ChangeColorRecFrom(topFaces.Get(), monster->monsterCustomization.color, 0, -1);
    if (!monster->evolutions.previousEvolution.empty()) SetBottomMat(evolutionMat);
    // Applied after the evolution material, so a legendary monster that also has an earlier form
    // ends up with the legendary one.
    if (dynamic_cast<const LegendaryMonster*>(monster)) SetBottomMat(legendaryMat);
}

void CaptureCube::SetBottomMat(const engine::Material& m) {
    if (ColorChanger* changer = GetComponent<ColorChanger>())
        changer->SetMatRec(bottomFaces.Get(), m);
}

}  // namespace game
