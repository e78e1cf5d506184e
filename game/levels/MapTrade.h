// MapTrade: the map of a trade level (7, 12, 17, ...). It cannot be left through the in-game back
// button. At its start it hides the team panel, puts the trader picked for the level on its only
// step with its monster on display beside it, draws the wanted monster from the occupied team
// slots and shows the trade screen in place of the home screen. Accepted, the swap plays out on the
// map:
//   t = 0    the trader nods the trade through;
//   t = 0.5  the player's cube, loaded with the wanted monster, is thrown to tGivenMonster and
//            releases it there;
//   t = 2.5  the wanted slot holds the trader's monster (stored at once), a second cube calls the
//            trader's monster into itself, and the trader waves;
//   t = 5.5  the trader vanishes (and the monster handed over with it), its step is cleared and
//            the ordinary step rule wins the level 1.5 s later.
// A team without any monster cannot trade: the level is skipped and the next level's map built.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/Map.h"

namespace game {

class Monster;
class Trader;

class MapTrade : public Map {
public:
    // Seconds from accepting to the second cube, and from the second cube to the goodbyes.
    static constexpr float SECOND_CUBE_DELAY = 2.f;
    static constexpr float FAREWELL_DELAY = 3.f;

    engine::Ref<engine::Transform> tTrader;        // where the trader stands
    engine::Ref<engine::Transform> tMonster;       // parent of the trader's monster on display
    engine::Ref<engine::Transform> tGivenMonster;  // where the player's cube lands

    void Fields(engine::FieldVisitor& v) override;
    void CheckContent(std::vector<std::string>& errors) const override;
    void Start() override;
    // The player only chooses on the trade screen, then watches: nothing to leave.
    bool CanLeave() const override { return false; }

    // The accepted swap.
    void Exchange();

    Trader* trader() const;
    Monster* givenMonster() const;
    // The team's monster template the trader asks for; none when the team is empty.
    Monster* wantedMonster() const { return _wantedMonster.Get(); }
    // The monster id the trader gives; -1 without a trader.
    int givenId() const { return _givenId; }

private:
    engine::Ref<Trader> _trader;
    engine::Ref<Monster> _givenMonster;
    engine::Ref<Monster> _wantedMonster;
    int _givenId = -1;  // kept: the monster itself goes into the cube
};

}  // namespace game
