/*
 * Runs the hint from three events: a game state change, a monster captured, an accessibility
 * option changed. Entering Playing with the lesson due shows the hint and starts two endless
 * tweens; any other state, or a capture, stops them and hides it. Awake subscribes under this
 * object as the key, and OnDestroyNotQuitting must remove the same three, since the callbacks hold
 * a bare pointer to it.
 */
#include "game/core/TutoCapture.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Map.h"
#include "game/framework/Access.h"
#include "game/framework/MVDataManager.h"
#include "game/player/CaptureCube.h"

namespace game {

void TutoCapture::Fields(engine::FieldVisitor& v) {
    v("hint", hint);
    v("tHand", tHand);
    v("tPress", tPress);
    v("tWords", tWords);
}

void TutoCapture::Awake() {
    MVBehaviour::Awake();
    if (!hint) spdlog::error("{}: the capture lesson has no hint to show", gameObject()->name);
    // The placed x is the middle of the sway. It is read once, before a tween moves the hand, so
    // repeated shows do not drift.
    if (engine::Transform* hand = tHand.Get()) _handX = hand->localPosition.x;
    if (Game* game = GAME.Get())
        game->onStateChange().AddListener(this, [this](Game::States s) { OnStateChanged(s); });
    CaptureCube::onMonsterCaptured().AddListener(this, [this](Monster* m) { OnCaptured(m); });
    MVDataManager::onAccessChanged().AddListener(this, [this] { SayWords(); });
    // Starts hidden whatever the scene stored; only a later change to Playing puts it up.
    HideHint();
}

void TutoCapture::OnDestroyNotQuitting() {
    if (Game* game = GAME.Get()) game->onStateChange().RemoveListeners(this);
    CaptureCube::onMonsterCaptured().RemoveListeners(this);
    MVDataManager::onAccessChanged().RemoveListeners(this);
    MVBehaviour::OnDestroyNotQuitting();
}

bool TutoCapture::IsDue() const {
    const Game* game = GAME.Get();
    const DataManager* data = DATAMANAGER.Get();
    if (!game || !data || game->state() != Game::States::Playing) return false;
    // The lesson belongs to the first level's own map, not to a safari opened over it.
    if (const Map* map = game->map(); map && (map->IsSafari() || map->IsTrade())) return false;
    return data->IsCaptureLessonDue();
}

bool TutoCapture::shown() const {
    const engine::GameObject* h = hint.Get();
    return h && h->activeInHierarchy();
}

void TutoCapture::OnStateChanged(Game::States state) {
    if (state == Game::States::Playing && IsDue())
        Show();
    else
        HideHint();
}

// Hides at once, without asking IsDue again.
void TutoCapture::OnCaptured(Monster*) {
    HideHint();
}

void TutoCapture::Show() {
    engine::GameObject* h = hint.Get();
    if (!h) return;
    h->SetActive(true);
    ++_timesShown;
    SayWords();
    // A drag one way and back, over and over, while the ring at the fingertip says "hold".
    if (engine::Transform* hand = tHand.Get()) {
        // The tween loops without end, so an earlier one must go before a new one drives the same
        // hand.
        engine::Tweens::Kill(hand);
        // Starting at one end makes the yoyo cover both sides: with _handX at 100 and SWAY at 40,
        // the hand runs from 60 to 140 and back.
        hand->localPosition.x = _handX - SWAY;
        engine::Tweens::MoveLocalX(hand, _handX + SWAY, SWAY_TIME)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    if (engine::Transform* press = tPress.Get()) {
        engine::Tweens::Kill(press);
        press->localScale = glm::vec3(0.7f);
        engine::Tweens::Scale(press, 1.15f, PRESS_TIME)
            .SetEase(engine::Ease::OutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void TutoCapture::HideHint() {
    if (engine::Transform* hand = tHand.Get()) engine::Tweens::Kill(hand);
    if (engine::Transform* press = tPress.Get()) engine::Tweens::Kill(press);
    if (engine::GameObject* h = hint.Get()) h->SetActive(false);
}

// Rewrites the words without regard to the hint being up, so a change of option during the lesson
// shows at once.
void TutoCapture::SayWords() {
    if (engine::Text* words = tWords.Get())
        words->text = access::HoldFreeCapture() ? TAP_WORDS : HOLD_WORDS;
}

}  // namespace game
