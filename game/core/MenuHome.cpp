/*
 * Starts play or opens the settings from the home screen, rechecks the safari unlocks each time
 * the screen is displayed, and polls the network service every frame.
 */
#include "game/core/MenuHome.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/core/ScreenActions.h"
#include "game/framework/FrameworkServices.h"
#include "game/framework/NoInternetManager.h"
#include "game/framework/SettingManager.h"
#include "game/levels/BSafari.h"

namespace game {

void MenuHome::Fields(engine::FieldVisitor& v) {
    v("bPlay", bPlay);
    v("bSetting", bSetting);
    v("tSafaris", tSafaris);
}

void MenuHome::Start() {
    OnClick(bPlay, this, [] { GoTo(Game::States::Playing); });
    OnClick(bSetting, this, [home = this] {
        if (auto* s = FindService<SettingManager>(*home)) s->Show();
    });
}

void MenuHome::Display() {
    AMenu::Display();
    engine::Transform* t = tSafaris.Get();
    if (!t) return;
    // Switched on before the lookup, so the unlock checks run on entries below an activated
    // parent.
    t->gameObject()->SetActive(true);
    for (BSafari* b : t->gameObject()->GetComponentsInChildren<BSafari>(false)) b->CheckUnlock();
}

void MenuHome::LateUpdate() {
    // Searches only while the reference is empty, so a service that appears late is still picked
    // up.
    if (!_network) _network = engine::Ref<NoInternetManager>(FindService<NoInternetManager>(*this));
    if (NoInternetManager* n = _network.Get()) n->CheckInternet();
}

}  // namespace game
