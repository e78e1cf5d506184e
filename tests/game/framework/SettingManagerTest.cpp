// Settings overlay: the switches' colours and effects, which switches a product shows, the
// version line, the diagnostics' double press and the privacy policy's address.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/platform/Services.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/MVConfig.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SettingManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/SoundResourcesManager.h"
#include "game/framework/VibrationManager.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tools/sfxgen/WavFile.h"
#include "engine/ui/RectTransform.h"
#include <fstream>
#include <sstream>

using namespace game;
using Strings = std::vector<std::string>;

namespace {

namespace e2e_text {
// A file that can't be opened gives an empty string, not an error, so the caller has to check that
// the text holds what it needs.
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace e2e_text

// Remembers every address it is asked to open.
class FakeUrlOpener final : public engine::UrlOpener {
public:
    // Reports success without opening anything, and keeps repeated requests, so a test can count
    // presses.
    bool Open(const std::string& what, const std::string& url) override {
        opened.emplace_back(what, url);
        return true;
    }
    std::vector<std::pair<std::string, std::string>> opened;
};

// The product's switches, all on by default. Build copies them into MVConfig before construction
// finishes.
struct Features {
    bool soundEffect = true;
    bool music = true;
    bool vibration = true;
};

// The framework root as the scene holds it (config and store on the root, sound and haptics on
// children, a music playing) and the overlay, closed, with its buttons and panels.
class SettingsOverlay : public ::testing::Test {
protected:
    // Haptics and Services are global, so what is changed here is put back in TearDown. The theme
    // lasts five seconds, longer than the waits in the tests that check it, so the music can't run
    // out and look as if a switch had stopped it.
    void SetUp() override {
        // The file's name has to match the startMusic that Build sets.
        const auto file = scratch / "Resources/Sounds/Musics/Theme.wav";
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(sfxgen::WavFile::Write(file, std::vector<float>(8000 * 5, 0.1f), 8000));
        db = std::make_unique<engine::AssetDatabase>(scratch.path());
        _rumble = engine::Haptics::rumbleEnabled();
        engine::Haptics::SetRumbleEnabled(false);
        engine::Haptics::SetRecording(true);
        // Throws away pulses that earlier tests may have left in the recorder.
        engine::Haptics::TakeRecorded();
        engine::Services::SetUrlOpener(&urls);
    }
    void TearDown() override {
        // Services holds a pointer to this fixture's `urls`, so it has to let go before the member
        // is destroyed.
        engine::Services::SetUrlOpener(nullptr);
        engine::Haptics::TakeRecorded();
        engine::Haptics::SetRecording(false);
        engine::Haptics::SetRumbleEnabled(_rumble);
    }

    // Builds the whole tree under one root and finishes it once, so the configuration and the
    // references between components are set before construction ends. A setting that a test wants
    // stored beforehand has to be written before this call. Calling it again in one test needs a
    // fresh scene first.
    void Build(Features features = {}) {
        engine::GameObject* o = env.scene->CreateUnderConstruction("MVManager");
        o->AddComponent<MVManager>();
        config = o->AddComponent<MVConfig>();
        config->SoundEffect = features.soundEffect;
        config->SoundMusic = features.music;
        config->Vibration = features.vibration;
        data = o->AddComponent<MVDataManager>();
        engine::GameObject* s = env.scene->CreateUnderConstruction("Sound", o->transform());
        s->AddComponent<SoundResourcesManager>();
        sound = s->AddComponent<SoundManager>();
        sound->startMusic = "Theme";
        engine::GameObject* v = env.scene->CreateUnderConstruction("Vibration", o->transform());
        vibration = v->AddComponent<VibrationManager>();

        engine::GameObject* root = env.scene->CreateUnderConstruction("Settings", o->transform());
        settings = root->AddComponent<SettingManager>();
        settings->privacyPolicyUrl = "https://example.org/privacy";
        engine::GameObject* panel =
            env.scene->CreateUnderConstruction("panelBts", root->transform());
        settings->panelBts = engine::Ref<engine::GameObject>(panel);
        // Makes a button with an image on the same object, since ColorOf reads the switch's colour
        // from there.
        auto button = [&](const char* name, engine::Transform* parent) {
            engine::GameObject* b = env.scene->CreateUnderConstruction(name, parent);
            // A colour the overlay never uses, to see which images it recoloured.
            b->AddComponent<engine::Image>()->color = engine::Color::Red();
            return engine::Ref<engine::Button>(b->AddComponent<engine::Button>());
        };
        // The four switches sit inside the panel, so hiding the panel hides them together; the
        // buttons after them hang from the overlay's root and stay.
        settings->bSoundEffect = button("bSoundEffect", panel->transform());
        settings->bSoundMusic = button("bSoundMusic", panel->transform());
        settings->bVibration = button("bVibration", panel->transform());
        settings->bLang = button("bLang", panel->transform());
        settings->bClose = button("bClose", root->transform());
        settings->bDataPrivacy = button("bDataPrivacy", root->transform());
        settings->bVersion = button("bVersion", root->transform());
        engine::GameObject* t = env.scene->CreateUnderConstruction("tVersion", root->transform());
        settings->tVersion = engine::Ref<engine::Text>(t->AddComponent<engine::Text>());
        // The diagnostics panel is itself a button, which is how a tap on it can close it.
        settings->panelDiagnostics = button("Diagnostics", root->transform());
        engine::GameObject* d = env.scene->CreateUnderConstruction(
            "tDiagnostics", settings->panelDiagnostics->transform());
        settings->tDiagnostics = engine::Ref<engine::Text>(d->AddComponent<engine::Text>());
        // The overlay starts closed, as in the scene, so what it does on being shown happens in
        // Open and not during construction.
        root->SetActive(false);
        env.scene->FinishConstruction(o);
        Wait(1.f / 60.f);
    }

