/*
 * Drives one slot button by polling: each `Update` works out the look, and whether a tap counts,
 * from the game state, the player state, the map and the monster stored at `BtID`. Taps and state
 * changes run beside that: `Action` chooses between play and home, and `MonsterAction` asks the
 * character for a cube and prepares it in a callback. Buttons of one panel affect each other
 * through `inventory()`: choosing one darkens the other highlights and withdraws their release
 * questions. `Awake` caches the outline and background that later methods read through null
 * checks.
 */
#include "game/player/BtCaptureCube.h"

#include <string>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/EvolutionManager.h"
#include "game/core/Map.h"
#include "game/monsters/LegendaryMonster.h"
#include "game/monsters/Monster.h"
#include "game/player/CaptureCube.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {

// Runtime state such as `_isUnlock`, `_isMonsterKo` and the armed release stays out of the visited
// fields; `Reset`, the setters and the taps fill it in.
void BtCaptureCube::Fields(engine::FieldVisitor& v) {
    v("BtID", BtID);
    v("levelUnlock", levelUnlock);
    v("bAction", bAction);
    v("bDel", bDel);
    v("captureCubeImg", captureCubeImg);
    v("captureCubeTop", captureCubeTop);
    v("goldenCaptureCube", goldenCaptureCube);
    v("iMonsterSprite", iMonsterSprite);
    v("koSprite", koSprite);
    v("bannerUnlock", bannerUnlock);
    v("bannerEvolve", bannerEvolve);
}

void BtCaptureCube::Awake() {
    MVBehaviour::Awake();
    _iBackGround = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    _outline = engine::Ref<engine::Outline>(GetComponent<engine::Outline>());
    // Registered under `this`, the key `OnDestroyNotQuitting` uses to take the listener off again.
    // The lambda holds a bare pointer, so it must not outlive the button.
    if (Game* game = GAME.Get())
        game->onStateChange().AddListener(this, [this](Game::States s) { OnStateChanged(s); });
}

void BtCaptureCube::Start() {
    // The `true` lets the search reach a text that is inactive, so the label is written even while
    // the banner is hidden.
    if (engine::GameObject* banner = bannerUnlock.Get())
        if (auto* text = banner->GetComponentInChildren<engine::Text>(true))
            text->text = "LEVEL " + std::to_string(levelUnlock);
    if (engine::Button* b = bAction.Get()) b->onClick.AddListener(this, [this] { Action(); });
}

void BtCaptureCube::OnDestroyNotQuitting() {
    if (Game* game = GAME.Get()) game->onStateChange().RemoveListeners(this);
    MVBehaviour::OnDestroyNotQuitting();
}

void BtCaptureCube::Update() {
    UpdateButtonUI();
}

// Searches the parents first and falls back to the player's own inventory. A miss leaves the
// cached Ref empty, so the next call searches again instead of remembering the failure.
MonsterInventory* BtCaptureCube::inventory() const {
    // Asked several times a frame; the panel a button sits in does not change.
    if (MonsterInventory* panel = _inventory.Get()) return panel;
    MonsterInventory* panel = gameObject()->GetComponentInParent<MonsterInventory>();
    if (!panel) {
        Player* player = PLAYER.Get();
        panel = player ? player->monsterInventory.Get() : nullptr;
    }
    _inventory = engine::Ref<MonsterInventory>(panel);
    return panel;
}

// This is the monster stored in the slot, not the ally fighting on the map; the live one is found
// through the map's `myMonsters()` at the same index.
Monster* BtCaptureCube::SlotMonster() const {
    const MonsterInventory* panel = inventory();
    return panel ? panel->SlotMonster(BtID) : nullptr;
}

bool BtCaptureCube::IsSlotMonsterDying() const {
    Game* game = GAME.Get();
    const Map* map = game ? game->map() : nullptr;
    // The map's list can be shorter than the team, so a slot without an entry counts as not dying,
    // and so does a null entry.
    if (!map || BtID < 0 || BtID >= static_cast<int>(map->myMonsters().size())) return false;
    const Monster* ally = map->myMonsters()[static_cast<size_t>(BtID)].Get();
    return ally && !ally->isAlive();
}

bool BtCaptureCube::selected() const {
    const engine::Outline* o = _outline.Get();
    return o && o->enabled();
}

