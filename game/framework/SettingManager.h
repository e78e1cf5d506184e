// SettingManager: the framework's settings overlay, opened from the home screen. Three switches
// (sound effects, music, vibration) flip the player's stored choices and take effect at once;
// each is shown only when the product uses that feature (MVConfig). A second row holds the
// accessibility options, always shown: hold-free capture, the game speed (a button cycling
// 100 %, 80 %, 60 %, its text showing the current one), reduced motion and left-handed play;
// they too are stored at once and take effect at once (MVDataManager::onAccessChanged). The
// overlay also shows the
// version line, opens the privacy policy in the browser and, on a quick double press of the
// version line, a small diagnostics panel for whoever is chasing a bug.
//
// The game has one language and no advertising or consent service: the language button stays
// hidden, the privacy button always opens the policy's address, and the double press opens our
// own diagnostics instead of an advertiser's.
#pragma once

#include <limits>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class MVConfig;
class MVDataManager;

class SettingManager : public MVBehaviour {
public:
    static constexpr engine::Color COLOR_ON{1.f, 1.f, 1.f, 1.f};
    static constexpr engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1.f};
    // Two presses of the version line closer than this (clock seconds) open the diagnostics.
    static constexpr double VERSION_DOUBLE_PRESS = 0.3;
    // The name under a switch of the child shown while its setting is off (a strike-through).
    static constexpr const char* OFF_MARK = "Off";

    engine::Ref<engine::Button> bSoundEffect;
    engine::Ref<engine::Button> bSoundMusic;
    engine::Ref<engine::Button> bVibration;
    engine::Ref<engine::Button> bHoldFree;
    engine::Ref<engine::Button> bGameSpeed;
    engine::Ref<engine::Text> tGameSpeed;
    engine::Ref<engine::Button> bReduceMotion;
    engine::Ref<engine::Button> bLeftHanded;
    engine::Ref<engine::Button> bLang;
    engine::Ref<engine::Button> bDataPrivacy;
    engine::Ref<engine::Button> bClose;
    engine::Ref<engine::Button> bVersion;
    engine::Ref<engine::GameObject> panelBts;
    engine::Ref<engine::Text> tVersion;
    // The diagnostics panel (a button over its whole box closes it) and its text.
    engine::Ref<engine::Button> panelDiagnostics;
    engine::Ref<engine::Text> tDiagnostics;
    // The privacy text the game ships (an .html file of the content, opened in the browser);
    // without one, the address privacyPolicyUrl.
    std::string privacyPolicy;
    std::string privacyPolicyUrl;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    // Keeps the diagnostics' frame time current while they are shown.
    void Update() override;

    void Show() { gameObject()->SetActive(true); }
    void Hide() { gameObject()->SetActive(false); }
    // Recolours the shown switches from the stored settings and writes the game speed's text.
    void UpdateIHM();

    // "v<game version>  sdk<framework version>".
    static std::string VersionLine();
    bool diagnosticsShown() const;

private:
    // A row hidden for good (no switch of it in this product) leaves no gap: the rows below it
    // in its card come up, and the card is that much shorter.
    void CloseGapOf(engine::GameObject& row);
    void OnSoundEffect();
    void OnSoundMusic();
    void OnVibration();
    void OnGameSpeed();
    void OnVersion();
    void OnDataPrivacy();
    void ShowDiagnostics(bool shown);
    std::string DiagnosticsText() const;
    MVConfig* Config() const;
    MVDataManager* Data() const;

    // Clock time of the last press on the version line.
    double _versionLastClick = -std::numeric_limits<double>::infinity();
};

}  // namespace game