    // Runs one frame after showing, so that the overlay is up to date when a test looks at it.
    void Open() {
        settings->Show();
        Wait(1.f / 60.f);
    }
    // One frame of the given length, not a series of them. A long frame is capped, so a long wait
    // has to be split over several calls.
    void Wait(float seconds) { env.scene->Tick(seconds); }
    // The button's own flag, whatever its panel's state: a switch can be reported hidden on its
    // own account even when the panel is hidden too.
    static bool Shown(const engine::Ref<engine::Button>& b) {
        return b->gameObject()->activeSelf();
    }
    static engine::Color ColorOf(const engine::Ref<engine::Button>& b) {
        return b->GetComponent<engine::Image>()->color;
    }
    // Takes the pulses recorded since the last call and empties both records, the engine's and the
    // manager's, which have to agree. Tests call it once without looking at the result to start
    // from nothing.
    Strings Felt() {
        Strings felt = engine::Haptics::TakeRecorded();
        EXPECT_EQ(vibration->TakePulsed(), felt);
        return felt;
    }

    test_support::GameTestEnvironment env;
    test_support::ScratchDir scratch{"settings"};
    std::unique_ptr<engine::AssetDatabase> db;
    FakeUrlOpener urls;
    // These point into the scene and are set anew by each Build, so after a fresh scene they are
    // stale until the next one.
    MVConfig* config = nullptr;
    MVDataManager* data = nullptr;
    SoundManager* sound = nullptr;
    VibrationManager* vibration = nullptr;
    SettingManager* settings = nullptr;

private:
    bool _rumble = true;
};

TEST_F(SettingsOverlay, SwitchesTakeTheColoursOfTheStoredSettings) {
    // Stored before the build, so the overlay meets it as an earlier choice of the player. The two
    // keys left unset count as on.
    engine::Services::Prefs().SetInt("SOUNDMUSIC1", 0);
    Build();
    Open();
    EXPECT_EQ(ColorOf(settings->bSoundEffect), SettingManager::COLOR_ON);
    EXPECT_EQ(ColorOf(settings->bSoundMusic), SettingManager::COLOR_OFF);
    EXPECT_EQ(ColorOf(settings->bVibration), SettingManager::COLOR_ON);

    // Written behind the overlay's back: only UpdateIHM shows it.
    data->ToggleSoundEffect();
    data->ToggleSoundMusic();
    data->ToggleVibration();
    // The store has changed but the switch still shows its old colour: colours are written on an
    // update, not read from the store each time.
    EXPECT_EQ(ColorOf(settings->bSoundEffect), SettingManager::COLOR_ON);
    settings->UpdateIHM();
    EXPECT_EQ(ColorOf(settings->bSoundEffect), SettingManager::COLOR_OFF);
    EXPECT_EQ(ColorOf(settings->bSoundMusic), SettingManager::COLOR_ON);
    EXPECT_EQ(ColorOf(settings->bVibration), SettingManager::COLOR_OFF);
    EXPECT_EQ(SettingManager::COLOR_OFF, (engine::Color{0.7f, 0.7f, 0.7f, 1.f}));
}

TEST_F(SettingsOverlay, EachSwitchFlipsItsStoredSettingAndRecolours) {
    struct Case {
        const char* key;
        // A pointer to member, so one loop can reach each button through the overlay that Build
        // makes later.
        engine::Ref<engine::Button> SettingManager::*button;
    };
    const Case cases[] = {{"SOUNDEFFECT1", &SettingManager::bSoundEffect},
                          {"SOUNDMUSIC1", &SettingManager::bSoundMusic},
                          {"VIBRATION1", &SettingManager::bVibration}};
    Build();
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const engine::Ref<engine::Button>& b = settings->*c.button;
        b->Click();
        // The fallback of -1 tells a stored 0 from a key that was never written. From the default
        // of on, the first press stores 0 and the second stores 1.
        EXPECT_EQ(engine::Services::Prefs().GetInt(c.key, -1), 0);
        EXPECT_EQ(ColorOf(b), SettingManager::COLOR_OFF);
        b->Click();
        EXPECT_EQ(engine::Services::Prefs().GetInt(c.key, -1), 1);
        EXPECT_EQ(ColorOf(b), SettingManager::COLOR_ON);
    }
}

TEST_F(SettingsOverlay, MusicSwitchStopsAndStartsTheMusic) {
    Build();
    Open();
    ASSERT_TRUE(sound->musicSource()->isPlaying());
    std::vector<std::pair<bool, bool>> seen;  // (stored, playing) after each tap
    // Three taps go off, on, off, which shows that the music can start again after a stop and stop
    // again after that.
    for (int tap = 0; tap < 3; ++tap) {
        settings->bSoundMusic->Click();
        seen.emplace_back(data->GetSoundMusic(), sound->musicSource()->isPlaying());
    }
    EXPECT_EQ(seen,
              (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, false}}));
    EXPECT_EQ(sound->currentMusic(), "Theme") << "switching off silences the music, keeps it";
}

