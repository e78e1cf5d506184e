// HpBar: the health bar over a monster, turned towards the camera. Its fill shows the remaining
// share of the monster's health in the monster's side colour (red for enemies, green for the
// team), and markers divide it into units of HP_STEP. A bar holds at most MAX_MARKERS units: past
// that each unit stands for several points (the fewest whole points that keep the count within
// the cap), so a monster with a great deal of health still gets a readable bar, built at once.
// The markers are laid out once, from maxHp when the bar is created (the monster's own creation,
// which sets maxHp, runs first); later boosts change the fill but not the markers. Hiding the bar
// deactivates its object.
//
// Each side also has its own outline, so it reads without the colour: the bar shows the parts of
// `allyLook` or `enemyLook` (the other side's are hidden) and cuts its fill with that look's
// corner radius (a rounded bar with a heart badge for the team, a square one with horns and a
// pointed tip for enemies, as the template draws them).
#pragma once

#include <utility>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "game/monsters/LookAtPlayer.h"

namespace engine {
class Image;
}

namespace game {

class ADamageable;

class HpBar : public LookAtPlayer {
public:
    static constexpr int HP_STEP = 1;
    static constexpr int MAX_MARKERS = 30;
    static constexpr engine::Color ENEMY_COLOR{1, 0, 0, 1};
    static constexpr engine::Color ALLY_COLOR{0, 1, 0, 1};

    // The bar's outline for one side.
    struct SideLook {
        std::vector<engine::Ref<engine::GameObject>> parts;  // shown on this side only
        float cornerRadius = 0.f;                            // of the fill, in bar units
        void Fields(engine::FieldVisitor& v);
    };

    engine::Ref<engine::GameObject> hpBar;                // the first image below it is the fill
    std::vector<engine::Ref<engine::GameObject>> layout;  // two marker containers
    engine::AssetRef<engine::GameObject> step;            // one marker
    SideLook allyLook;
    SideLook enemyLook;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    ADamageable* damageable() const;
    engine::Image* fillBar() const;
    // The container the markers went into, or nullptr.
    engine::Transform* markerContainer() const;
    // Health points one marker stands for: HP_STEP, or more when the cap applies.
    int pointsPerMarker() const { return _pointsPerMarker; }
    // The markers for a maximum health: their count and the points each stands for.
    static std::pair<int, int> MarkersFor(float maxHp);
    // Colours and shapes the bar for a side (done at start from the damageable).
    void ShowSide(bool enemy);

private:
    void LayOutMarkers();

    engine::Ref<ADamageable> _damageable;
    engine::Ref<engine::Image> _fillBar;
    engine::Ref<engine::Transform> _container;
    int _pointsPerMarker = HP_STEP;
};

}  // namespace game
