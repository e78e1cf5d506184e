/*
 * Scores a level while it is played and turns the score into stars when it is won. Entering
 * Playing records the start time and zeroes the knock-out count, knock-outs raise it, and Display
 * reads both before ShowStars draws the result. ShowStars schedules one delayed Pop per lit star,
 * so StarLit already gives the final answer while popsStarted is still climbing.
 */
#include "game/core/MenuWin.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/Map.h"
#include "game/core/ScreenActions.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/framework/Access.h"
#include "game/framework/Sfx.h"
#include "game/levels/Safari.h"
#include "game/monsters/Monster.h"

namespace game {
namespace {

// The caption below a star: the first text under it.
engine::Text* CaptionOf(engine::Text* star) {
    if (!star) return nullptr;
    // The search can return the star's own text too, so that one is skipped.
    for (engine::Text* t : star->gameObject()->GetComponentsInChildren<engine::Text>(true))
        if (t != star) return t;
    return nullptr;
}

}  // namespace

void MenuWin::Fields(engine::FieldVisitor& v) {
    v("bNext", bNext);
    v("stars", stars);
    v("litColor", litColor);
    v("dimColor", dimColor);
}

void MenuWin::Awake() {
    AMenu::Awake();
    // A wrong count is only logged: ShowStars walks the stars there are and dims those past the
    // earned list.
    if (stars.size() != LevelStars::COUNT)
        spdlog::error("{}: the win screen needs {} stars, it has {}", gameObject()->name,
                      LevelStars::COUNT, stars.size());
    // Listened to from the start: the screen is hidden while the level it scores is played.
    if (Game* game = GAME.Get())
        game->onStateChange().AddListener(this, [this](Game::States s) { OnStateChanged(s); });
    Monster::onTeamMonsterKnockedOut().AddListener(this, [this](Monster*) { OnTeamKnockOut(); });
}

void MenuWin::Start() {
    OnClick(bNext, this, [] { GoTo(Game::States::Home); });
}

void MenuWin::OnDestroyNotQuitting() {
    if (Game* game = GAME.Get()) game->onStateChange().RemoveListeners(this);
    Monster::onTeamMonsterKnockedOut().RemoveListeners(this);
    AMenu::OnDestroyNotQuitting();
}

void MenuWin::OnStateChanged(Game::States state) {
    // Each entry into Playing starts a fresh score, so a retry carries over neither time nor
    // knock-outs.
    if (state != Game::States::Playing) return;
    _playStart = time().time;
    _knockOuts = 0;
}

void MenuWin::OnTeamKnockOut() {
    const Game* game = GAME.Get();
    if (game && game->state() == Game::States::Playing) ++_knockOuts;
}

void MenuWin::Display() {
    const Game* game = GAME.Get();
    const Map* map = game ? game->map() : nullptr;
    const Steps* steps = map ? map->steps() : nullptr;
    // Without a map or its steps, the level is scored as having one step.
    _stars =
        LevelStars::For(true, _knockOuts, time().time - _playStart, steps ? steps->count() : 1);
    // A safari is won when its time runs out anyway: quick there is emptying it before that.
    if (const auto* safari = dynamic_cast<const Safari*>(map))
        _stars.quick = safari->timeLeft() > 0.f;
    AMenu::Display();
    ShowStars();
}

void MenuWin::ShowStars() {
    _popsStarted = 0;
    const auto earned = _stars.earned();
    int lit = 0;
    for (size_t i = 0; i < stars.size(); ++i) {
        engine::Text* star = stars[i].Get();
        if (!star) continue;
        const bool on = i < earned.size() && earned[i];
        star->text = on ? LIT_STAR : DIM_STAR;
        star->color = on ? litColor : dimColor;
        if (engine::Text* caption = CaptionOf(star))
            caption->color = on ? engine::Color::White() : dimColor;
        engine::Transform* t = star->transform();
        // A pop left from an earlier showing would go on writing the scale set below.
        engine::Tweens::Kill(t);
        if (!on) {
            t->localScale = glm::vec3(DIM_SCALE);
            continue;
        }
        // Lit stars wait at nothing and pop in turn, the screen's own little fanfare.
        t->localScale = glm::vec3(0.f);
        // Only lit stars raise the count: with the first and third lit, their pops start after
        // 0.35 and 0.70 seconds, with no gap for the dim one.
        const float delay = POP_DELAY * float(++lit);
        const engine::Ref<MenuWin> self(this);
        // The menu and the star are both looked up again when the delay ends, as either may be
        // gone by then.
        InvokeCallback(delay, [self, i] {
            if (MenuWin* menu = self.Get()) menu->Pop(static_cast<int>(i));
        });
    }
}

void MenuWin::Pop(int index) {
    engine::Text* star =
        index >= 0 && index < int(stars.size()) ? stars[size_t(index)].Get() : nullptr;
    if (!star) return;
    ++_popsStarted;
    PlaySfx(POP_SOUND);
    engine::Transform* t = star->transform();
    if (access::ReduceMotion()) return;
    const engine::Ref<engine::Transform> ref(t);
    // Grows to 1.25 in 0.18 seconds, then settles at 1 in 0.12, which together make POP_TIME.
    engine::Tweens::Scale(t, 1.25f, POP_TIME * 0.6f)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([ref] {
            if (engine::Transform* tr = ref.Get()) engine::Tweens::Scale(tr, 1.f, POP_TIME * 0.4f);
        });
}

bool MenuWin::StarLit(int index) const {
    const auto earned = _stars.earned();
    return index >= 0 && index < LevelStars::COUNT && earned[size_t(index)];
}

}  // namespace game
