/*
 * Holds the player's team as a list with one entry per slot, where null is an empty slot, and
 * keeps the row of slot buttons in step with it. The list is read from the stored ids at start,
 * each id being looked up in the catalogue, and is written back as ids when a slot is set or
 * added. Buttons refer to slots by BtID, not by their place in the row. Events from monsters on
 * the map are translated to a slot index before they touch the team or its buttons.
 */
#include "game/player/MonsterInventory.h"

#include <string>

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/MvArrayExtensions.h"
#include "game/core/ResourcesManager.h"
#include "game/framework/Access.h"
#include "game/framework/MVDataManager.h"
#include "game/monsters/Monster.h"
#include "game/player/BtCaptureCube.h"

namespace game {

void MonsterInventory::Fields(engine::FieldVisitor& v) {
    v("tButtons", tButtons);
    v("pfBtCapture", pfBtCapture);
    v("pfBUnlockSlot", pfBUnlockSlot);
}

void MonsterInventory::Awake() {
    AMenu::Awake();
    Monster::onTeamMonsterKnockedOut().AddListener(
        this, [this](Monster* m) { OnTeamMonsterKnockedOut(m); });
    Monster::onTeamMonsterEvolved().AddListener(
        this, [this](Monster* old, Monster* grown) { OnTeamMonsterEvolved(old, grown); });
    MVDataManager::onAccessChanged().AddListener(this, [this] { ApplyHandedness(); });
    // The team must be loaded before the panel is built, because the number of slots decides which
    // buttons are removed or added.
    LoadMonsterTeam();
    InitPanel();
    ApplyHandedness();
}

void MonsterInventory::ApplyHandedness() {
    engine::Transform* row = tButtons.Get();
    // Reverses only the layout; the children keep their order and ids, so code that counts or
    // walks the buttons is unaffected.
    if (auto* layout =
            row ? row->gameObject()->GetComponent<engine::HorizontalLayoutGroup>() : nullptr)
        layout->reverseArrangement = access::LeftHanded();
}

void MonsterInventory::OnApplicationQuit() {
    AMenu::OnApplicationQuit();
    // Writes only when the team differs from what was last loaded or saved, so a quit without
    // changes leaves the stored data alone.
    if (TeamIds() != _storedIds) SaveMonsterTeam();
}

void MonsterInventory::OnDestroyNotQuitting() {
    // These events are static and outlive the panel; a listener left behind would call into a
    // destroyed object.
    Monster::onTeamMonsterKnockedOut().RemoveListeners(this);
    Monster::onTeamMonsterEvolved().RemoveListeners(this);
    MVDataManager::onAccessChanged().RemoveListeners(this);
    AMenu::OnDestroyNotQuitting();
}

Monster* MonsterInventory::SlotMonster(int index) const {
    // Out-of-range indexes, including the -1 that the searches return, read as an empty slot.
    if (index < 0 || index >= slotCount()) return nullptr;
    return _monstersTeam[static_cast<size_t>(index)].Get();
}

void MonsterInventory::LoadMonsterTeam() {
    _monstersTeam.clear();
    DataManager* data = DATAMANAGER.Get();
    ResourcesManager* res = RESOURCESMANAGER.Get();
    // Without a data manager the team is NB_MAX_MONSTERS empty slots.
    std::vector<int> ids = data ? data->GetMonsters() : std::vector<int>(NB_MAX_MONSTERS, ID_NONE);
    // An id the catalogue does not have is an empty slot, not another monster.
    if (data && res) ids = data->EmptyUnknownSlots(std::move(ids), res->GetNbMonsters());
    // Without a catalogue every slot is empty, but the number of slots is kept.
    for (int id : ids)
        _monstersTeam.emplace_back(id == ID_NONE || !res ? nullptr : res->GetMonster(id));
    // Taken from the loaded team, not from the ids read. If the catalogue was absent, both sides
    // of the check on quit are all empty, and the stored team is not overwritten there.
    _storedIds = TeamIds();
}

std::vector<int> MonsterInventory::TeamIds() const {
    std::vector<int> ids;
    ids.reserve(_monstersTeam.size());
    for (const auto& m : _monstersTeam) ids.push_back(m ? m->monsterId : ID_NONE);
    return ids;
}

void MonsterInventory::SaveMonsterTeam() {
    _storedIds = TeamIds();
    if (DataManager* data = DATAMANAGER.Get()) data->SetMonsters(_storedIds);
}

engine::Button* MonsterInventory::AddButton(engine::GameObject* pf, engine::Transform* parent) {
    if (!pf || !parent) return nullptr;
    engine::GameObject* made = engine::Instantiate(pf, parent);
    return made ? made->GetComponent<engine::Button>() : nullptr;
}

void MonsterInventory::InitPanel() {
    engine::Transform* parent = tButtons.Get();
    if (!parent) {
        spdlog::error("{}: the team panel has no tButtons", gameObject()->name);
        return;
    }
    // Slot buttons placed in the scene stand for the slots of a new player; a stored team with
    // fewer slots (an old or hand-made save) has no slot for the extra ones, so they go.
    std::vector<engine::GameObject*> extra;
    // Collected first and destroyed afterwards, since destroying a button changes the list of
    // children being walked.
    for (engine::Transform* child : parent->children())
        if (auto* bt = child->gameObject()->GetComponent<BtCaptureCube>();
            bt && bt->BtID >= slotCount())
            extra.push_back(child->gameObject());
    for (engine::GameObject* o : extra) scene()->DestroyImmediate(o);
    // Counts the children left as slots 0 and up: with 3 scene buttons and a team of 5, slots 3
    // and 4 get new ones. The unlock button is added after this loop, otherwise it would be
    // counted as a slot.
    for (int i = parent->childCount(); i < slotCount(); ++i) AddCaptureButton(i, 0);
    _btUnlockSlot = engine::Ref<engine::Button>(AddButton(pfBUnlockSlot.Get(), parent));
    if (engine::Button* b = _btUnlockSlot.Get()) b->gameObject()->name = UNLOCK_BUTTON_NAME;
}

BtCaptureCube* MonsterInventory::AddCaptureButton(int id, int lvlUnlock) {
    engine::Button* button = AddButton(pfBtCapture.Get(), tButtons.Get());
    BtCaptureCube* bt = button ? button->GetComponent<BtCaptureCube>() : nullptr;
    // The template may carry its Button on the root and the slot component deeper down.
    if (!bt && button) bt = button->gameObject()->GetComponentInChildren<BtCaptureCube>(true);
    if (!bt) {
        spdlog::error("{}: the slot button template has no BtCaptureCube", gameObject()->name);
        return nullptr;
    }
    // Named after the slot, so a script or a test can tap a given slot.
    bt->gameObject()->name = "bSlot" + std::to_string(id);
    bt->BtID = id;
    bt->levelUnlock = lvlUnlock;
    bt->SetUnlock(true);
    if (engine::GameObject* banner = bt->bannerUnlock.Get()) banner->SetActive(false);
    bt->Reset();
    return bt;
}

void MonsterInventory::SetSlot(int index, Monster* monster) {
    if (index < 0 || index >= slotCount()) {
        spdlog::error("{}: there is no team slot {} (the team has {})", gameObject()->name, index,
                      slotCount());
        return;
    }
    // The slot is saved at once, so each change reaches the data manager without waiting for the
    // quit.
    _monstersTeam[static_cast<size_t>(index)] = engine::Ref<Monster>(monster);
    SaveMonsterTeam();
}

// Adds one slot at the end, holding catalogue monster `id`, or empty for -1. The list grows first,
// because the new button's id is the last index: a team of 4 becomes 5 and the button gets id 4.
void MonsterInventory::UnlockSlot(int id) {
    if (slotCount() >= DataManager::MAX_TEAM_SLOTS) {
        spdlog::warn("{}: the team holds its {} slots at most; no slot is added",
                     gameObject()->name, DataManager::MAX_TEAM_SLOTS);
        return;
    }
    ResourcesManager* res = RESOURCESMANAGER.Get();
    _monstersTeam.emplace_back(id == -1 || !res ? nullptr : res->GetMonster(id));
    // The map keeps its allies by the same slot index (see SlotOfAlly), so its list has to grow
    // together with the team.
    if (Game* game = GAME.Get(); game && game->map()) game->map()->GrowAllyTeam();
    // The unlock button is removed and made again after the new slot's button, which keeps it last
    // in the row.
    if (engine::Button* old = _btUnlockSlot.Get()) scene()->DestroyImmediate(old->gameObject());
    _btUnlockSlot.Reset();
    AddCaptureButton(slotCount() - 1, 0);
    _btUnlockSlot = engine::Ref<engine::Button>(AddButton(pfBUnlockSlot.Get(), tButtons.Get()));
    if (engine::Button* b = _btUnlockSlot.Get()) b->gameObject()->name = UNLOCK_BUTTON_NAME;
    SaveMonsterTeam();
    // The new slot and the unlock button stay in sight when the row has to scroll.
    if (engine::Transform* t = tButtons.Get())
        if (auto* scroll = t->gameObject()->GetComponentInParent<engine::ScrollRect>())
            scroll->ScrollToEnd();
}

void MonsterInventory::ResetPanel() {
    SaveMonsterTeam();
    for (BtCaptureCube* bt : SlotButtons()) bt->Reset();
}

std::vector<BtCaptureCube*> MonsterInventory::SlotButtons() const {
    return gameObject()->GetComponentsInChildren<BtCaptureCube>();
}

engine::Button* MonsterInventory::unlockButton() const {
    return _btUnlockSlot.Get();
}

void MonsterInventory::SelectFirstButtonAvailable() {
    // Takes the first button in the row whose monster is not knocked out and triggers it alone. An
    // empty slot qualifies too unless its button is marked; if all are marked, nothing happens.
    for (BtCaptureCube* bt : SlotButtons())
        if (!bt->isMonsterKo()) {
            bt->MonsterAction();
            return;
        }
}

bool MonsterInventory::IsAnySlotEmpty() const {
    for (const auto& m : _monstersTeam)
        if (!m) return true;
    return false;
}

int MonsterInventory::FirstFreeSlot() const {
    int first = -1;
    // Looks for the lowest BtID, not the first button met: if 3 comes before 1 and both are free,
    // the result is 1. A slot whose button is still locked does not count, and -1 means none is
    // free.
    for (const BtCaptureCube* bt : SlotButtons())
        if (bt->isUnlock() && !SlotMonster(bt->BtID) && (first < 0 || bt->BtID < first))
            first = bt->BtID;
    return first;
}

// The slot to open with: none (-1) for a trade, the first free one in a safari, which can also be
// -1, and slot 0 otherwise or without a map.
int MonsterInventory::OpeningSlot(const Map* map) const {
    if (map && map->IsTrade()) return -1;
    if (map && map->IsSafari()) return FirstFreeSlot();
    return 0;
}

bool MonsterInventory::IsAnyMonsterEvolved() const {
    // A monster counts as evolved when it has a previous evolution.
    for (const auto& m : _monstersTeam)
        if (m && m->evolutions.previousEvolution.Get()) return true;
    return false;
}

Monster* MonsterInventory::SelectRandomMonsterInInventory() const {
    std::vector<Monster*> slots;
    // A copy is reordered, so the team's own slots stay where they are. Empty slots are passed
    // over, and an empty team gives null.
    for (const auto& m : _monstersTeam) slots.push_back(m.Get());
    MvArrayExtensions::RandomSelf(slots);
    for (Monster* m : slots)
        if (m) return m;
    return nullptr;
}

int MonsterInventory::GetMonsterInventoryIndex(const Monster* m) const {
    if (!m) return -1;
    // Compares ids, not pointers, because a monster on the map is a different object from the
    // catalogue entry in the slot. When several slots hold the same id, the first one is returned.
    for (int i = 0; i < slotCount(); ++i)
        if (const Monster* slot = SlotMonster(i); slot && slot->monsterId == m->monsterId) return i;
    return -1;
}

int MonsterInventory::SlotOfAlly(const Monster* m) const {
    Game* game = GAME.Get();
    // The map's ally list is tried first, by object, since its position is the slot. If slots 0
    // and 2 both hold id 7 and the ally from slot 2 is given, this finds 2, where a search by id
    // would say 0. The search by id serves monsters that are not in that list.
    if (const Map* map = game ? game->map() : nullptr; map && m)
        for (size_t i = 0; i < map->myMonsters().size(); ++i)
            if (map->myMonsters()[i].Get() == m) return static_cast<int>(i);
    return GetMonsterInventoryIndex(m);
}

void MonsterInventory::OnTeamMonsterKnockedOut(Monster* monster) {
    const int index = SlotOfAlly(monster);
    for (BtCaptureCube* bt : SlotButtons())
        if (bt->BtID == index) bt->SetMonsterKo(true);
}

void MonsterInventory::OnTeamMonsterEvolved(Monster* old, Monster* grown) {
    const int index = GetMonsterInventoryIndex(old);
    ResourcesManager* res = RESOURCESMANAGER.Get();
    if (index < 0 || !grown || !res) return;
    // Stores the catalogue's entry for the evolved id, not `grown` itself, so the slot does not
    // depend on the lifetime of the object passed in; SetSlot also saves it.
    SetSlot(index, res->GetMonster(grown->monsterId));
}

}  // namespace game
