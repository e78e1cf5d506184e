// TutoEvolveAtHome: the lose screen's lesson on evolving. A player who never evolves meets a wall
// early (the second level's monsters outgrow a team of first forms), and nothing on the home
// screen says what its EVOLVE banner is for. So after a loss with a team monster that has a next
// form, the lose screen shows a card ("At home, tap a slot marked EVOLVE") and an arrow bobbing
// over that monster's slot. It shows once in the player's life: showing it stores DataManager's
// evolve-lesson flag, and so does the first evolution, so a player who already evolves never
// sees it; nor does one whose team already holds an evolved form.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/Game.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class Monster;

class TutoEvolveAtHome : public MVBehaviour {
public:
    static constexpr float BOB = 30.f;       // how far the arrow bobs, canvas units
    static constexpr float BOB_TIME = 0.5f;  // one way

    engine::Ref<engine::GameObject> hint;   // the card and the arrow, shown and hidden
    engine::Ref<engine::Transform> tArrow;  // moved over the slot, bobs

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroyNotQuitting() override;

    // Whether the lesson is due now: a loss, never shown nor evolved, and a team monster with a
    // next form.
    bool IsDue() const;
    bool shown() const;
    // The first team slot whose monster has a next form; -1 when there is none.
    int EvolvableSlot() const;

    void OnStateChanged(Game::States state);

private:
    void Show();
    void HideHint();
    // The arrow over slot `slot`'s button, wherever the team panel lays it out.
    void PointAt(int slot);

    float _arrowY = 0.f;
};

}  // namespace game
