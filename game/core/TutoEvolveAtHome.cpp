/*
 * Teaches evolving on the lose screen by pointing an arrow at a team slot. A change to the Lose
 * state asks IsDue, and if it holds, Show puts up the hint, stores the lesson as done, places the
 * arrow over the slot and starts its bob. The check has to come before Show, because storing the
 * flag makes IsDue false from then on. Any other state, or a loss with nothing due, goes to
 * HideHint, which also puts the arrow back at its resting height.
 */
#include "game/core/TutoEvolveAtHome.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DataManager.h"
#include "game/framework/Access.h"
#include "game/monsters/Monster.h"
#include "game/player/BtCaptureCube.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {
namespace {

// Looked up afresh on each call; none while there is no player or it has no inventory, which
// callers must test.
MonsterInventory* Team() {
    Player* player = MVBehaviour::PLAYER.Get();
    return player ? player->monsterInventory.Get() : nullptr;
}

}  // namespace

void TutoEvolveAtHome::Fields(engine::FieldVisitor& v) {
    v("hint", hint);
    v("tArrow", tArrow);
}

void TutoEvolveAtHome::Awake() {
    MVBehaviour::Awake();
    if (!hint) spdlog::error("{}: the evolve lesson has no hint to show", gameObject()->name);
    // The resting height is taken before the HideHint below, which writes it back to the arrow.
    if (engine::Transform* arrow = tArrow.Get()) _arrowY = arrow->localPosition.y;
    if (Game* game = GAME.Get())
        game->onStateChange().AddListener(this, [this](Game::States s) { OnStateChanged(s); });
    // Whoever evolves has found the banner: the lesson is over before it was needed.
    Monster::onTeamMonsterEvolved().AddListener(this, [](Monster*, Monster*) {
        // Stored even if the hint was never shown, so the next loss finds nothing due.
        if (DataManager* data = DATAMANAGER.Get()) data->SetEvolveLessonDone();
    });
    HideHint();
}

void TutoEvolveAtHome::OnDestroyNotQuitting() {
    if (Game* game = GAME.Get()) game->onStateChange().RemoveListeners(this);
    Monster::onTeamMonsterEvolved().RemoveListeners(this);
    HideHint();
    MVBehaviour::OnDestroyNotQuitting();
}

int TutoEvolveAtHome::EvolvableSlot() const {
    const MonsterInventory* team = Team();
    if (!team) return -1;
    // An empty slot is passed over, and the lowest slot wins: with next forms in slots 1 and 2,
    // the answer is 1.
    for (int i = 0; i < team->slotCount(); ++i)
        if (const Monster* m = team->SlotMonster(i); m && m->evolutions.nextEvolution.Get())
            return i;
    return -1;
}

bool TutoEvolveAtHome::IsDue() const {
    const Game* game = GAME.Get();
    const DataManager* data = DATAMANAGER.Get();
    const MonsterInventory* team = Team();
    if (!game || !data || !team || game->state() != Game::States::Lose) return false;
    return !data->IsEvolveLessonDone() && !team->IsAnyMonsterEvolved() && EvolvableSlot() >= 0;
}

bool TutoEvolveAtHome::shown() const {
    const engine::GameObject* h = hint.Get();
    return h && h->activeInHierarchy();
}

void TutoEvolveAtHome::OnStateChanged(Game::States state) {
    // A second Lose event while the hint is up would hide it, as the lesson is already stored as
    // done.
    if (state == Game::States::Lose && IsDue())
        Show();
    else
        HideHint();
}

void TutoEvolveAtHome::Show() {
    engine::GameObject* h = hint.Get();
    if (!h) return;
    h->SetActive(true);
    // Seen once is seen: a later loss, in this run or the next, goes without it.
    if (DataManager* data = DATAMANAGER.Get()) data->SetEvolveLessonDone();
    PointAt(EvolvableSlot());
    engine::Transform* arrow = tArrow.Get();
    // With reduced motion the arrow is still placed over the slot but stands at the resting height
    // HideHint left it at.
    if (!arrow || access::ReduceMotion()) return;
    engine::Tweens::Kill(arrow);
    arrow->localPosition.y = _arrowY;
    engine::Tweens::MoveLocalY(arrow, _arrowY + BOB, BOB_TIME)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// Sets only the arrow's x, leaving y to the bob. When no button matches the slot, the arrow keeps
// its place.
void TutoEvolveAtHome::PointAt(int slot) {
    engine::Transform* arrow = tArrow.Get();
    auto* box = arrow ? arrow->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    const MonsterInventory* team = Team();
    if (!box || !team) return;
    for (const BtCaptureCube* button : team->SlotButtons()) {
        const auto* target = button->gameObject()->GetComponent<engine::RectTransform>();
        // Matched by the button's own BtID, not by its position in the list.
        if (button->BtID != slot || !target) continue;
        // Screen pixels to the arrow's own offsets: the slot's middle less the arrow's anchor,
        // in the units of the box the arrow is laid out in.
        const engine::RectTransform::Placement area =
            engine::RectTransform::PlacementOf(*arrow->parent()->gameObject());
        // For example, an area starting at pixel 100 and 800 wide with an anchor of 0.5 gives 500.
        // A slot from 620, 160 wide, has its middle at 700; at 2 pixels a unit the arrow's x is
        // (700 - 500) / 2 = 100.
        const float anchorX = area.rect.min.x + box->anchorMin.x * area.rect.size.x;
        const engine::Rect slotBox = target->screenRect();
        // A unit of zero would divide by zero, so the arrow then keeps its x.
        if (area.unit.x > 0.f)
            box->anchoredPosition.x =
                (slotBox.min.x + slotBox.size.x * 0.5f - anchorX) / area.unit.x;
        return;
    }
}

void TutoEvolveAtHome::HideHint() {
    if (engine::Transform* arrow = tArrow.Get()) {
        engine::Tweens::Kill(arrow);
        arrow->localPosition.y = _arrowY;
    }
    if (engine::GameObject* h = hint.Get()) h->SetActive(false);
}

}  // namespace game
