/*
 * Each update runs the cube's own step first, then makes the miniature once the anchor is active
 * in the hierarchy and a monster template is set. The copy is stripped of its agent and colliders,
 * so it neither acts nor gets hit, and is left turning without end. Destruction stops that turn
 * before the cube's own cleanup.
 */
#include "game/player/CapturePipe.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/core/ScaleOnSpawn.h"
#include "game/monsters/AgentController.h"
#include "game/monsters/Monster.h"

namespace game {

void CapturePipe::Fields(engine::FieldVisitor& v) {
    CaptureCube::Fields(v);
    v("tMonster", tMonster);
}

void CapturePipe::Update() {
    CaptureCube::Update();
    engine::Transform* anchor = tMonster.Get();
    Monster* pf = pfMonsterToSpawn();
    // Polled each frame, since the template may be set after the cube is made; a living miniature
    // blocks a second one.
    if (!anchor || !anchor->gameObject()->activeInHierarchy() || _monsterDisplay || !pf) return;
    Monster* display = engine::Instantiate(pf, anchor);
    if (!display) return;
    _monsterDisplay = engine::Ref<Monster>(display);
    if (auto* scale = display->GetComponent<ScaleOnSpawn>()) scale->Scale();
    display->SetIdle();
    if (AgentController* agent = display->GetComponent<AgentController>()) agent->SetEnabled(false);
    display->transform()->localPosition = glm::vec3(0.f);
    display->transform()->localRotation = glm::quat(1, 0, 0, 0);
    for (engine::Collider* collider :
         display->gameObject()->GetComponentsInChildren<engine::Collider>(true))
        collider->SetEnabled(false);
    // Linear easing keeps a steady 72 degrees a second (360 over 5 s), so one loop runs into the
    // next without a pause.
    engine::Tweens::RotateAround(display->transform(), glm::vec3(0, 1, 0), 360.f, TURN_TIME)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
}

void CapturePipe::OnDestroyNotQuitting() {
    if (Monster* display = _monsterDisplay.Get()) engine::Tweens::Kill(display->transform());
    CaptureCube::OnDestroyNotQuitting();
}

}  // namespace game
