/*
 * Freezes the scene's time and sounds when focus is lost during play, and restores them from the
 * card's button. The focus listener lives from OnEnable to OnDisable, and the _paused flag pairs
 * each Pause with one Resume.
 */
#include "game/core/PauseManager.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/platform/WindowFocus.h"
#include "game/core/Game.h"
#include "game/core/ScreenActions.h"

namespace game {

void PauseManager::Fields(engine::FieldVisitor& v) {
    v("card", card);
    v("bResume", bResume);
}

void PauseManager::Start() {
    OnClick(bResume, this, [this] { Resume(); });
    // A pause that came before Start keeps its card up.
    if (!_paused) ShowCard(false);
}

void PauseManager::OnEnable() {
    _focusListener = engine::Services::Focus().onChange().AddListener(
        this, [this](bool focused) { OnFocusChanged(focused); });
}

void PauseManager::OnDisable() {
    engine::Services::Focus().onChange().RemoveListener(_focusListener);
    _focusListener = 0;
}

void PauseManager::OnFocusChanged(bool focused) {
    // Only a loss of focus acts, and only where focus is followed at all.
    if (focused || !engine::Services::Focus().followed()) return;
    const Game* g = GAME.Get();
    if (!g || g->state() != Game::States::Playing) return;
    Pause();
}

void PauseManager::Pause() {
    if (_paused || !scene()) return;
    _paused = true;
    engine::Time& time = scene()->time();
    // Saved before it is zeroed; the _paused check above keeps a second call from saving 0 as the
    // scale to restore.
    _timeScale = time.timeScale;
    time.timeScale = 0.f;
    const int sounds = engine::AudioSystem::Of(*scene()).PauseAll();
    ShowCard(true);
    spdlog::info("paused ({} sounds held)", sounds);
    // Raised last, so listeners find time, sounds and card already changed.
    _onPausedChange.Invoke(true);
}

void PauseManager::Resume() {
    if (!_paused || !scene()) return;
    _paused = false;
    scene()->time().timeScale = _timeScale;
    engine::AudioSystem::Of(*scene()).ResumeAll();
    ShowCard(false);
    spdlog::info("resumed");
    _onPausedChange.Invoke(false);
}

void PauseManager::ShowCard(bool shown) {
    if (engine::GameObject* c = card.Get(); c && c->activeSelf() != shown) c->SetActive(shown);
}

}  // namespace game
