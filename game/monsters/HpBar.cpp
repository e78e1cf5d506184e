/*
 * Builds the dividers of a health bar once, then shows the share of health left on each update.
 * Awake finds the damageable above and the fill image below before it lays out the markers, Start
 * applies the look of the monster's side, and Update writes only the fill amount. A failed lookup
 * is logged, and the steps that depend on it are skipped.
 */
#include "game/monsters/HpBar.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/Game.h"
#include "game/monsters/ADamageable.h"

namespace game {

void HpBar::Fields(engine::FieldVisitor& v) {
    LookAtPlayer::Fields(v);
    v("hpBar", hpBar);
    v("layout", layout);
    v("step", step);
    v("allyLook", allyLook);
    v("enemyLook", enemyLook);
}

void HpBar::SideLook::Fields(engine::FieldVisitor& v) {
    v("parts", parts);
    v("cornerRadius", cornerRadius, engine::Between(0, 1));
}

void HpBar::Awake() {
    LookAtPlayer::Awake();
    _damageable = engine::Ref<ADamageable>(gameObject()->GetComponentInParent<ADamageable>());
    if (engine::GameObject* bar = hpBar.Get())
        _fillBar = engine::Ref<engine::Image>(bar->GetComponentInChildren<engine::Image>(true));
    if (!_damageable)
        spdlog::error("{}: a health bar needs a damageable at or above it", gameObject()->name);
    if (!_fillBar) spdlog::error("{}: the health bar has no fill image", gameObject()->name);
    // Must follow the lookup of the damageable, whose maxHp decides the number of markers.
    LayOutMarkers();
}

void HpBar::LayOutMarkers() {
    // A wrong count is reported but not fatal: a single layout is still used, and entries after
    // the second are ignored.
    if (layout.size() != 2) {
        spdlog::error("{}: the health bar needs two marker layouts, it has {}", gameObject()->name,
                      layout.size());
        if (layout.empty()) return;
    }
    engine::GameObject* container = layout[0].Get();
    // The first container is used if it is active in the hierarchy, otherwise the second, whether
    // or not that one is active.
    if ((!container || !container->activeInHierarchy()) && layout.size() > 1)
        container = layout[1].Get();
    if (!container) return;
    // Stored before the checks below, so markerContainer() can return a container that received no
    // markers.
    _container = engine::Ref<engine::Transform>(container->transform());
    const ADamageable* d = damageable();
    const engine::GameObject* marker = step.Get();
    if (!d || !marker) return;
    const auto [count, points] = MarkersFor(d->maxHp());
    _pointsPerMarker = points;
    engine::GameObject* last = nullptr;
    for (int i = 0; i < count; ++i) {
        last = engine::Instantiate(marker, container->transform());
        if (!last) return;
        // The markers are made transparent rather than left out, so their number stays the same
        // with this option off.
        if (!Game::AbHps())
            for (engine::Image* image : last->GetComponentsInChildren<engine::Image>(true))
                image->color = engine::Color::Clear();
    }
    // n units show n - 1 dividers.
    if (last) last->transform()->localScale = glm::vec3(0.f);
}

std::pair<int, int> HpBar::MarkersFor(float maxHp) {
    // Health at or below 0 (or not a number) shows no marker.
    if (!(maxHp > 0.f)) return {0, HP_STEP};
    // Capped before the casts below, since converting a huge or infinite value to int would be
    // undefined.
    const double hp = std::min(double(maxHp), double(std::numeric_limits<int>::max()));
    int points = HP_STEP;
    // For maxHp 45, 45 units exceed the cap of 30, so each stands for ceil(45 / 30) = 2 points and
    // ceil(45 / 2) = 23 markers are made. For 30 the count just fits and each stays at 1 point;
    // 2.5 rounds up to 3 markers.
    if (std::ceil(hp / points) > MAX_MARKERS)
        points = static_cast<int>(std::ceil(hp / MAX_MARKERS));
    return {static_cast<int>(std::ceil(hp / points)), points};
}

void HpBar::Start() {
    LookAtPlayer::Start();
    if (const ADamageable* d = damageable()) ShowSide(d->isEnemy());
}

void HpBar::ShowSide(bool enemy) {
    const SideLook& shown = enemy ? enemyLook : allyLook;
    const SideLook& hidden = enemy ? allyLook : enemyLook;
    // Hidden first: a part both looks share stays shown.
    for (const auto& part : hidden.parts)
        if (engine::GameObject* o = part.Get()) o->SetActive(false);
    for (const auto& part : shown.parts)
        if (engine::GameObject* o = part.Get()) o->SetActive(true);
    if (engine::Image* fill = fillBar()) {
        // The colour is fixed for each side; only the corner radius comes from the look.
        fill->color = enemy ? ENEMY_COLOR : ALLY_COLOR;
        fill->cornerRadius = shown.cornerRadius;
    }
}

void HpBar::Update() {
    const ADamageable* d = damageable();
    engine::Image* fill = fillBar();
    // With hp 3 and maxHp 4 the fill becomes 0.75; a negative maxHp leaves it as it was.
    if (!d || !fill || d->maxHp() < 0) return;
    // The image clamps to [0, 1]: a monster healed above maxHp shows a full bar.
    fill->SetFillAmount(d->hp / d->maxHp());
}

ADamageable* HpBar::damageable() const {
    return _damageable.Get();
}

engine::Image* HpBar::fillBar() const {
    return _fillBar.Get();
}

engine::Transform* HpBar::markerContainer() const {
    return _container.Get();
}

}  // namespace game
