/*
 * Presents a trade and turns the answer into game state changes. Display stores the action to run
 * on acceptance, ShowOffer fills in the two sides, and the button handlers set in Start either run
 * that action or move on through NextLevel.
 */
#include "game/core/MenuExchange.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/MenuHome.h"
#include "game/core/ResourcesManager.h"
#include "game/core/ScreenActions.h"
#include "game/monsters/Monster.h"
#include "game/monsters/MonsterForm.h"

namespace game {

void MenuExchange::Fields(engine::FieldVisitor& v) {
    v("bExchange", bExchange);
    v("bNo", bNo);
    v("iWanted", iWanted);
    v("iGiven", iGiven);
    v("tWantedName", tWantedName);
    v("tWantedForm", tWantedForm);
    v("tGivenName", tGivenName);
    v("tGivenForm", tGivenForm);
}

void MenuExchange::Start() {
    OnClick(bExchange, this, [this] {
        // The swap runs before play starts. The action may be empty, in which case accepting just
        // starts play.
        if (_onExchange) _onExchange();
        GoTo(Game::States::Playing);
        Hide();
    });
    OnClick(bNo, this, [this] {
        GoTo(Game::States::Playing);
        NextLevel();
    });
}

void MenuExchange::Display(std::function<void()> onExchange) {
    // Home is hidden first because the offer takes its place.
    if (Game* g = GAME.Get())
        if (MenuHome* home = g->menuHome.Get()) home->Hide();
    AMenu::Display();
    _onExchange = std::move(onExchange);
}

void MenuExchange::ShowOffer(const Monster* wanted, const Monster* given) {
    auto show = [](const engine::Ref<engine::Image>& portrait,
                   const engine::Ref<engine::Text>& name, const engine::Ref<engine::Text>& form,
                   const Monster* m) {
        // With no monster the portrait keeps its sprite, while the name and form become empty.
        if (engine::Image* i = portrait.Get(); i && m)
            i->sprite = m->monsterCustomization.spriteMonster;
        if (engine::Text* t = name.Get()) t->text = m ? m->gameObject()->name : std::string();
        if (engine::Text* t = form.Get()) t->text = m ? MonsterForm::Of(*m).Name() : std::string();
    };
    show(iWanted, tWantedName, tWantedForm, wanted);
    show(iGiven, tGivenName, tGivenForm, given);
}

void MenuExchange::NextLevel() {
    // The remembered map is cleared and the level raised before going home, so the home state
    // starts from the new level.
    if (ResourcesManager* res = RESOURCESMANAGER.Get()) res->SetMapLast(nullptr);
    if (DataManager* data = DATAMANAGER.Get()) data->NextLevel();
    GoTo(Game::States::Home);
}

}  // namespace game
