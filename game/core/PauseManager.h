// PauseManager: holds the game while the player looks away. When the window loses the player's
// attention (focus lost, minimised) during a level, time stops (the scene's time scale 0), every
// sound pauses, and the pause card covers the screen; a tap anywhere on it puts back the time
// scale there was and the sounds, once. Focus coming back does not resume by itself: the player
// may not be looking yet. Away from a level nothing runs that could be missed, so nothing pauses;
// nor in runs where no window reports its focus (scripts, headless, tests of other things).
//
// It lives on an object that is always active (PauseOverlay) and shows and hides its card.
#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class PauseManager : public MVBehaviour {
public:
    engine::Ref<engine::GameObject> card;  // the dim card with its words, shown while paused
    engine::Ref<engine::Button> bResume;   // the whole card: a tap anywhere goes on

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    bool paused() const { return _paused; }
    // Raised with true on each pause and false on each resume, in order.
    engine::Event<bool>& onPausedChange() { return _onPausedChange; }

    // What a focus loss in a level does, and what the tap does; each does nothing twice.
    void Pause();
    void Resume();

private:
    void OnFocusChanged(bool focused);
    void ShowCard(bool shown);

    bool _paused = false;
    float _timeScale = 1.f;  // the scale before the pause, given back on resume
    uint64_t _focusListener = 0;
    engine::Event<bool> _onPausedChange;
};

}  // namespace game