TEST_F(SettingsOverlay, VibrationSwitchPulsesOnceWhenTurnedOnAndTheOffPulseIsDropped) {
    Build();
    Open();
    // Drops whatever building and opening may have recorded, so that the next check sees the
    // switch's pulse alone.
    Felt();
    settings->bVibration->Click();  // off: the pulse comes after the flip and is dropped
    EXPECT_EQ(Felt(), Strings{});
    Wait(0.1f);
    settings->bVibration->Click();  // on
    EXPECT_EQ(Felt(), Strings{"LightImpact"});
    // The pulse is on the empty key's channel, with the default delta.
    vibration->LightImpact(0.03f, "");
    EXPECT_EQ(Felt(), Strings{}) << "the switch's pulse and this one share a channel";
    // The call above came at the same moment as the switch's pulse, inside the 0.03 s it asks for,
    // and was dropped. After 0.05 s the same call goes through.
    Wait(0.05f);
    vibration->LightImpact(0.03f, "");
    EXPECT_EQ(Felt(), Strings{"LightImpact"});
}

TEST_F(SettingsOverlay, EffectsSwitchNeitherPulsesNorTouchesTheMusic) {
    Build();
    Open();
    // Empties the record first, so a pulse seen after the press could come only from this switch.
    Felt();
    settings->bSoundEffect->Click();
    EXPECT_EQ(Felt(), Strings{});
    EXPECT_TRUE(sound->musicSource()->isPlaying());
    EXPECT_TRUE(data->GetSoundMusic());
    EXPECT_TRUE(data->GetVibration());
}

