/*
 * Watches the current step's child count on each update and moves the run forward when the step is
 * cleared. Update advances the index and schedules NextStep, which caches the new step, moves the
 * player by a jump or behind the veil, and wakes the monsters once the player is there. The index
 * therefore runs ahead of the cached step by STEP_DELAY. When no step is left, LevelWin is
 * scheduled instead.
 */
#include "game/core/Steps.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/Map.h"
#include "game/core/Step.h"
#include "game/core/StepFade.h"
#include "game/framework/Access.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/monsters/Monster.h"
#include "game/player/Player.h"

namespace game {

void Steps::Awake() {
    MVBehaviour::Awake();
    if (Game* game = GAME.Get())
        game->onStateChange().AddListener(this, [this](Game::States s) { OnGameStateChanged(s); });
    _step = engine::Ref<Step>(StepAt(_actualStep));
}

void Steps::Operations(engine::OperationList& ops) {
    // Update schedules both operations by these names, so a rename has to be made in both places.
    ops.Add("NextStep", [this] { NextStep(); });
    ops.Add("LevelWin", [this] { LevelWin(); });
}

int Steps::count() const {
    return transform()->childCount();
}

Step* Steps::StepAt(int index) const {
    engine::Transform* t = transform()->GetChild(index);
    return t ? t->gameObject()->GetComponent<Step>() : nullptr;
}

void Steps::WakeMonsters(Step* step) {
    if (!step) return;
    std::vector<engine::Ref<Monster>> monsters;
    for (Monster* m : step->gameObject()->GetComponentsInChildren<Monster>(false))
        monsters.emplace_back(m);
    // Each reference is resolved just before its call, so a monster that goes away while the
    // others are being woken is skipped.
    for (const auto& ref : monsters)
        if (Monster* m = ref.Get()) m->Active();
}

void Steps::OnGameStateChanged(Game::States) {
    Game* game = GAME.Get();
    // The state is read from the game, not from the argument. This passes on each change to
    // Playing, not just the first.
    if (!game || game->state() != Game::States::Playing) return;
    WakeMonsters(StepAt(_actualStep));
}

void Steps::Update() {
    engine::Transform* current = transform()->GetChild(_actualStep);
    // Cleared when its standing point is the only child left.
    if (!current || current->childCount() != 1) return;
    if (_actualStep + 1 < count()) {
        // Advanced before the delay, so the next update looks at the new step instead of
        // scheduling this move again. With three steps, clearing step 0 gives index 1; clearing
        // step 2 fails the test (3 < 3) and goes on to the win.
        ++_actualStep;
        Invoke("NextStep", STEP_DELAY);
        return;
    }
    Game* game = GAME.Get();
    if (!_winActivation && game && game->state() == Game::States::Playing) {
        // The last step stays cleared during the delay, so without this flag each update would
        // schedule another win.
        _winActivation = true;
        Invoke("LevelWin", STEP_DELAY);
    }
}

void Steps::NextStep() {
    _step = engine::Ref<Step>(StepAt(_actualStep));
    Step* step = _step.Get();
    Player* player = PLAYER.Get();
    if (step && player) {
        engine::Transform* stand = step->transform()->GetChild(0);
        const glm::vec3 to = stand ? stand->position() : step->transform()->position();
        // The callbacks run later, when this component may be gone, so they hold a reference
        // instead of a bare pointer.
        const engine::Ref<Steps> self(this);
        auto wake = [self] {
            if (Steps* s = self.Get()) WakeMonsters(s->step());
        };
        if (access::ReduceMotion()) {
            // No arc and no camera swoop: the player is moved while the screen is dark.
            const engine::Ref<Player> playerRef(player);
            auto move = [playerRef, to] {
                if (Player* p = playerRef.Get()) p->transform()->SetPosition(to);
            };
            if (StepFade* fade = StepFade::instance.Get()) {
                fade->Cover(move, wake);
            } else {
                // With no veil in the scene the move is immediate, and the monsters must still be
                // woken.
                move();
                wake();
            }
        } else {
            engine::Tweens::Jump(player->transform(), to, step->jumpPower, 1, step->jumpDuration)
                .OnComplete(wake);
        }
    }
    // Runs as the move starts, not at the landing, and even when there is no step or player.
    if (Game* game = GAME.Get())
        if (Map* map = game->map()) map->RetrieveAllMonsters();
}

void Steps::LevelWin() {
    if (Game* game = GAME.Get()) game->SetState(Game::States::Win);
    if (MVManager* mv = MVMANAGER.Get(); mv && mv->soundManager)
        mv->soundManager->PlayEffect("Win", 1.f, "", 0.03f);
}

}  // namespace game
