#include "game/core/MenuHome.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/core/DataManager.h"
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
    t->gameObject()->SetActive(true);
    CheckSafaris();
}

void MenuHome::CheckSafaris() {
    const DataManager* data = DATAMANAGER.Get();
    _checkedLevel = data ? data->GetLevel() : 0;
    if (engine::Transform* t = tSafaris.Get())
        for (BSafari* b : t->gameObject()->GetComponentsInChildren<BSafari>(false)) b->CheckUnlock();
}

void MenuHome::LateUpdate() {
    // The level may change while home shows (a skipped trade, a level set from outside): the
    // cards follow it. (A read of the level is answered from memory until it is written.)
    if (const DataManager* data = DATAMANAGER.Get(); data && data->GetLevel() != _checkedLevel)
        CheckSafaris();
    if (!_network) _network = engine::Ref<NoInternetManager>(FindService<NoInternetManager>(*this));
    if (NoInternetManager* n = _network.Get()) n->CheckInternet();
}

}  // namespace game
