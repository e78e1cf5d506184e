// TutoCapture: the first level's lesson on the in-game screen: a drawn hand pressing, with a press
// ring at its fingertip, that sways a little as a small aim does, and a few words ("HOLD TO
// CAPTURE, DRAG TO AIM"). The lesson's monster waits straight ahead (Map::HoldsEnemiesBack), so
// a finger held still captures it, and a small drag either way still does. It shows at the start
// of play on level LESSON_LEVEL for as long as the player has never captured a monster
// (DataManager's first-capture flag), goes the moment the first capture is made, and never comes
// back, in this run or a later one. With hold-free capture on, the words ask for a tap on a
// monster instead of a hold.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

class Monster;

class TutoCapture : public MVBehaviour {
public:
    static constexpr int LESSON_LEVEL = DataManager::LESSON_LEVEL;
    static constexpr float SWAY =
        40.f;  // how far the hand drags each way, canvas units: a small aim
    static constexpr float SWAY_TIME = 0.9f;  // one way
    static constexpr float PRESS_TIME = 0.6f;
    static constexpr const char* HOLD_WORDS = "HOLD TO CAPTURE\nDRAG TO AIM";
    static constexpr const char* TAP_WORDS = "TAP TO CAPTURE\nDRAG TO AIM";

    engine::Ref<engine::GameObject> hint;   // the whole drawing, shown and hidden
    engine::Ref<engine::Transform> tHand;   // sways left and right
    engine::Ref<engine::Transform> tPress;  // the ring at the fingertip, pulses
    engine::Ref<engine::Text> tWords;       // the lesson's words, for the capture mode in use

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroyNotQuitting() override;

    // Whether the lesson is due now: playing level LESSON_LEVEL with no capture made ever.
    bool IsDue() const;
    bool shown() const;
    // How many times the hint was put up since the scene began.
    int timesShown() const { return _timesShown; }

    void OnStateChanged(Game::States state);
    void OnCaptured(Monster* monster);

private:
    void Show();
    void HideHint();
    void SayWords();

    float _handX = 0.f;
    int _timesShown = 0;
};

}  // namespace game