// Reads the look back from the active flags that `ShowIcon` sets. The order matters: the tinted
// top is also on over a golden cube, so "golden" has to be tested before "tinted".
std::string BtCaptureCube::IconName() const {
    auto shown = [](const engine::Ref<engine::Image>& i) {
        return i && i->gameObject()->activeSelf();
    };
    if (shown(iMonsterSprite)) return "portrait";
    if (shown(goldenCaptureCube)) return "golden";
    return shown(captureCubeTop) ? "tinted" : "cube";
}

void BtCaptureCube::OnStateChanged(Game::States newState) {
    // Runs for each state change, before the early return, so a pending question does not survive
    // into the next state.
    DisarmRelease();
    if (newState != Game::States::Playing) return;
    Game* game = GAME.Get();
    const Map* map = game ? game->map() : nullptr;
    // On a safari map the X keeps its visibility; on other maps, or with no map, it is hidden for
    // play.
    if (!(map && map->IsSafari()))
        if (engine::Button* del = bDel.Get()) del->gameObject()->SetActive(false);
    if (engine::GameObject* banner = bannerEvolve.Get()) banner->SetActive(false);
    // The opening slot is chosen without a tap. `MonsterAction` is called directly, so the
    // `interactable` test in `Action` does not apply here.
    if (const MonsterInventory* panel = inventory(); panel && BtID == panel->OpeningSlot(map))
        MonsterAction();
}

void BtCaptureCube::Reset() {
    ResetDelButton();
    const DataManager* data = DATAMANAGER.Get();
    // Without a data manager the level counts as 0, which locks each slot whose `levelUnlock` is
    // above 0. The comparison is strict: with `levelUnlock` 5, level 4 is locked and level 5 is
    // open.
    const int level = data ? data->GetLevel() : 0;
    const bool locked = level < levelUnlock;
    if (engine::GameObject* banner = bannerUnlock.Get()) banner->SetActive(locked);
    _isUnlock = !locked;
    EnableBAction(!locked);
    _isMonsterKo = false;
    // A new map starts with no slot chosen.
    if (engine::Outline* o = _outline.Get()) o->SetEnabled(false);
}

void BtCaptureCube::Action() {
    // Another choice on the panel: no X keeps asking.
    DisarmOthers();
    // Both disarms come before the `interactable` test, so reaching this method withdraws the
    // questions even when the slot itself cannot be used.
    DisarmRelease();
    const engine::Button* b = bAction.Get();
    if (!b || !b->interactable) return;
    Game* game = GAME.Get();
    if (!game) return;
    if (game->state() == Game::States::Playing) {
        MonsterAction();
    } else if (game->state() == Game::States::Home) {
        // At home, a slot that is empty or whose monster has no next form ignores the tap.
        const Monster* m = SlotMonster();
        if (m && m->evolutions.nextEvolution.Get()) EvolutionAction();
    }
}

void BtCaptureCube::MonsterAction() {
    Game* game = GAME.Get();
    Map* map = game ? game->map() : nullptr;
    Player* player = PLAYER.Get();
    Character* character = player ? player->character() : nullptr;
    if (!map || !character) return;
    // Its knock-out mark comes at the end of the shrink; until then the slot's template would
    // load a cube with the monster that is dying.
    if (IsSlotMonsterDying()) return;
    const int slot = BtID;
    std::function<void(AThrowable*)> callback;
    if (map->IsMonsterOnMap(slot)) {
        // The button is kept as a Ref, and the map and ally are looked up again when the callback
        // runs, because either may have changed since the tap.
        const engine::Ref<BtCaptureCube> self(this);
        callback = [self, slot](AThrowable* item) {
            Game* g = GAME.Get();
            Map* m = g ? g->map() : nullptr;
            auto* cube = dynamic_cast<CaptureCube*>(item);
            Monster* ally = m && slot < static_cast<int>(m->myMonsters().size())
                                ? m->myMonsters()[static_cast<size_t>(slot)].Get()
                                : nullptr;
            // A living ally is recalled into the new cube. If it has died or gone meanwhile, the
            // cube is thrown away and the panel picks another button.
            if (cube && ally && ally->hp > 0) {
                cube->RetrieveMonster(ally);
                return;
            }
            if (item) item->scene()->DestroyImmediate(item->gameObject());
            if (BtCaptureCube* bt = self.Get())
                if (MonsterInventory* panel = bt->inventory()) panel->SelectFirstButtonAvailable();
        };
    } else {
        // An empty slot gives a null monster here. `SetMonsterToSpawn` then leaves the cube
        // unloaded but still records the slot, which is where a capture will be stored.
        const engine::Ref<Monster> monster(SlotMonster());
        _isMonsterKo = false;
        callback = [monster, slot](AThrowable* item) {
            if (auto* cube = dynamic_cast<CaptureCube*>(item))
                cube->SetMonsterToSpawn(monster.Get(), slot);
        };
    }
    character->ChangeItem(character->pfCaptureCube.Get(), callback);
    // The highlight marks the last slot chosen: every other button of the panel goes dark, hidden
    // ones too, so none is still lit when it shows again.
    if (MonsterInventory* panel = inventory())
        for (BtCaptureCube* bt : panel->gameObject()->GetComponentsInChildren<BtCaptureCube>(true))
            if (engine::Outline* o = bt->_outline.Get()) o->SetEnabled(false);
    // Lit after the loop, because the loop darkens this button as well.
    if (engine::Outline* o = _outline.Get()) o->SetEnabled(true);
}

