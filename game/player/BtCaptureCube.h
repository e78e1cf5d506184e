// BtCaptureCube: the button of one team slot in the team panel. During play a tap puts the
// slot's capture cube into the character's hand: loaded with the slot's monster, empty (ready to
// capture), or, while the slot's monster fights on the map, ready to call it back. At home a tap
// on a monster that can evolve opens the evolution screen. The button shows what the slot holds
// (a plain cube, a cube tinted with the monster's colour, a golden cube for an evolved form, the
// portrait while the monster is on the map), a knocked-out mark, the lock banner "LEVEL n" while
// the stored level is below `levelUnlock`, and a delete button (the red X) that releases the
// slot's monster for good. The release asks first: a tap arms the X (it reads "Release?"), a
// second tap on it releases; a tap anywhere else, leaving the screen or RELEASE_ASK_TIME seconds
// without the second tap put it back to its X.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "game/core/Game.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Button;
class Image;
class Outline;
}  // namespace engine

namespace game {

class Monster;
class MonsterInventory;

class BtCaptureCube : public MVBehaviour {
public:
    static constexpr engine::Color DISABLED_COLOR{0.5f, 0.5f, 0.5f, 1.f};
    static constexpr float RELEASE_ASK_TIME = 3.f;  // real seconds the "Release?" waits
    static constexpr const char* RELEASE_ASK = "Release?";

    int BtID = 0;
    int levelUnlock = 0;
    engine::Ref<engine::Button> bAction;
    engine::Ref<engine::Button> bDel;
    engine::Ref<engine::Image> captureCubeImg;
    engine::Ref<engine::Image> captureCubeTop;
    engine::Ref<engine::Image> goldenCaptureCube;
    engine::Ref<engine::Image> iMonsterSprite;
    engine::Ref<engine::Image> koSprite;
    engine::Ref<engine::GameObject> bannerUnlock;
    engine::Ref<engine::GameObject> bannerEvolve;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroyNotQuitting() override;

    // The slot's monster was knocked out in this map, or is in its death shrink on the field:
    // either way the slot is not handed out.
    bool isMonsterKo() const { return _isMonsterKo || IsSlotMonsterDying(); }
    void SetMonsterKo(bool ko) { _isMonsterKo = ko; }
    bool isUnlock() const { return _isUnlock; }
    void SetUnlock(bool unlock) { _isUnlock = unlock; }

    void OnStateChanged(Game::States newState);
    void Reset();
    void Action();
    void MonsterAction();
    void EvolutionAction();
    void EnableBAction(bool enable);
    void DisplayIcon(engine::Image* img);
    void ResetDelButton();
    void UpdateButtonUI();
    // The red X was tapped once and waits for the second tap.
    bool releaseArmed() const { return _releaseArmed; }
    void DisarmRelease();

    // The selection highlight is on (the last slot chosen).
    bool selected() const;
    // Which look the slot shows: "cube" (empty slot), "tinted" (a monster's cube), "golden" (an
    // evolved form), "portrait" (the monster is on the map).
    std::string IconName() const;

private:
    // Shows `img` alone of the three cube icons, and the tinted top over it when `top`.
    void ShowIcon(engine::Image* img, bool top);
    MonsterInventory* inventory() const;
    Monster* SlotMonster() const;
    // The slot's ally on the map is no longer alive but not gone yet (its 0.2 s death shrink).
    bool IsSlotMonsterDying() const;

    mutable engine::Ref<MonsterInventory> _inventory;
    engine::Ref<engine::Image> _iBackGround;
    engine::Ref<engine::Outline> _outline;
    bool _isMonsterKo = false;
    bool _isUnlock = false;
    void OnReleaseTap();
    void DisarmOthers();
    // Puts the X's label and width for the armed or plain look.
    void ShowRelease(bool armed);
    bool _releaseArmed = false;
    double _armedAt = 0.;  // unscaled time of the arming tap
    std::string _plainLabel;
    float _plainWidth = 0.f;
    int _plainFont = 0;
};

}  // namespace game
