// MonsterInventory: the player's team and its on-screen panel. The team is an ordered list of
// slots, each empty or holding a monster template of the catalogue (never a monster on the
// field); the panel shows one slot button per slot under `tButtons`, followed by the unlock
// button that adds a slot. The list is loaded from the store when the panel is created and
// stored again with every change (a capture, an emptied slot, a new slot, an evolution), each
// change one committed write, so a process killed at any moment comes back with the team the
// panel showed; it is stored at every new map (ResetPanel) as well. Slot indexes are shared with
// the capture cubes, the slot buttons and the map's list of allies.
//
// The panel's content lays the buttons out in a row that shrinks to fit the screen down to a
// size that still reads, and scrolls by a drag beyond that (see the scene); a slot added at the
// end scrolls the row to its end so the new button and the unlock button are in sight.
// Left-handed (access::LeftHanded), the row is laid out from the right: slot 0 rightmost.
#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "game/core/AMenu.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace game {

class BtCaptureCube;
class Map;
class Monster;

class MonsterInventory : public AMenu {
public:
    static constexpr int NB_MAX_MONSTERS = 5;
    static constexpr int ID_NONE = -1;
    // Buttons made by the panel are named bSlot<index> and this.
    static constexpr const char* UNLOCK_BUTTON_NAME = "bUnlockSlot";

    engine::Ref<engine::Transform> tButtons;
    engine::AssetRef<engine::GameObject> pfBtCapture;
    engine::AssetRef<engine::GameObject> pfBUnlockSlot;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    // A team changed behind the panel's back (through monstersTeam()) since it was last loaded
    // or stored is stored on quitting.
    void OnApplicationQuit() override;
    void OnDestroyNotQuitting() override;

    std::vector<engine::Ref<Monster>>& monstersTeam() { return _monstersTeam; }
    const std::vector<engine::Ref<Monster>>& monstersTeam() const { return _monstersTeam; }
    // The template in slot `index`; none for an empty slot or an index out of range.
    Monster* SlotMonster(int index) const;
    int slotCount() const { return static_cast<int>(_monstersTeam.size()); }

    // The slots as stored: monster ids, ID_NONE for an empty slot.
    std::vector<int> TeamIds() const;
    void LoadMonsterTeam();
    void SaveMonsterTeam();
    void InitPanel();
    BtCaptureCube* AddCaptureButton(int id, int lvlUnlock);
    // Slot `index` (a valid slot) holds `monster` (a catalogue template, or none to empty it);
    // the team is stored at once.
    void SetSlot(int index, Monster* monster);
    // Appends one slot (empty for -1, else the catalogue monster `id`) and its button, and
    // stores the team.
    void UnlockSlot(int id);
    void ResetPanel();
    void SelectFirstButtonAvailable();
    bool IsAnySlotEmpty() const;
    // The lowest open (not locked) slot without a monster, where a capture can land; -1 when
    // every open slot is taken.
    int FirstFreeSlot() const;
    // The slot whose cube comes to the hand when play starts on `map`: the first slot on a
    // level, the first free one on a safari (which is for capturing), none (-1) on a trade or
    // a safari with a full team.
    int OpeningSlot(const Map* map) const;
    bool IsAnyMonsterEvolved() const;
    Monster* SelectRandomMonsterInInventory() const;
    // Lowest slot holding a monster with the same monsterId; -1 when none.
    int GetMonsterInventoryIndex(const Monster* m) const;
    // The slot a team monster on the field was released from (two slots may hold the same
    // kind); for one the map does not list, the lowest slot of its kind.
    int SlotOfAlly(const Monster* m) const;
    // The slot buttons on active objects below the panel, in hierarchy order.
    std::vector<BtCaptureCube*> SlotButtons() const;
    engine::Button* unlockButton() const;
    // The row's direction after the stored handedness.
    void ApplyHandedness();

private:
    engine::Button* AddButton(engine::GameObject* pf, engine::Transform* parent);
    void OnTeamMonsterKnockedOut(Monster* monster);
    void OnTeamMonsterEvolved(Monster* old, Monster* grown);

    std::vector<engine::Ref<Monster>> _monstersTeam;
    std::vector<int> _storedIds;  // the team as last loaded or stored
    engine::Ref<engine::Button> _btUnlockSlot;
};

}  // namespace game
