/*
 * Gives a monster its looks, sounds, death, boosts, status effects and evolution on top of the
 * AMonster rules. Awake caches the animator, the disk and the resting scale, which the hit punch
 * and a cancelled evolution use later. Most effects start a tween or a delayed callback and finish
 * there: Die shrinks and then calls FinishDeath, and Evolve shrinks the old form before the new
 * one grows. Spawned hit, death and rage effects are created under the map. Missing managers, maps
 * or animators are tolerated, and the part that needs them is left out.
 */
#include "game/monsters/Monster.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/monsters/AgentController.h"
#include "game/monsters/ColorChanger.h"
#include "game/monsters/HpBar.h"

namespace game {

namespace {

constexpr engine::Color ENEMY_DISK{1, 0, 0, 0.5f};
constexpr engine::Color ALLY_DISK{0, 1, 0, 0.5f};
constexpr engine::SpriteShape ENEMY_DISK_SHAPE = engine::SpriteShape::Diamond;
constexpr engine::SpriteShape ALLY_DISK_SHAPE = engine::SpriteShape::Ring;
// A divisor, so a hit shrinks the monster: a base scale of 1 dips to 1 / 1.1, about 0.91, and
// comes back.
constexpr float HIT_PUNCH_SCALE = 1.1f;
constexpr float HIT_PUNCH_TIME = 0.25f;
constexpr float DEATH_SHRINK_TIME = 0.2f;
constexpr float CRY_DELAY = 2.f;
constexpr float STATUS_TIME = 2.f;
// Divides hp once per update, so a burn slows as hp falls and does not itself reach zero: 100
// becomes 99.5 after one update and about 74 after 60.
constexpr float BURN_DECAY = 1.005f;
constexpr float FROZEN_DAMAGE = 0.2f;
constexpr float HEAL_SHARE = 0.3f;
constexpr float HEAL_TIME = 0.5f;
constexpr float MAX_CLOSE_RANGE = 3.f;
// This and EVOLVED_SCALE are absolute local scales, not factors of the monster's own scale.
constexpr float EVOLVING_SCALE = 0.2f;
constexpr float EVOLVED_SCALE = 0.5f;
constexpr float CANCEL_TIME = 0.3f;

glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

}  // namespace

void Monster::MonsterCustomization::Fields(engine::FieldVisitor& v) {
    v("color", color);
    v("uiColor", uiColor);
    v("spriteMonster", spriteMonster, engine::AssetName());  // drawn at run time
    v("disk", disk);
    v("fxDeath", fxDeath);
    v("fxHit", fxHit);
}

void Monster::Evolution::Fields(engine::FieldVisitor& v) {
    v("previousEvolution", previousEvolution);
    v("nextEvolution", nextEvolution);
    v("fxEvolution", fxEvolution);
}

// The event is a function-local static: it is built on first use and shared by all monsters, so
// listeners subscribe once and not per monster.
engine::Event<Monster*>& Monster::onTeamMonsterKnockedOut() {
    static engine::Event<Monster*> event;
    return event;
}

engine::Event<Monster*, Monster*>& Monster::onTeamMonsterEvolved() {
    static engine::Event<Monster*, Monster*> event;
    return event;
}

void Monster::Fields(engine::FieldVisitor& v) {
    AMonster::Fields(v);
    v("monsterId", monsterId, engine::Between(0, MAX_MONSTER_ID));
    v("monsterCustomization", monsterCustomization);
    v("evolutions", evolutions);
}

void Monster::Awake() {
    AMonster::Awake();
    // Read before any tween touches the scale, since later effects treat it as the resting size.
    _baseScale = transform()->localScale;
    _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    // The first SpriteRenderer found among the children, inactive ones included. Rage uses this
    // one, while Start colours the disk named in monsterCustomization.
    _disk =
        engine::Ref<engine::SpriteRenderer>(GetComponentInChildren<engine::SpriteRenderer>(true));
}

void Monster::Start() {
    if (engine::SpriteRenderer* disk = monsterCustomization.disk.Get()) {
        disk->color = _isEnemy ? ENEMY_DISK : ALLY_DISK;
        // The side shows in the outline too, for players who cannot tell red from green.
        disk->shape = _isEnemy ? ENEMY_DISK_SHAPE : ALLY_DISK_SHAPE;
    }
}

void Monster::OnDestroyNotQuitting() {
    AMonster::OnDestroyNotQuitting();
    // The shrink and evolution tweens run on this transform, and the death shrink's callback holds
    // a raw `this`, so they must end with the object.
    engine::Tweens::Kill(transform());
}

engine::Animator* Monster::animator() const {
    return _animator.Get();
}

void Monster::PlaySound(const std::string& name, float pitch) const {
    MVManager* mv = MVMANAGER.Get();
    if (mv && mv->soundManager) mv->soundManager->PlayEffect(name, 1.f, pitch, "");
}

engine::Transform* Monster::MapTransform() const {
    Game* game = GAME.Get();
    Map* map = game ? game->map() : nullptr;
    return map ? map->transform() : nullptr;
}

// Parents the effect to the map and not to the monster, so it stays when the monster is destroyed.
// An unset effect is skipped.
void Monster::SpawnFx(const engine::AssetRef<engine::GameObject>& fx,
                      const glm::vec3& position) const {
    const engine::GameObject* original = fx.Get();
    if (!original) return;
    engine::Instantiate(original, position, original->transform()->rotation(), MapTransform());
}

void Monster::TakeDamage(float damage) {
    PlaySound("Punch" + std::to_string(engine::Random::RangeInclusive(1, 3)),
              engine::Random::Range(0.8f, 1.2f));
    SpawnFx(monsterCustomization.fxHit, transform()->position() + glm::vec3(0, HIT_FX_HEIGHT, 0));
    // The target comes from _baseScale and not from the current scale, so quick successive hits do
    // not shrink the monster further and further. Two yoyo loops go down and back, 0.25 s each.
    engine::Tweens::Scale(transform(), _baseScale / HIT_PUNCH_SCALE, HIT_PUNCH_TIME)
        .SetLoops(2, engine::LoopType::Yoyo);
    // The flinch shows between blows; a blow being struck is never cut short by it.
    if (engine::Animator* a = animator(); a && a->HasParameter("hit") && !a->IsInState("Attack"))
        a->SetTrigger("hit");
    // Comes last because it may call Die, which rebinds the animator and starts the shrink; the
    // feedback above is then already under way.
    AMonster::TakeDamage(damage);
}

// Does not call the base Die at once: the object stays for the 0.2 s shrink with hp at or below
// zero. ADamageable::TakeDamage ignores blows in that state, so the death is not started a second
// time.
void Monster::Die() {
    if (engine::Animator* a = animator()) {
        a->Rebind();
        if (a->HasParameter("die")) a->SetTrigger("die");
    }
    PlaySound("Monster" + std::to_string(monsterId), engine::Random::Range(0.5f, 0.7f));
    const engine::Tween shrink =
        engine::Tweens::Scale(transform(), 0.f, DEATH_SHRINK_TIME).OnComplete([this] {
            FinishDeath();
        });
    // Without a running tween (not in a live scene) the monster would never go.
    if (!shrink.IsActive()) FinishDeath();
}

// Order matters: listeners of the knock-out event receive a monster that still exists, and only
// then is it destroyed. The call names ADamageable::Die explicitly, since a virtual call would
// come back to Monster::Die and start another shrink.
void Monster::FinishDeath() {
    SpawnFx(monsterCustomization.fxDeath, transform()->position());
    if (!_isEnemy) onTeamMonsterKnockedOut().Invoke(this);
    ADamageable::Die();
}

void Monster::Active() {
    AMonster::Active();
    InvokeCallback(CRY_DELAY, [this] {
        PlaySound("Monster" + std::to_string(monsterId), engine::Random::Range(1.0f, 1.3f));
    });
    if (Game* game = GAME.Get())
        if (Map* map = game->map()) map->RefreshAggros();
    if (engine::Animator* a = animator()) a->SetBool("walk", true);
}

void Monster::Victory() {
    AMonster::Victory();
    // The random delay of up to one second spreads out the cries of monsters that win together.
    InvokeCallback(engine::Random::Range(0.f, 1.f), [this] {
        PlaySound("Monster" + std::to_string(monsterId), engine::Random::Range(1.4f, 1.8f));
    });
    if (engine::Animator* a = animator()) a->SetBool("walk", false);
}

void Monster::Attack() {
    AMonster::Attack();
    if (engine::Animator* a = animator()) a->SetTrigger("attack");
}

void Monster::SetIdle() {
    AMonster::SetIdle();
    if (HpBar* bar = GetComponentInChildren<HpBar>(true)) bar->gameObject()->SetActive(false);
}

// Any previous form rules capture out, wherever the monster is. For a base form only a stadium
// does, so with no game or map the answer is true.
bool Monster::CanBeCaptured() const {
    if (!evolutions.previousEvolution.empty()) return false;
    Game* game = GAME.Get();
    Map* map = game ? game->map() : nullptr;
    return !(map && map->IsStadium());
}

void Monster::Captured() {
    scene()->Destroy(gameObject());
}

void Monster::HideHpBar() {
    if (HpBar* bar = GetComponentInChildren<HpBar>(true)) bar->gameObject()->SetActive(false);
}

// Meant for a monster at full health, because the maximum is set from the boosted current hp: 100
// with a multiplier of 1.5 gives 150 for both. Damage is rounded down, so 7 x 1.5 = 10.5 becomes
// 10. The speed multiplier is ignored for a range above 3.
void Monster::BoostStats(float hpMultiplier, float speedMultiplier, float attackMultiplier) {
    damages = static_cast<int>(std::floor(static_cast<float>(damages) * attackMultiplier));
    hp *= hpMultiplier;
    _maxHp = hp;
    if (range <= MAX_CLOSE_RANGE)
        if (AgentController* a = agentController())
            a->SetSpeed(a->GetSpeed() * speedMultiplier, true, -1);
}

// Scales the speed the agent reports now, so a temporary change is undone by calling it again with
// the inverse factor, as Frozen does with 0.5 and then 2.
void Monster::SetSpeed(float speedMultiplier) {
    if (AgentController* a = agentController())
        a->SetSpeed(a->GetSpeed() * speedMultiplier, false, -1);
}

// `timing` is a point in game time, not a length. At time 10, a timing of 13 burns for 13 - 10 + 2
// = 5 s, while 7 gives -1, which is logged and cut to 0. TakeDamage(0) at both ends costs no hp
// and only plays the hit feedback.
void Monster::Burn(float timing) {
    TakeDamage(0);
    float duration = timing - static_cast<float>(time().time) + STATUS_TIME;
    if (duration < 0) {
        spdlog::warn("{}: Burn until {} has already ended; it lasts no time", gameObject()->name,
                     timing);
        duration = 0;
    }
    // The tweened value is ignored: the loss depends on the number of updates.
    engine::Tweens::Float(this, hp, 0.f, duration, [this](float) { hp /= BURN_DECAY; })
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { TakeDamage(0); });
}