void BtCaptureCube::EvolutionAction() {
    Game* game = GAME.Get();
    const Monster* m = SlotMonster();
    if (EvolutionManager* evolution = game ? game->evolutionManager.Get() : nullptr; evolution && m)
        evolution->DisplayEvolution(m->monsterId, BtID);
}

// Tints the background and the plain cube only; the golden cube and the portrait keep their
// colours. `UpdateButtonUI` calls this each frame, so a value set from elsewhere lasts until the
// next update.
void BtCaptureCube::EnableBAction(bool enable) {
    if (engine::Button* b = bAction.Get()) b->interactable = enable;
    const engine::Color c = enable ? engine::Color::White() : DISABLED_COLOR;
    if (engine::Image* bg = _iBackGround.Get()) bg->color = c;
    if (engine::Image* img = captureCubeImg.Get()) img->color = c;
}

// The tinted top goes with the plain and golden cubes, but would cover the portrait, so it is off
// for that one.
void BtCaptureCube::DisplayIcon(engine::Image* img) {
    ShowIcon(img, img != iMonsterSprite.Get());
}

// A null `img` matches none of the three and hides them all.
void BtCaptureCube::ShowIcon(engine::Image* img, bool top) {
    for (engine::Image* icon :
         {captureCubeImg.Get(), goldenCaptureCube.Get(), iMonsterSprite.Get()})
        if (icon) icon->gameObject()->SetActive(icon == img);
    if (engine::Image* t = captureCubeTop.Get()) t->gameObject()->SetActive(top);
}

void BtCaptureCube::ResetDelButton() {
    engine::Button* del = bDel.Get();
    if (!del) return;
    // Cleared first so that repeated resets do not stack listeners, which would make one tap count
    // as two and release at once. Empty slots and legendary monsters get no new listener.
    del->onClick.RemoveAllListeners();
    const Monster* m = SlotMonster();
    if (!m || dynamic_cast<const LegendaryMonster*>(m)) return;
    del->gameObject()->SetActive(true);
    DisarmRelease();
    del->onClick.AddListener(this, [this] { OnReleaseTap(); });
}

void BtCaptureCube::OnReleaseTap() {
    if (!_releaseArmed) {
        // A monster is gone for good once released: the first tap only asks, and only one X
        // asks at a time.
        DisarmOthers();
        _releaseArmed = true;
        _armedAt = time().unscaledTime;
        ShowRelease(true);
        return;
    }
    // Disarmed before hiding, so the X has its plain label and width when it is shown again.
    DisarmRelease();
    if (engine::Button* d = bDel.Get()) d->gameObject()->SetActive(false);
    if (engine::GameObject* banner = bannerEvolve.Get()) banner->SetActive(false);
    if (MonsterInventory* panel = inventory(); panel && BtID >= 0 && BtID < panel->slotCount())
        panel->SetSlot(BtID, nullptr);
}

void BtCaptureCube::DisarmOthers() {
    if (MonsterInventory* panel = inventory())
        for (BtCaptureCube* bt : panel->SlotButtons())
            if (bt != this) bt->DisarmRelease();
}

void BtCaptureCube::DisarmRelease() {
    // With no question pending and no label saved there is nothing to restore. Once a label has
    // been saved, a repeated call just writes the same plain look.
    if (!_releaseArmed && _plainLabel.empty()) return;
    _releaseArmed = false;
    ShowRelease(false);
}

