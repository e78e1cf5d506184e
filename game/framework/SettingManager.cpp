/*
 * Drives the settings overlay: its buttons change the stored options, and the overlay is then
 * painted again from the store. Awake decides which rows the product has, and Start relies on that
 * to close up an empty panel and connect the remaining buttons. Each option press goes the same
 * way: change the value through Data(), tell the service concerned if there is one, then
 * UpdateIHM. Two quick presses on the version open a diagnostics panel, which Update keeps current
 * until it is pressed.
 */
#include "game/framework/SettingManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Services.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/FrameworkServices.h"
#include "game/framework/MVConfig.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/VibrationManager.h"

#ifndef CUBETAMER_VERSION
#error "the game library is built with CUBETAMER_VERSION (the project version)"
#endif
#ifndef CUBETAMER_BUILD_TYPE
#define CUBETAMER_BUILD_TYPE ""
#endif

namespace game {
namespace {

void SetShown(engine::Button* button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

// Reads the button's own active flag, not its parents', so a hidden panel around it does not
// change the answer.
bool Shown(const engine::Button* button) {
    return button && button->gameObject()->activeSelf();
}

// The switch's own image takes the colour; its off mark, when it has one, shows while off.
void Paint(engine::Button* button, bool on) {
    if (!button) return;
    if (auto* image = button->GetComponent<engine::Image>())
        image->color = on ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF;
    // The mark is optional and is looked up by name below the button; it is shown in the opposite
    // state to the switch.
    if (engine::Transform* mark = button->transform()->Find(SettingManager::OFF_MARK))
        mark->gameObject()->SetActive(!on);
}

}  // namespace

void SettingManager::Fields(engine::FieldVisitor& v) {
    MVBehaviour::Fields(v);
    v("bSoundEffect", bSoundEffect);
    v("bSoundMusic", bSoundMusic);
    v("bVibration", bVibration);
    v("bHoldFree", bHoldFree);
    v("bGameSpeed", bGameSpeed);
    v("tGameSpeed", tGameSpeed);
    v("bReduceMotion", bReduceMotion);
    v("bLeftHanded", bLeftHanded);
    v("bLang", bLang);
    v("bDataPrivacy", bDataPrivacy);
    v("bClose", bClose);
    v("bVersion", bVersion);
    v("panelBts", panelBts);
    v("tVersion", tVersion);
    v("panelDiagnostics", panelDiagnostics);
    v("tDiagnostics", tDiagnostics);
    v("privacyPolicy", privacyPolicy, engine::AssetFile(engine::DOCUMENT_FILES));
    v("privacyPolicyUrl", privacyPolicyUrl);
}

std::string SettingManager::VersionLine() {
    return std::string("v") + CUBETAMER_VERSION + "  sdk" + MVConfig::FRAMEWORK_VERSION;
}

// Moves the rows for good and keeps no record of it, so it must run once per hidden row; a second
// call would shift them again.
void SettingManager::CloseGapOf(engine::GameObject& row) {
    auto* hidden = row.GetComponent<engine::RectTransform>();
    engine::Transform* parent = row.transform()->parent();
    auto* card = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!hidden || !card) return;
    // The rows placed from the card's top below the hidden one come up by the distance to the
    // first of them, and the card loses as much at its bottom.
    const auto fromTop = [](const engine::RectTransform& r) {
        // Only offsets measured from the card's top edge can be compared with each other; rows
        // anchored elsewhere are left alone.
        return r.anchorMin.y == 1.f && r.anchorMax.y == 1.f;
    };
    if (!fromTop(*hidden)) return;
    std::vector<engine::RectTransform*> below;
    float next = -std::numeric_limits<float>::infinity();
    for (engine::Transform* child : parent->children()) {
        auto* r = child->gameObject()->GetComponent<engine::RectTransform>();
        if (!r || r == hidden || !fromTop(*r) || r->anchoredPosition.y >= hidden->anchoredPosition.y)
            continue;
        below.push_back(r);
        // y grows upwards, so the largest y among the rows below is the nearest one.
        next = std::max(next, r->anchoredPosition.y);
    }
    // With no row below, next is still minus infinity and the gap would be infinite.
    if (below.empty()) return;
    // For example, a hidden row at -100 with rows at -220 and -320 gives a gap of 120. They move
    // to -100 and -200, and a card 900 high becomes 780. With its pivot at 0.5 the card moves up
    // 60, so its top stays 450 above the old pivot point.
    const float gap = hidden->anchoredPosition.y - next;
    for (engine::RectTransform* r : below) r->anchoredPosition.y += gap;
    card->sizeDelta.y -= gap;
    card->anchoredPosition.y += (1.f - card->pivot.y) * gap;  // its top stays where it was
}

void SettingManager::Awake() {
    MVBehaviour::Awake();
    // Without a config every feature counts as present, here and in UpdateIHM.
    const MVConfig* config = Config();
    SetShown(bSoundEffect.Get(), !config || config->SoundEffect);
    SetShown(bSoundMusic.Get(), !config || config->SoundMusic);
    SetShown(bVibration.Get(), !config || config->Vibration);
    // One language: nothing to switch to.
    SetShown(bLang.Get(), false);
    if (engine::Text* version = tVersion.Get()) version->text = VersionLine();
    if (engine::Button* b = bVersion.Get()) b->onClick.AddListener(this, [this] { OnVersion(); });
    // The panel is itself a button, so pressing it closes it.
    if (engine::Button* panel = panelDiagnostics.Get()) {
        panel->onClick.AddListener(this, [this] { ShowDiagnostics(false); });
        ShowDiagnostics(false);
    }
}

void SettingManager::Start() {
    if (engine::GameObject* panel = panelBts.Get()) {
        // Depends on the visibility Awake has set. The panel goes when none of its four buttons is
        // left, and the rows below it move up.
        const bool any = Shown(bSoundEffect.Get()) || Shown(bSoundMusic.Get()) ||
                         Shown(bVibration.Get()) || Shown(bLang.Get());
        panel->SetActive(any);
        if (!any) CloseGapOf(*panel);
    }
    if (engine::Button* b = bClose.Get()) b->onClick.AddListener(this, [this] { Hide(); });
    if (engine::Button* b = bDataPrivacy.Get())
        b->onClick.AddListener(this, [this] { OnDataPrivacy(); });
    if (engine::Button* b = bSoundEffect.Get())
        b->onClick.AddListener(this, [this] { OnSoundEffect(); });
    if (engine::Button* b = bSoundMusic.Get())
        b->onClick.AddListener(this, [this] { OnSoundMusic(); });
    if (engine::Button* b = bVibration.Get())
        b->onClick.AddListener(this, [this] { OnVibration(); });
    // One handler serves the three plain accessibility switches, told apart by the member function
    // to call. That pointer is captured by value because the listener outlives this local.
    auto toggle = [this](engine::Button* b, bool (MVDataManager::*flip)()) {
        if (!b) return;
        b->onClick.AddListener(this, [this, flip] {
            if (MVDataManager* data = Data()) (data->*flip)();
            UpdateIHM();
        });
    };
    toggle(bHoldFree.Get(), &MVDataManager::ToggleHoldFreeCapture);
    toggle(bReduceMotion.Get(), &MVDataManager::ToggleReduceMotion);
    toggle(bLeftHanded.Get(), &MVDataManager::ToggleLeftHanded);
    if (engine::Button* b = bGameSpeed.Get())
        b->onClick.AddListener(this, [this] { OnGameSpeed(); });
    // The first painting; until here the buttons look as the scene stored them.
    UpdateIHM();
}

// The text is built again on each update while the panel is up, which keeps the frame time live.
void SettingManager::Update() {
    if (diagnosticsShown())
        if (engine::Text* t = tDiagnostics.Get()) t->text = DiagnosticsText();
}

// Paints from the stored values, not from what was pressed, so the overlay shows what later reads
// will give. Without a store the buttons keep their last look.
void SettingManager::UpdateIHM() {
    const MVConfig* config = Config();
    const MVDataManager* data = Data();
    if (!data) return;
    if (!config || config->SoundEffect) Paint(bSoundEffect.Get(), data->GetSoundEffect());
    if (!config || config->SoundMusic) Paint(bSoundMusic.Get(), data->GetSoundMusic());
    if (!config || config->Vibration) Paint(bVibration.Get(), data->GetVibration());
    Paint(bHoldFree.Get(), data->GetHoldFreeCapture());
    Paint(bReduceMotion.Get(), data->GetReduceMotion());
    Paint(bLeftHanded.Get(), data->GetLeftHanded());
    if (engine::Text* t = tGameSpeed.Get()) t->text = std::to_string(data->GetGameSpeed()) + "%";
}

void SettingManager::OnGameSpeed() {
    // Steps through GAME_SPEEDS and wraps: 100, 80, 60, then 100 again.
    if (MVDataManager* data = Data()) data->CycleGameSpeed();
    UpdateIHM();
}

void SettingManager::OnSoundEffect() {
    if (MVDataManager* data = Data()) data->ToggleSoundEffect();
    UpdateIHM();
}

void SettingManager::OnSoundMusic() {
    if (MVDataManager* data = Data()) data->ToggleSoundMusic();
    // Must follow the toggle, so that the sound service checks the music against the new setting.
    if (SoundManager* sound = FindService<SoundManager>(*this)) sound->CheckStartStopMusic();
    UpdateIHM();
}

void SettingManager::OnVibration() {
    if (MVDataManager* data = Data()) data->ToggleVibration();
    // Felt when vibration was just turned on; the service drops it when it was turned off.
    if (VibrationManager* haptics = FindService<VibrationManager>(*this))
        haptics->LightImpact(0.03f, "");
    UpdateIHM();
}

void SettingManager::OnVersion() {
    // Unscaled time, so that a slower game speed does not change how quick the two presses must
    // be.
    const double now = time().unscaledTime;
    if (now - _versionLastClick < VERSION_DOUBLE_PRESS) {
        ShowDiagnostics(true);
        // A third quick press is the start of a new pair, not a second double press.
        _versionLastClick = -std::numeric_limits<double>::infinity();
        return;
    }
    // A press too late to complete a pair becomes the first of the next one.
    _versionLastClick = now;
}

// Prefers the document among the assets and falls back to privacyPolicyUrl when there is no
// database, no document is named or its file is not found. The path is made absolute because a
// file URL cannot depend on the working folder.
void SettingManager::OnDataPrivacy() {
    const engine::AssetDatabase* db = engine::AssetDatabase::Current();
    const auto file =
        db && !privacyPolicy.empty() ? db->FileOf(privacyPolicy, engine::DOCUMENT_FILES) : std::nullopt;
    engine::Services::Urls().Open("privacy policy",
                                  file ? engine::FileUrl(std::filesystem::absolute(*file))
                                       : privacyPolicyUrl);
}

bool SettingManager::diagnosticsShown() const {
    const engine::Button* panel = panelDiagnostics.Get();
    return panel && panel->gameObject()->activeSelf();
}

void SettingManager::ShowDiagnostics(bool shown) {
    engine::Button* panel = panelDiagnostics.Get();
    if (!panel) return;
    // Filled before the panel appears, so it does not open on text from the last time.
    if (shown)
        if (engine::Text* t = tDiagnostics.Get()) t->text = DiagnosticsText();
    panel->gameObject()->SetActive(shown);
}

std::string SettingManager::DiagnosticsText() const {
    char frame[32];
    // Seconds to milliseconds: 0.0167 is written as "16.7 ms". snprintf cuts a longer text to fit
    // the buffer.
    std::snprintf(frame, sizeof frame, "%.1f ms", time().unscaledDeltaTime * 1000.0);
    const std::string build = *CUBETAMER_BUILD_TYPE ? CUBETAMER_BUILD_TYPE : "unknown";
    const std::filesystem::path& folder = engine::Services::DataFolder();
    const std::filesystem::path& store = engine::Services::Prefs().path();
    // The leading std::string is needed: a literal and a char array cannot be joined with +.
    return std::string("frame time: ") + frame + "\nbuild: " + build +
           "\ndata folder: " + (folder.empty() ? "(none)" : folder.string()) +
           "\nstore: " + (store.empty() ? "(in memory)" : store.string());
}

// Config and Data search on each call and keep nothing, so callers must allow for none each time.
MVConfig* SettingManager::Config() const {
    return FindConfig(*this);
}

MVDataManager* SettingManager::Data() const {
    return FindSettings(*this);
}

}  // namespace game