void Monster::Frozen() {
    // A fifth of the maximum, not of the current hp: with a maximum of 100 it takes 20, which
    // kills a monster that has 20 or less.
    TakeDamage(_maxHp * FROZEN_DAMAGE);
    SetSpeed(0.5f);
    InvokeCallback(STATUS_TIME, [this] { SetSpeed(2.f); });
}

void Monster::Heal() {
    // Both end points are fixed at the start and the result is not capped: with a maximum of 100,
    // 50 rises to 80 and 90 to 120.
    engine::Tweens::Float(this, hp, hp + _maxHp * HEAL_SHARE, HEAL_TIME, [this](float value) {
        hp = value;
    }).SetEase(engine::Ease::Linear);
}

void Monster::Stun() {
    const float savedAttackSpeed = attackSpeed;
    attackSpeed = 0;
    if (AgentController* a = agentController()) a->SetSpeed(0, false, STATUS_TIME);
    engine::Ref<engine::GameObject> knock;
    HpBar* bar = GetComponentInChildren<HpBar>(true);
    ResourcesManager* resources = RESOURCESMANAGER.Get();
    engine::GameObject* fx = resources ? resources->GetPrefab("FXKnock") : nullptr;
    if (!bar)
        spdlog::error("{}: Stun shows its effect over the HpBar, and the monster has none",
                      gameObject()->name);
    else if (fx)
        knock = engine::Ref<engine::GameObject>(
            engine::Instantiate(fx, bar->transform()->position() - 0.3f * glm::vec3(0, 1, 0),
                                Euler(-90, 0, 0), transform()));
    // The effect is held through a Ref, so if it has gone before the two seconds are over, Get
    // returns null and there is nothing to destroy.
    InvokeCallback(STATUS_TIME, [this, savedAttackSpeed, knock] {
        attackSpeed = savedAttackSpeed;
        if (engine::GameObject* k = knock.Get()) scene()->Destroy(k);
    });
}

