// MenuExchange: the trade offer, shown in place of the home screen on a trade level: the wanted
// team monster beside the given one, each with its portrait, its name and its form in its line
// of evolution (two forms of a line look much alike), and an accept and a refuse button. Accepting
// runs the offer's action (the swap on the map) and starts play; refusing starts play and skips the
// level at once, without a win screen.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class Monster;

class MenuExchange : public AMenu {
public:
    engine::Ref<engine::Button> bExchange;
    engine::Ref<engine::Button> bNo;
    engine::Ref<engine::Image> iWanted;  // what the player gives
    engine::Ref<engine::Image> iGiven;   // what the player gets
    engine::Ref<engine::Text> tWantedName;
    engine::Ref<engine::Text> tWantedForm;
    engine::Ref<engine::Text> tGivenName;
    engine::Ref<engine::Text> tGivenForm;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    // Hides the home screen, shows the offer, and keeps what accepting runs.
    void Display(std::function<void()> onExchange);
    using AMenu::Display;
    // Fills both sides of the offer from the two monster templates (either may be none).
    void ShowOffer(const Monster* wanted, const Monster* given);
    // Forgets the chosen map, raises the stored level by one and goes home.
    void NextLevel();

private:
    std::function<void()> _onExchange;
};

}  // namespace game
