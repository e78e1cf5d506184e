/*
 * Awake copies the parent's first non-trigger capsule, enlarged by margin, into a trigger capsule
 * here; MonsterHit climbs from a struck collider to the Monster above it.
 */
#include "game/monsters/CaptureVolume.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/monsters/Monster.h"

namespace game {

void CaptureVolume::Fields(engine::FieldVisitor& v) {
    v("margin", margin, engine::Between(0., MAX_MARGIN));
}

void CaptureVolume::Awake() {
    MVBehaviour::Awake();
    const engine::Transform* parent = transform()->parent();
    const engine::CapsuleCollider* body = nullptr;
    if (parent)
        for (const engine::CapsuleCollider* c :
             parent->gameObject()->GetComponents<engine::CapsuleCollider>())
            if (!c->isTrigger) {
                body = c;
                break;
            }
    auto* volume = GetComponent<engine::CapsuleCollider>();
    if (!volume) volume = gameObject()->AddComponent<engine::CapsuleCollider>();
    volume->isTrigger = true;
    // With no solid body to copy, the capsule keeps its own size but is already a trigger.
    if (!body) return;
    // The volume's object sits at the monster's origin, so the body's centre carries over.
    volume->center = body->center - transform()->localPosition;
    volume->radius = body->radius + margin;
    // Height spans the round ends, so it counts as at least the diameter: radius 0.5, height 0.6
    // and margin 0.5 give 1 + 1 = 2.
    volume->height = std::max(body->height, 2.f * body->radius) + 2.f * margin;
}

Monster* MonsterHit(const engine::RaycastHit& hit) {
    if (!hit.collider) return nullptr;
    return hit.collider->gameObject()->GetComponentInParent<Monster>();
}

}  // namespace game