// Without a disk the whole effect is skipped, animation speed included. Nothing here undoes it:
// the disk's pulse loops without end and no callback restores the colour or speed.
void Monster::Rage() {
    engine::SpriteRenderer* disk = _disk.Get();
    if (!disk) return;
    disk->color = engine::Color(1, 0, 0, 1);
    engine::Tweens::Scale(disk->transform(), 0.5f, 0.5f).SetLoops(-1, engine::LoopType::Restart);
    if (engine::Animator* a = animator()) a->speed = 1.5f;
    ResourcesManager* resources = RESOURCESMANAGER.Get();
    const engine::GameObject* effect = resources ? resources->rageEffect.Get() : nullptr;
    if (!effect) return;
    engine::GameObject* rage =
        engine::Instantiate(effect, transform()->position(), glm::quat(1, 0, 0, 0), MapTransform());
    if (!rage) return;
    // Keeps the effect's world placement while making it a child, so that it follows the monster
    // from now on.
    rage->transform()->SetParent(transform(), true);
    const engine::Ref<engine::GameObject> rageRef(rage);
    // The rotation is set from a zero-delay callback and not here, so it is applied after the
    // parenting above. The Ref covers an effect destroyed in between.
    InvokeCallback(0, [rageRef] {
        if (engine::GameObject* r = rageRef.Get()) r->transform()->SetRotation(Euler(-90, 0, 0));
    });
}

