/*
 * Asks the preferences store for its not-saved reason at Start and on each update until there is
 * one, then keeps it in the message, which ends the asking.
 */
#include "game/core/SaveWarning.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"

namespace game {

void SaveWarning::Fields(engine::FieldVisitor& v) {
    v("banner", banner);
    v("label", label);
}

void SaveWarning::Start() {
    Refresh();
}

void SaveWarning::Update() {
    // Saving can stop in the middle of a run (the first refused write), never start again.
    if (_message.empty()) Refresh();
}

bool SaveWarning::shown() const {
    const engine::GameObject* b = banner.Get();
    return b && b->activeSelf();
}

void SaveWarning::Refresh() {
    const std::string& reason = engine::Services::Prefs().notSavedReason();
    // The banner is switched only when its state differs from the wanted one; with no reason, a
    // banner that starts out active is hidden here.
    if (engine::GameObject* b = banner.Get(); b && b->activeSelf() != !reason.empty())
        b->SetActive(!reason.empty());
    if (reason.empty()) return;
    _message = PREFIX + reason;
    if (engine::Text* text = label.Get())
        text->text = std::string("Progress cannot be saved:\n") + reason;
    spdlog::warn("{}", _message);
}

}  // namespace game