void BtCaptureCube::ShowRelease(bool armed) {
    engine::Button* del = bDel.Get();
    if (!del) return;
    auto* label = del->gameObject()->GetComponentInChildren<engine::Text>(true);
    auto* rect = del->GetComponent<engine::RectTransform>();
    // The plain look is saved on the first arming only; a later save could take the question's
    // text for the original.
    if (armed && _plainLabel.empty()) {
        if (label) {
            _plainLabel = label->text;
            _plainFont = label->fontSize;
        }
        if (rect) _plainWidth = rect->sizeDelta.x;
    }
    if (label && !_plainLabel.empty()) {
        label->text = armed ? RELEASE_ASK : _plainLabel;
        label->fontSize = armed ? _plainFont * 3 / 4 : _plainFont;
    }
    // The question is wider than the X: the button grows to the left, into its own slot, its
    // right edge kept where the X stood.
    if (rect && _plainWidth > 0.f) {
        // Half the growth is taken off x, which holds the right edge for a centred pivot: width 40
        // at x 100 ends at 120; armed, width 120 at x 60 also ends at 120. Calling again with the
        // same state moves nothing, as the difference is 0.
        const float width = armed ? _plainWidth * 3.f : _plainWidth;
        rect->anchoredPosition.x -= (width - rect->sizeDelta.x) * 0.5f;
        rect->sizeDelta.x = width;
    }
}

void BtCaptureCube::UpdateButtonUI() {
    Game* game = GAME.Get();
    if (!game) return;
    if (_releaseArmed) {
        // Anything but the second tap puts the X back: the time running out, the X gone from
        // the screen, or a finger put down anywhere else since the first tap.
        engine::Button* del = bDel.Get();
        const auto* rect = del ? del->GetComponent<engine::RectTransform>() : nullptr;
        bool elsewhere = !del || !del->gameObject()->activeInHierarchy() ||
                         time().unscaledTime - _armedAt > RELEASE_ASK_TIME;
        // Touches that began before arming are skipped, otherwise the arming tap itself could
        // cancel the question. A new touch inside the X is left for `OnReleaseTap`.
        for (int i = 0; i < engine::Input::touchCount() && !elsewhere; ++i)
            if (const auto touch = engine::Input::GetTouch(i);
                touch && touch->startTime > _armedAt &&
                !(rect && rect->screenRect().Contains(touch->startPosition)))
                elsewhere = true;
        if (elsewhere) DisarmRelease();
    }
    const Map* map = game->map();
    const Player* player = PLAYER.Get();
    const Monster* m = SlotMonster();
    const Player::States ps = player ? player->state() : Player::States::None;
    const bool home = game->state() == Game::States::Home;
    const bool readyState =
        ps == Player::States::None || ps == Player::States::Throw || ps == Player::States::Capture;
    // On a safari map filled slots are blocked while empty ones stay usable, so cubes there serve
    // for capturing.
    const bool safariBlocks = map && map->IsSafari() && m;
    const bool ko = isMonsterKo();
    EnableBAction(_isUnlock && !ko && (readyState || home) && !safariBlocks);

    if (engine::GameObject* banner = bannerEvolve.Get())
        banner->SetActive(home && m && m->evolutions.nextEvolution.Get());
    if (engine::Image* koImage = koSprite.Get()) koImage->gameObject()->SetActive(ko);

    if (!m) {
        // An empty slot shows the bare cube without its tinted top. The top is left off in one
        // go: shown and hidden again every frame it would wake and put to sleep its object,
        // and every lookup kept until something is switched on or off would start over.
        ShowIcon(captureCubeImg.Get(), false);
    } else if (map && map->IsMonsterOnMap(BtID)) {
        DisplayIcon(iMonsterSprite.Get());
        if (engine::Image* portrait = iMonsterSprite.Get()) {
            portrait->sprite = m->monsterCustomization.spriteMonster;
            portrait->color = engine::Color::White();
        }
    } else {
        // A monster with an earlier form counts as evolved and gets the golden cube; both cubes
        // carry the monster's colour on the top.
        DisplayIcon(m->evolutions.previousEvolution.Get() ? goldenCaptureCube.Get()
                                                          : captureCubeImg.Get());
        if (engine::Image* top = captureCubeTop.Get()) top->color = m->monsterCustomization.uiColor;
    }
}

}  // namespace game