// Runs two chained tweens of EVOLUTION_PHASE_TIME, 2 x 2.5 = 5 s in all: this monster shrinks,
// then the next form is created and grows. With no next form, or once that form exists, it returns
// without calling onEvolutionComplete.
void Monster::Evolve(std::function<void(Monster*)> onEvolutionComplete, float /*evolutionTime*/) {
    Monster* next = evolutions.nextEvolution.Get();
    // Past its first phase the new form is already growing: a second start would grow another.
    if (!next || evolutions.isEvolutionComplete) return;
    engine::Transform* parent = transform()->parent();
    if (const engine::GameObject* fx = evolutions.fxEvolution.Get()) {
        // Created beside the monster, under the same parent, so the shrinking does not scale the
        // effect as well. The instance is remembered for CancelEvolution and for the last step.
        engine::GameObject* instance = engine::Instantiate(fx, parent);
        evolutions.fxEvolutionInstance = engine::Ref<engine::GameObject>(instance);
        if (instance)
            for (engine::ParticleSystem* ps :
                 instance->GetComponentsInChildren<engine::ParticleSystem>(true))
                ps->startColor = monsterCustomization.uiColor;
    }
    if (ColorChanger* changer = GetComponent<ColorChanger>())
        changer->ChangeColorRec(monsterCustomization.color, 1, EVOLUTION_PHASE_TIME);
    else
        spdlog::error("{}: evolving needs a ColorChanger on the monster", gameObject()->name);
    PlaySound("EvolutionMoment", 1.f);

    // The callbacks hold Refs in place of `this`, because the second tween runs on the new form's
    // transform and may finish when the old form is gone. The completion function sits in a
    // shared_ptr so both nested callbacks use the same one.
    const engine::Ref<Monster> self(this);
    const engine::AssetRef<Monster> nextForm = evolutions.nextEvolution;
    auto done = std::make_shared<std::function<void(Monster*)>>(std::move(onEvolutionComplete));
    engine::Tweens::Scale(transform(), EVOLVING_SCALE, EVOLUTION_PHASE_TIME)
        .SetEase(engine::Ease::InOutBounce)
        .OnComplete([self, nextForm, done] {
            Monster* old = self.Get();
            Monster* form = nextForm.Get();
            if (!old || !form) return;
            old->PlaySound("ExplosionEvolution", 1.f);
            // From here CancelEvolution refuses and a second Evolve returns early, since the new
            // form is about to exist.
            old->evolutions.isEvolutionComplete = true;
            Monster* grown = engine::Instantiate(form, old->transform()->parent());
            if (!grown) return;
            grown->SetIdle();
            // The new form stands where the old one stood, facing the same way.
            grown->transform()->localPosition = old->transform()->localPosition;
            grown->transform()->localRotation = old->transform()->localRotation;
            // Starts at nothing, so the tween below makes it grow from 0 to EVOLVED_SCALE.
            grown->transform()->localScale = glm::vec3(0.f);
            if (ColorChanger* changer = grown->GetComponent<ColorChanger>())
                changer->ChangeColorRec(grown->monsterCustomization.color, 0, EVOLUTION_PHASE_TIME);
            const engine::Ref<Monster> grownRef(grown);
            engine::Tweens::Scale(grown->transform(), EVOLVED_SCALE, EVOLUTION_PHASE_TIME)
                .SetEase(engine::Ease::InOutBounce)
                .OnComplete([self, grownRef, done] {
                    Monster* old = self.Get();
                    Monster* grown = grownRef.Get();
                    // The follow-ups of an evolution belong to the old form.
                    if (!old || !grown) return;
                    // The event and the completion function both run before the old form is
                    // destroyed, because the event hands out both monsters. Enemies evolve without
                    // an announcement.
                    if (!grown->isEnemy()) onTeamMonsterEvolved().Invoke(old, grown);
                    if (*done) (*done)(grown);
                    if (engine::GameObject* fx = old->evolutions.fxEvolutionInstance.Get())
                        old->scene()->Destroy(fx);
                    old->scene()->Destroy(old->gameObject());
                });
        });
}

// Killing the tweens on this transform stops the shrink, so its callback does not create the new
// form. It also returns true when no evolution was running, and then just eases the scale to
// _baseScale.
bool Monster::CancelEvolution() {
    if (evolutions.isEvolutionComplete) return false;
    engine::Tweens::Kill(transform());
    engine::Tweens::Scale(transform(), _baseScale, CANCEL_TIME).SetEase(engine::Ease::OutBounce);
    if (engine::GameObject* fx = evolutions.fxEvolutionInstance.Get()) scene()->Destroy(fx);
    evolutions.fxEvolutionInstance.Reset();
    return true;
}

}  // namespace game
