// CaptureSight: what the player sees of the capture laser's aim while it is on, so an aim that
// is off shows before the second is lost. The enemy under the beam is outlined (its Highlight is
// switched on) and a ring over it fills with the capture's second, a pie growing clockwise; when
// the beam lands on anything that is not a monster, a marker shows where. A monster that cannot be
// tamed (an evolved form, a legendary one, a trainer's) gets a ring that stays empty and shows a
// no-entry sign at once, so the player need not spend the second to learn it. Each sign is a shape,
// not only a colour. The cube's laser drives it every frame, and the sight goes with the laser;
// an outline it switched on is switched off again when the aim leaves the monster or the sight
// goes.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Highlight;
class Image;
class Transform;
}  // namespace engine

namespace game {

class Monster;

class CaptureSight : public MVBehaviour {
public:
    static constexpr float RING_LIFT = 0.55f;    // world units above the monster's health bar
    static constexpr float MARKER_LIFT = 0.05f;  // off the surface, towards the laser
    // Seen from this far, the marker has the size its template gives it; it keeps that size on
    // the screen from anywhere.
    static constexpr float MARKER_DISTANCE = 12.f;

    engine::Ref<engine::GameObject> ring;     // shown over the aimed enemy
    engine::Ref<engine::Image> iFill;         // the ring's fill: the share of the second done
    engine::Ref<engine::GameObject> marker;   // where the beam lands off any monster
    engine::Ref<engine::GameObject> refusal;  // on the ring, over a monster that cannot be tamed

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    // Turns the ring and the marker to lie flat on the screen, facing the eye.
    void LateUpdate() override;
    void OnDestroyNotQuitting() override;

    // The beam is on `monster`, an enemy, with `progress` (0 to 1) of the capture's second done;
    // `tameable` tells whether the second can end in a capture.
    void OnMonster(Monster& monster, float progress, bool tameable = true);
    // The beam lands at `point` (world) on something that is no monster, coming from `from`.
    void OnMiss(const glm::vec3& point, const glm::vec3& from);
    // Nothing to show: the beam is in the sky, or on a team monster.
    void ShowNothing();

    Monster* aimed() const;
    float fill() const;
    bool markerShown() const;
    // The ring over the aimed monster says it cannot be tamed.
    bool refusing() const;

private:
    void Outline(Monster* monster);

    engine::Ref<Monster> _aimed;
    engine::Ref<engine::Highlight> _outline;
};

}  // namespace game
