#include "game/core/MenuGame.h"

#include "engine/assets/FieldVisitor.h"
#include "game/core/ScreenActions.h"

namespace game {

void MenuGame::Fields(engine::FieldVisitor& v) {
    v("bBack", bBack);
    v("timeBanner", timeBanner);
    v("trainerBanner", trainerBanner);
}

void MenuGame::Start() {
    OnClick(bBack, this, [] { GoTo(Game::States::Home); });
}

}  // namespace game
