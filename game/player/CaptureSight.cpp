/*
 * Turns the laser's reports into three exclusive displays: a ring over a monster, a marker at a
 * landing point, or nothing. Each report switches off what the other displays had on, and all of
 * them pass through one outline routine, which remembers the aimed monster and the highlight it
 * lit. A late pass then turns the visible sign to the camera. The getters read the state back from
 * the scene objects themselves, so no separate copy of it can drift.
 */
#include "game/player/CaptureSight.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Highlight.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/monsters/HpBar.h"
#include "game/monsters/Monster.h"

namespace game {

void CaptureSight::Fields(engine::FieldVisitor& v) {
    v("ring", ring);
    v("iFill", iFill);
    v("marker", marker);
    v("refusal", refusal);
}

void CaptureSight::Awake() {
    MVBehaviour::Awake();
    ShowNothing();
}

void CaptureSight::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // Flat on the screen, its face (+Z) towards the eye.
    const glm::quat facing =
        camera->transform()->rotation() * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    for (engine::GameObject* o : {ring.Get(), marker.Get()})
        if (o && o->activeSelf()) o->transform()->SetRotation(facing);
    // The marker keeps its size on screen, however far the beam lands.
    if (engine::GameObject* m = marker.Get(); m && m->activeSelf()) {
        const float distance =
            glm::length(m->transform()->position() - camera->transform()->position());
        // At 24 units the scale is 24 / 12 = 2; nearer than 1 unit it stays at 1/12, so the marker
        // never shrinks to nothing.
        m->transform()->localScale = glm::vec3(std::max(distance, 1.f) / MARKER_DISTANCE);
    }
}

void CaptureSight::OnDestroyNotQuitting() {
    // The highlight sits on the monster, which can outlive the sight and would otherwise stay
    // outlined.
    Outline(nullptr);
    MVBehaviour::OnDestroyNotQuitting();
}

Monster* CaptureSight::aimed() const {
    return _aimed.Get();
}

float CaptureSight::fill() const {
    const engine::Image* image = iFill.Get();
    const engine::GameObject* r = ring.Get();
    // Hiding the ring leaves the last amount in the image, so a hidden ring has to be reported as
    // 0 here.
    return image && r && r->activeSelf() ? image->fillAmount() : 0.f;
}

bool CaptureSight::refusing() const {
    const engine::GameObject* r = ring.Get();
    const engine::GameObject* no = refusal.Get();
    return r && no && r->activeSelf() && no->activeSelf();
}

bool CaptureSight::markerShown() const {
    const engine::GameObject* m = marker.Get();
    return m && m->activeSelf();
}

void CaptureSight::Outline(Monster* monster) {
    // Skips the work when the same monster is already lit, or when there was no target and still
    // is none. A monster without a live outline is looked at again on each call.
    if (monster == _aimed.Get() && (!monster || _outline)) return;
    if (engine::Highlight* old = _outline.Get()) old->SetEnabled(false);
    _outline.Reset();
    _aimed = engine::Ref<Monster>(monster);
    if (!monster) return;
    if (auto* h = monster->GetComponent<engine::Highlight>()) {
        h->SetEnabled(true);
        _outline = engine::Ref<engine::Highlight>(h);
    }
}

void CaptureSight::OnMonster(Monster& monster, float progress, bool tameable) {
    Outline(&monster);
    if (engine::GameObject* m = marker.Get()) m->SetActive(false);
    engine::GameObject* r = ring.Get();
    if (!r) return;
    // Over the health bar, or over the body when it has none.
    glm::vec3 at = monster.transform()->position();
    // With a bar at height 2 the ring sits at 2.55. Without a bar it sits 1.55 above the
    // collider's centre, and with neither, 0.55 above the monster's own position.
    if (const HpBar* bar = monster.GetComponentInChildren<HpBar>(true))
        at = bar->transform()->position();
    else if (const auto* body = monster.GetComponent<engine::Collider>())
        at = body->transform()->TransformPoint(body->center) + glm::vec3(0.f, 1.f, 0.f);
    r->transform()->SetPosition(at + glm::vec3(0.f, RING_LIFT, 0.f));
    r->SetActive(true);
    if (engine::GameObject* no = refusal.Get()) no->SetActive(!tameable);
    if (engine::Image* image = iFill.Get())
        image->SetFillAmount(tameable ? std::clamp(progress, 0.f, 1.f) : 0.f);
}

void CaptureSight::OnMiss(const glm::vec3& point, const glm::vec3& from) {
    Outline(nullptr);
    if (engine::GameObject* r = ring.Get()) r->SetActive(false);
    engine::GameObject* m = marker.Get();
    if (!m) return;
    const glm::vec3 back = from - point;
    const float length = glm::length(back);
    // Pulls the marker off the surface towards the laser; when both points coincide there is no
    // direction to divide out, so the point is used as it is.
    m->transform()->SetPosition(length > 1e-4f ? point + back / length * MARKER_LIFT : point);
    m->SetActive(true);
}

void CaptureSight::ShowNothing() {
    Outline(nullptr);
    if (engine::GameObject* r = ring.Get()) r->SetActive(false);
    if (engine::GameObject* m = marker.Get()) m->SetActive(false);
}

}  // namespace game
