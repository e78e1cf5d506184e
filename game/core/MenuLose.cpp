/*
 * Swaps the retry button for the revenge offer and back, and sends retry to Home.
 */
#include "game/core/MenuLose.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/core/ScreenActions.h"

namespace game {

void MenuLose::Fields(engine::FieldVisitor& v) {
    v("bRetry", bRetry);
    v("menuRevenge", menuRevenge);
}

void MenuLose::Start() {
    OnClick(bRetry, this, [] { GoTo(Game::States::Home); });
}

void MenuLose::Hide() {
    AMenu::Hide();
    // Undoes DisplayMenuRevenge, so the next lose screen opens with its retry button again.
    if (engine::Button* b = bRetry.Get()) b->gameObject()->SetActive(true);
    if (MenuRevenge* r = menuRevenge.Get()) r->Hide();
}

void MenuLose::DisplayMenuRevenge() {
    if (engine::Button* b = bRetry.Get()) b->gameObject()->SetActive(false);
    if (MenuRevenge* r = menuRevenge.Get()) r->Display();
}

}  // namespace game
