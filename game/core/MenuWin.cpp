#include "game/core/MenuWin.h"

#include "engine/assets/FieldVisitor.h"
#include "game/core/ScreenActions.h"

namespace game {

void MenuWin::Fields(engine::FieldVisitor& v) {
    v("bNext", bNext);
}

void MenuWin::Start() {
    OnClick(bNext, this, [] { GoTo(Game::States::Home); });
}

}  // namespace game
