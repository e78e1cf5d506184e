/*
 * Holds the health rules of damageable objects and the link between a monster and its behaviour.
 * TakeDamage lowers hp and calls the virtual Die when none is left. Monster and behaviour find
 * each other on the same object in Awake.
 */
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/monsters/ADamageable.h"
#include "game/monsters/AMonster.h"
#include "game/monsters/AMonsterBehaviour.h"
#include "game/monsters/Monster.h"

namespace game {

void ADamageable::Fields(engine::FieldVisitor& v) {
    v("hp", hp);
}

void ADamageable::Awake() {
    MVBehaviour::Awake();
    // The maximum is whatever hp holds on waking, so the content's value must be loaded before.
    _maxHp = hp;
}

void ADamageable::TakeDamage(float damage) {
    // Makes Die run once even if an override delays the destruction: with 5 hp, a blow of 8 leaves
    // -3 and calls Die, and the next blow stops here.
    if (hp <= 0) return;
    hp -= damage;
    if (hp <= 0) Die();
}

void ADamageable::Die() {
    hp = 0;
    scene()->Destroy(gameObject());
}

void AMonster::Fields(engine::FieldVisitor& v) {
    ADamageable::Fields(v);
    v("range", range);
    v("attackSpeed", attackSpeed);
    v("damages", damages);
}

void AMonster::Awake() {
    ADamageable::Awake();
    _behaviour = engine::Ref<AMonsterBehaviour>(GetComponent<AMonsterBehaviour>());
}

AMonsterBehaviour* AMonster::aMonsterBehaviour() const {
    return _behaviour.Get();
}
void AMonster::SetBehaviour(AMonsterBehaviour* b) {
    _behaviour = engine::Ref<AMonsterBehaviour>(b);
}

void AMonsterBehaviour::Awake() {
    MVBehaviour::Awake();
    _aMonster = engine::Ref<AMonster>(GetComponent<AMonster>());
}

AMonster* AMonsterBehaviour::aMonster() const {
    return _aMonster.Get();
}

void Monster::Fields(engine::FieldVisitor& v) {
    AMonster::Fields(v);
    v("monsterId", monsterId);
}

bool Monster::CanBeCaptured() const {
    Map* map = GAME ? GAME->map() : nullptr;
    return !(map && map->IsStadium());
}

}  // namespace game