TEST_F(SettingsOverlay, ProductFeaturesChooseTheSwitchesShown) {
    struct Case {
        Features features;
        bool effects, music, vibration, panel;
    };
    const Case cases[] = {
        {{true, true, true}, true, true, true, true},
        {{false, true, true}, false, true, true, true},
        {{true, false, true}, true, false, true, true},
        {{true, true, false}, true, true, false, true},
        {{false, false, false}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.features.soundEffect << c.features.music << c.features.vibration);
        // Each case needs its own scene, because Build makes a complete framework root with a
        // different configuration.
        env.FreshScene();
        Build(c.features);
        Open();
        EXPECT_EQ(Shown(settings->bSoundEffect), c.effects);
        EXPECT_EQ(Shown(settings->bSoundMusic), c.music);
        EXPECT_EQ(Shown(settings->bVibration), c.vibration);
        EXPECT_FALSE(Shown(settings->bLang)) << "one language";
        // The panel goes when none of its three switches is left. The language button, hidden in
        // each case, doesn't keep it open.
        EXPECT_EQ(settings->panelBts->activeSelf(), c.panel);
        EXPECT_TRUE(Shown(settings->bClose));
        // A hidden switch keeps the colour content gave it.
        EXPECT_EQ(ColorOf(settings->bSoundEffect) == engine::Color::Red(), !c.effects);
        // Both sides are yes-or-no answers: the image is still the red of Build exactly when its
        // switch is hidden.
        EXPECT_EQ(ColorOf(settings->bVibration) == engine::Color::Red(), !c.vibration);
    }
}

TEST_F(SettingsOverlay, VersionLineNamesTheBuildAndTheFramework) {
    Build();
    Open();
    // There are two spaces between the parts, as in "v1.2.3  sdk4.5.6", and the pattern below asks
    // for both. It has to match the whole line, so nothing may follow the second number.
    EXPECT_EQ(settings->tVersion->text,
              std::string("v") + CUBETAMER_VERSION + "  sdk" + MVConfig::FRAMEWORK_VERSION);
    EXPECT_TRUE(std::regex_match(settings->tVersion->text,
                                 std::regex(R"(v\d+\.\d+\.\d+  sdk\d+\.\d+\.\d+)")))
        << settings->tVersion->text;
}

TEST_F(SettingsOverlay, VersionPressedTwiceQuicklyOpensTheDiagnostics) {
    struct Case {
        float gap;
        bool opens;
    };
    // Two frames make each gap: one frame is capped well below the longest.
    const Case cases[] = {{0.1f, true}, {0.28f, true}, {0.4f, false}, {1.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // A new scene for each gap, so that a press from the previous case can't count as the
        // first of this pair.
        env.FreshScene();
        Build();
        Open();
        ASSERT_FALSE(settings->diagnosticsShown());
        settings->bVersion->Click();
        EXPECT_FALSE(settings->diagnosticsShown()) << "one press";
        // A gap of 0.28 s is run as two frames of 0.14 s. The cases put the limit for a double
        // press somewhere between 0.28 s and 0.4 s.
        Wait(c.gap / 2);
        Wait(c.gap / 2);
        settings->bVersion->Click();
        EXPECT_EQ(settings->diagnosticsShown(), c.opens);
    }
}

TEST_F(SettingsOverlay, DiagnosticsShowTheBuildAndCloseWithATap) {
    // Global state: set before the build so the diagnostics can show it, and cleared again at the
    // end of the test.
    engine::Services::SetDataFolder("/data/cubes");
    Build();
    Open();
    settings->bVersion->Click();
    Wait(0.05f);
    settings->bVersion->Click();
    ASSERT_TRUE(settings->diagnosticsShown());
    // This frame's length is the figure expected below: 0.05 s is shown as 50.0 ms.
    Wait(0.05f);
    // A reference to the live text, not a copy, so it would follow later frames; the checks are
    // done before another one runs.
    const std::string& text = settings->tDiagnostics->text;
    EXPECT_NE(text.find("frame time: 50.0 ms"), std::string::npos) << text;
    EXPECT_NE(text.find("build: "), std::string::npos) << text;
    EXPECT_NE(text.find("data folder: /data/cubes"), std::string::npos) << text;
    EXPECT_NE(text.find("store: (in memory)"), std::string::npos) << text;
    settings->panelDiagnostics->Click();
    EXPECT_FALSE(settings->diagnosticsShown());
    // A third quick press after the pair starts a new pair.
    settings->bVersion->Click();
    // No time has passed since the second press, so if that press still counted as the first of a
    // pair, this one would open the panel again.
    EXPECT_FALSE(settings->diagnosticsShown());
    engine::Services::SetDataFolder({});
}

TEST_F(SettingsOverlay, PrivacyButtonOpensThePolicyAddressOncePerPress) {
    Build();
    Open();
    // Showing the overlay must not open the address by itself.
    EXPECT_TRUE(urls.opened.empty());
    settings->bDataPrivacy->Click();
    settings->bDataPrivacy->Click();
    using Opened = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(urls.opened, (Opened{{"privacy policy", "https://example.org/privacy"},
                                   {"privacy policy", "https://example.org/privacy"}}));
}

TEST_F(SettingsOverlay, CloseHidesTheOverlayAndShowingAgainKeepsOneListenerEach) {
    Build();
    Open();
    settings->bClose->Click();
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    // Shown a second time on purpose. If showing added its listeners again, the press below would
    // flip the setting twice and leave it on, and the privacy button would open two addresses.
    Open();
    settings->bSoundEffect->Click();
    EXPECT_FALSE(data->GetSoundEffect()) << "one flip per press, however often it was shown";
    settings->bDataPrivacy->Click();
    EXPECT_EQ(urls.opened.size(), 1u);
}

// The shipped settings card in a product with no sound, music or vibration: the accessibility
// row takes the switches' place and the card is that much shorter, its top and its bottom
// buttons where they were.
TEST(SettingsCard, WithNoSwitchOfThisProductTheRowsBelowCloseTheGap) {
    // Loads the shipped scene with one change, the product's three switches turned off, and
    // compares places on the card after the layout has run.
    test_support::GameTestEnvironment env;
    test_support::ScratchDir scratch{"settings-card"};
    std::string main = e2e_text::Slurp(std::filesystem::path(CUBETAMER_ASSETS) / "Scenes/Main.json");
    const std::string config = "\"type\": \"MVConfig\"";
    // Without this check a scene that couldn't be read, or that spells the type differently, would
    // make find return npos and the replace below throw.
    ASSERT_NE(main.find(config), std::string::npos);
    // Puts the three fields straight after the component's type, at the first place where that
    // type appears in the scene.
    main.replace(main.find(config), config.size(),
                 config + ", \"SoundEffect\": false, \"SoundMusic\": false, \"Vibration\": false");
    std::filesystem::create_directories(scratch.path() / "Scenes");
    std::ofstream(scratch.path() / "Scenes/Main.json") << main;
    // The scratch folder holds nothing but the edited scene, which is found there first; the other
    // assets come from the two overlays.
    engine::AssetDatabase assets(scratch.path());
    assets.AddOverlay(CUBETAMER_ASSETS);
    assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);
    // Set before the scene is loaded, so that the layout is worked out for this screen.
    engine::Services::SetScreenSize(1248, 2688);
    assets.LoadScene("Main", *env.scene);
    env.scene->Tick(1.f / 60.f);
    SettingManager* settings = nullptr;
    for (engine::GameObject* o : env.scene->AllObjects())
        if (auto* s = o->GetComponent<SettingManager>()) settings = s;
    ASSERT_NE(settings, nullptr);
    settings->Show();
    env.scene->Tick(1.f / 60.f);
    ASSERT_FALSE(settings->panelBts->activeSelf());
    // A wrong path fails the test and gives an empty rectangle, so the remaining checks can still
    // run without a null pointer.
    auto rectOf = [&](const char* path) {
        engine::Transform* t = settings->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject()->GetComponent<engine::RectTransform>()->screenRect()
                 : engine::Rect{};
    };
    // The panel is inactive here, yet its rectangle can still be read and marks the place the
    // switches would have taken.
    const engine::Rect switches = rectOf("Card/panelBts");
    const engine::Rect access = rectOf("Card/panelAccess");
    const engine::Rect card = rectOf("Card");
    // y grows upwards, so max().y is a top edge and min.y a bottom one.
    EXPECT_NEAR(access.max().y, switches.max().y, 1.f) << "the access row in the switches' place";
    EXPECT_NEAR(card.max().y, rectOf("Card/Header").max().y, 1.f) << "the card's top stays";
    // The gap under the button is compared as a share of the card's height, 90 in 1340, so that
    // the check holds at whatever scale the card is drawn. A card 1340 pixels high would have a
    // gap of 90 pixels.
    EXPECT_NEAR(rectOf("Card/bClose").min.y - card.min.y, 90.f * card.size.y / 1340.f, 2.f)
        << "the bottom button keeps its place on the card";
    // The factor 2688 / 2688 is 1 at the screen height set above, so the limit is 1720 pixels.
    EXPECT_LT(card.size.y, 1720.f * 2688.f / 2688.f) << "shorter";
}

}  // namespace
