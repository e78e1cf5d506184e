// Sound service: the sound catalogue, the player's switches, effect channels with their throttle,
// and music following its switch.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/framework/MVConfig.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/SoundResourcesManager.h"
#include "game/framework/VibrationManager.h"
#include "tests/game/GameTestSupport.h"
#include "tools/sfxgen/WavFile.h"

using namespace game;

namespace {

// Everything the default logger writes while it lives, message text only.
class LogCapture {
public:
    // The previous logger is saved in the initialiser list, before the new one takes its place.
    // The sink keeps a reference to _text, so the text grows as messages arrive and can be read at
    // any moment.
    LogCapture() : _previous(spdlog::default_logger()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(_text);
        auto logger = std::make_shared<spdlog::logger>("capture", sink);
        // With "%v" a line holds the message and nothing else, no time or level, which lets tests
        // compare whole texts. A line break follows each message.
        logger->set_pattern("%v");
        spdlog::set_default_logger(logger);
    }
    // Puts the old logger back while _text still exists, since members are destroyed after the
    // destructor's body has run.
    ~LogCapture() { spdlog::set_default_logger(_previous); }
    std::string text() const { return _text.str(); }

private:
    std::ostringstream _text;
    std::shared_ptr<spdlog::logger> _previous;
};

// A content root with two effects and one music, long enough to be still sounding when looked
// at, and a framework root built the way the scene holds it: config and store on the root, the
// sound service on a child.
class SoundService : public ::testing::Test {
protected:
    // The clips are written first, so the asset database is created on a folder that already holds
    // them.
    void SetUp() override {
        WriteClip("Sounds/Effects/Woosh");
        WriteClip("Sounds/Effects/Laser");
        WriteClip("Sounds/Musics/Theme");
        db = std::make_unique<engine::AssetDatabase>(scratch.path());
    }

    // Takes the asset's path without root or extension: "Sounds/Effects/Woosh" becomes
    // Resources/Sounds/Effects/Woosh.wav in the scratch folder. 8000 * 5 samples at 8000 Hz last
    // five seconds, so two one-shots started within a test's short waits overlap and can be
    // counted.
    void WriteClip(const std::string& assetPath) {
        const auto file = scratch / "Resources" / (assetPath + ".wav");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(sfxgen::WavFile::Write(file, std::vector<float>(8000 * 5, 0.1f), 8000));
    }

    // The product switches are set before any hook runs, as content sets them.
    void Build(bool productEffects = true, bool productMusic = true, const std::string& startMusic = "") {
        engine::GameObject* o = env.scene->CreateUnderConstruction("MVManager");
        root = o->AddComponent<MVManager>();
        config = o->AddComponent<MVConfig>();
        config->SoundEffect = productEffects;
        config->SoundMusic = productMusic;
        data = o->AddComponent<MVDataManager>();
        engine::GameObject* s = env.scene->CreateUnderConstruction("Sound", o->transform());
        catalogue = s->AddComponent<SoundResourcesManager>();
        sound = s->AddComponent<SoundManager>();
        // Has to be set before FinishConstruction, like the product switches. The default is an
        // empty name, and tests that want music then call PlayMusic themselves.
        sound->startMusic = startMusic;
        env.scene->FinishConstruction(o);
    }

    // One frame of the given length. Throttle tests use it to move the clock past a channel's
    // delta, or not far enough.
    void Wait(float seconds) { env.scene->Tick(seconds); }

    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (engine::Transform* t : sound->transform()->children())
            names.push_back(t->gameObject()->name);
        return names;
    }

    test_support::GameTestEnvironment env;
    test_support::ScratchDir scratch{"sound"};
    // Declared after scratch, so it is destroyed first and does not outlive the folder object it
    // was created from.
    std::unique_ptr<engine::AssetDatabase> db;
    MVManager* root = nullptr;
    MVConfig* config = nullptr;
    MVDataManager* data = nullptr;
    SoundResourcesManager* catalogue = nullptr;
    SoundManager* sound = nullptr;
};

// --- catalogue and wiring ---

TEST_F(SoundService, CatalogueKeysEveryClipByAssetNameAndReportsEachFolder) {
    // Capturing starts before Build because the catalogue reports its folders while the tree is
    // being constructed.
    LogCapture log;
    Build();
    EXPECT_EQ(catalogue->effects.size(), 2u);
    ASSERT_TRUE(catalogue->Effect("Woosh"));
    EXPECT_EQ(catalogue->Effect("Woosh")->name(), "Woosh");
    EXPECT_TRUE(catalogue->Effect("Laser"));
    // The name exists as a music, so a lookup that mixed the two tables would find it here.
    EXPECT_FALSE(catalogue->Effect("Theme")) << "musics are a table of their own";
    ASSERT_EQ(catalogue->musics.size(), 1u);
    EXPECT_TRUE(catalogue->Music("Theme"));
    // Searched for and not compared as a whole, because other messages may be written during
    // construction.
    EXPECT_NE(log.text().find("[Sounds/Effects] : 2 AudioClip load !\n"), std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("[Sounds/Musics] : 1 AudioClip load !\n"), std::string::npos);
}

TEST_F(SoundService, FrameworkRootFindsItsServicesBelowItEvenInactive) {
    engine::GameObject* o = env.scene->CreateUnderConstruction("MVManager");
    root = o->AddComponent<MVManager>();
    // Config and store sit one level below the root and the sound and vibration services two
    // levels below, unlike in Build. The search therefore has to go through all descendants, not
    // just the root's own components.
    engine::GameObject* settings = env.scene->CreateUnderConstruction("Settings", o->transform());
    config = settings->AddComponent<MVConfig>();
    data = settings->AddComponent<MVDataManager>();
    engine::GameObject* s = env.scene->CreateUnderConstruction("Sound", settings->transform());
    sound = s->AddComponent<SoundManager>();
    VibrationManager* vibration = s->AddComponent<VibrationManager>();
    // Switched off before construction is finished, so the root must find the services while their
    // branch is inactive.
    settings->SetActive(false);
    env.scene->FinishConstruction(o);

    EXPECT_EQ(root->config.Get(), config);
    EXPECT_EQ(root->dataManager.Get(), data);
    EXPECT_EQ(root->soundManager.Get(), sound);
    EXPECT_EQ(root->vibrationManager.Get(), vibration);
}

TEST_F(SoundService, PlayerSwitchesAreOnUntilToggledAndStoredWithTheVersion) {
    Build();
    // The lambdas capture this local copy by value, which keeps the fixture itself out of them.
    MVDataManager* d = data;
    struct Case {
        const char* stored;
        std::function<bool()> get;
        // Returns the value after the flip, so the first toggle from the default of on gives
        // false.
        std::function<bool()> toggle;
    };
    const Case cases[] = {
        {"SOUNDEFFECT1", [d] { return d->GetSoundEffect(); },
         [d] { return d->ToggleSoundEffect(); }},
        {"SOUNDMUSIC1", [d] { return d->GetSoundMusic(); }, [d] { return d->ToggleSoundMusic(); }},
        {"VIBRATION1", [d] { return d->GetVibration(); }, [d] { return d->ToggleVibration(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_TRUE(c.get());
        EXPECT_FALSE(c.toggle());
        EXPECT_FALSE(c.get());
        // With -1 as fallback, a 0 proves that the key was really written.
        EXPECT_EQ(env.prefs->GetInt(c.stored, -1), 0);
        EXPECT_TRUE(c.toggle());
        EXPECT_EQ(env.prefs->GetInt(c.stored, -1), 1);
    }
    // Written past the data manager. A value cached from the toggles above would still say on.
    env.prefs->SetInt("SOUNDMUSIC1", 0);
    EXPECT_FALSE(data->GetSoundMusic()) << "every read asks the store";
    EXPECT_TRUE(data->GetSoundEffect());
}

// --- effect channels ---

TEST_F(SoundService, SameSoundRestartsOnlyOnceItsDeltaHasPassed) {
    struct Case {
        float gap;
        // Applied to the scene's clock before the first sound. With a scale of 0 the 0.05 s gap
        // adds nothing to scaled time, so the second sound is dropped just as with no gap.
        float timeScale;
        int sounds;
    };
    const Case cases[] = {
        {0.f, 1.f, 1},
        {0.01f, 1.f, 1},
        {0.05f, 1.f, 2},
        {0.05f, 0.f, 1},  // the clock that counts is the scaled one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gap " + std::to_string(c.gap) + " scale " + std::to_string(c.timeScale));
        // Each row needs a channel that has not played yet and a clock at its normal scale.
        env.FreshScene();
        Build();
        env.scene->time().timeScale = c.timeScale;
        sound->PlayEffect("Woosh");
        Wait(c.gap);
        sound->PlayEffect("Woosh");
        EXPECT_EQ(sound->TakePlayed().size(), size_t(c.sounds));
        // The restarted sound reuses its channel, so there is one channel whether one or two
        // sounds were let through.
        EXPECT_EQ(sound->channelCount(), 1u);
        ASSERT_TRUE(sound->Channel("Woosh"));
        EXPECT_EQ(sound->Channel("Woosh")->playingCount(), c.sounds)
            << "one-shots overlap on their channel";
    }
}

TEST_F(SoundService, EachKeyIsAChannelOfItsOwnThrottledOnItsOwn) {
    Build();
    // A channel's name is the effect followed by the key, here "Woosha" and "Wooshb". The third
    // call falls in the same frame as the first on the same channel and is dropped, so four calls
    // give three sounds. Laser has no key and its channel is just "Laser".
    sound->PlayEffect("Woosh", 1.f, "a");
    sound->PlayEffect("Woosh", 1.f, "b");
    sound->PlayEffect("Woosh", 1.f, "a");
    sound->PlayEffect("Laser");
    EXPECT_EQ(sound->TakePlayed(), (std::vector<std::string>{"Woosh", "Woosh", "Laser"}));
    EXPECT_EQ(sound->channelCount(), 3u);
    ASSERT_TRUE(sound->Channel("Wooshb"));
    EXPECT_EQ(sound->Channel("Woosha")->gameObject()->name, "AudioSourceEffects-Woosha");
    EXPECT_EQ(sound->Channel("Wooshb")->gameObject()->name, "AudioSourceEffects-Wooshb");
    EXPECT_NE(sound->Channel("Woosha"), sound->Channel("Wooshb"));
    EXPECT_EQ(sound->Channel("Woosha")->transform()->parent(), sound->transform());

    Wait(0.05f);
    // The fourth argument is the delta. It decides when this channel opens again, and channel a
    // keeps the default.
    sound->PlayEffect("Woosh", 1.f, "b", 1.f);  // closes channel b for a whole second
    EXPECT_EQ(sound->TakePlayed().size(), 1u);
    Wait(0.05f);
    sound->PlayEffect("Woosh", 1.f, "a");
    sound->PlayEffect("Woosh", 1.f, "b");
    EXPECT_EQ(sound->TakePlayed().size(), 1u) << "only channel a was open again";
    // Channel a sounded at 0 and 0.1 s, channel b at 0 and 0.05 s. The clips last five seconds, so
    // both sounds of each are still playing.
    EXPECT_EQ(sound->Channel("Woosha")->playingCount(), 2);
    EXPECT_EQ(sound->Channel("Wooshb")->playingCount(), 2);
    EXPECT_EQ(sound->channelCount(), 3u) << "channels are kept and reused";
}

TEST_F(SoundService, SwitchedOffEffectsCreateNoChannel) {
    struct Case {
        const char* what;
        bool product;
        bool player;
    };
    const Case cases[] = {{"product off", false, true}, {"player off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.FreshScene();
        // The stored switch is written before Build, and the product switch goes in through Build.
        // Each row turns off one of the two, so either alone must be enough to silence effects.
        env.prefs->SetInt("SOUNDEFFECT1", c.player ? 1 : 0);
        Build(c.product);
        // Counted after Build because the service may already have children of its own, such as
        // the music source.
        const size_t before = sound->transform()->children().size();
        sound->PlayEffect("Woosh");
        // The looping overload is tried as well, since it has to pass the same switches.
        sound->PlayEffect("Woosh", 1.f, 1.f, true, "loop");
        EXPECT_EQ(sound->channelCount(), 0u);
        EXPECT_EQ(sound->transform()->children().size(), before) << "no child object either";
        EXPECT_TRUE(sound->TakePlayed().empty());
    }
}

TEST_F(SoundService, MissingEffectWritesItsNameAndPlaysNothing) {
    Build();
    // Capturing starts after Build so that the catalogue's load messages stay out and the text can
    // be compared exactly.
    LogCapture log;
    sound->PlayEffect("Nope");
    // Written again in the same frame: the message is not throttled, and the key does not appear
    // in it.
    sound->PlayEffect("Nope", 1.f, "k");
    EXPECT_EQ(log.text(),
              "[SOUNDMANAGER] EFFECT NOT FOUND Nope\n[SOUNDMANAGER] EFFECT NOT FOUND Nope\n");
    // A name that is not in the catalogue must be refused before a channel is made for it.
    EXPECT_EQ(sound->channelCount(), 0u);
    EXPECT_TRUE(sound->TakePlayed().empty());
}

TEST_F(SoundService, EachOverloadSetsVolumePitchAndLoopOfItsChannel) {
    Build();
    // Three argument lists: volume alone, volume and pitch with a key, and volume, pitch and loop
    // flag with a key. Each call uses another channel name, so the settings of one cannot hide
    // those of another.
    sound->PlayEffect("Woosh", 0.3f);
    sound->PlayEffect("Laser", 0.4f, 1.5f, "k");
    sound->PlayEffect("Laser", 0.6f, 0.8f, true, "loop");

    engine::AudioSource* flat = sound->Channel("Woosh");
    ASSERT_TRUE(flat);
    EXPECT_FLOAT_EQ(flat->volume, 0.3f);
    EXPECT_FLOAT_EQ(flat->pitch, 1.f);
    EXPECT_FALSE(flat->loop);
    EXPECT_FALSE(flat->clip) << "a one-shot leaves the source's own clip alone";
    EXPECT_FLOAT_EQ(flat->spatialBlend, 0.f);

    engine::AudioSource* pitched = sound->Channel("Laserk");
    // In C++ a string literal converts to bool by a built-in conversion, which is preferred over
    // building a std::string. Without care in the overloads, "k" would be taken as a loop flag of
    // true, and no channel named "Laserk" would exist.
    ASSERT_TRUE(pitched) << "a literal key is a key, not the loop flag";
    EXPECT_FLOAT_EQ(pitched->volume, 0.4f);
    EXPECT_FLOAT_EQ(pitched->pitch, 1.5f);
    EXPECT_FALSE(pitched->loop);

    engine::AudioSource* looped = sound->Channel("Laserloop");
    ASSERT_TRUE(looped);
    EXPECT_FLOAT_EQ(looped->volume, 0.6f);
    EXPECT_FLOAT_EQ(looped->pitch, 0.8f);
    EXPECT_TRUE(looped->loop);
    // A looped effect is played through the source's own clip, unlike the one-shot above, which
    // leaves that clip empty.
    ASSERT_TRUE(looped->clip);
    EXPECT_EQ(looped->clip->name(), "Laser");
    EXPECT_TRUE(looped->isPlaying());

    // Pausing takes the full channel name, effect and key together, not the effect's name.
    sound->PauseEffect("Laserloop");
    EXPECT_EQ(looped->state(), engine::AudioState::Paused);
    sound->UnPauseEffect("Laserloop");
    EXPECT_TRUE(looped->isPlaying());
    sound->PauseEffect("Unknown");  // no such channel: nothing happens
}

TEST_F(SoundService, SpatialEffectFollowsItsParentAndComesBackAfterIt) {
    Build();
    engine::GameObject* monster = env.scene->CreateGameObject("Monster");
    monster->transform()->localPosition = glm::vec3(3.f, 0.f, 4.f);
    // After volume and pitch come the parent to follow, the maximum distance, the loop flag and
    // the key.
    sound->PlayEffect("Woosh", 1.f, 1.f, monster->transform(), 25.f, false, "hit");

    engine::AudioSource* source = sound->Channel("Wooshhit");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->transform()->parent(), monster->transform());
    // A local position of zero puts the sound exactly on its parent, here at (3, 0, 4), and it
    // moves along with it.
    EXPECT_EQ(source->transform()->localPosition, glm::vec3(0.f));
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.f);
    EXPECT_FLOAT_EQ(source->maxDistance, 25.f);

    // The source's object is a child of the monster and is destroyed with it. The service must
    // notice that its channel is gone and not hand out the old pointer.
    env.scene->DestroyImmediate(monster);
    EXPECT_FALSE(sound->Channel("Wooshhit")) << "the channel's source went with its parent";
    // Longer than the default delta, so the throttle cannot be what decides the next call.
    Wait(0.05f);
    sound->PlayEffect("Woosh", 1.f, "hit");
    engine::AudioSource* fresh = sound->Channel("Wooshhit");
    ASSERT_TRUE(fresh);
    // The same channel name gets a new source under the service. Played without a parent, it is
    // flat again and keeps nothing of the earlier spatial settings.
    EXPECT_EQ(fresh->transform()->parent(), sound->transform());
    EXPECT_FLOAT_EQ(fresh->spatialBlend, 0.f);
    // The list still includes the sound played before the monster was destroyed.
    EXPECT_EQ(sound->TakePlayed().size(), 2u);
}

TEST_F(SoundService, WithoutCatalogueEffectsAndMusicDoNothing) {
    // The service stands alone here, with no catalogue beside it and no framework root above it.
    // All three calls must return quietly.
    engine::GameObject* o = env.scene->CreateUnderConstruction("Sound");
    sound = o->AddComponent<SoundManager>();
    env.scene->FinishConstruction(o);
    sound->PlayEffect("Woosh");
    sound->PlayMusic("Theme");
    sound->CheckStartStopMusic();
    EXPECT_EQ(sound->channelCount(), 0u);
    EXPECT_TRUE(sound->TakePlayed().empty());
    // The music source is created by the service itself and does not depend on a catalogue.
    ASSERT_TRUE(sound->musicSource());
    EXPECT_FALSE(sound->musicSource()->isPlaying());
}

// --- music ---

TEST_F(SoundService, MusicFollowsThePlayerSwitchThroughCheckStartStop) {
    Build();
    sound->PlayMusic("Theme");
    // The same source is used throughout, so this pointer stays good across switching off, pausing
    // and stopping.
    engine::AudioSource* music = sound->musicSource();
    ASSERT_TRUE(music);
    EXPECT_EQ(music->transform()->parent(), sound->transform());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, SoundManager::DEFAULT_MUSIC_VOLUME);
    EXPECT_EQ(sound->currentMusic(), "Theme");

    // The data manager just stores the switch. The sound service acts on it when
    // CheckStartStopMusic is called, so code that toggles the setting has to make that call too.
    data->ToggleSoundMusic();
    EXPECT_FALSE(sound->CanMusic());
    EXPECT_TRUE(music->isPlaying()) << "the switch alone changes nothing until checked";
    sound->CheckStartStopMusic();
    EXPECT_FALSE(music->isPlaying());
    // UnPauseMusic asks the switch as well, otherwise a pause and resume elsewhere could bring
    // back music the player turned off.
    sound->UnPauseMusic();
    EXPECT_FALSE(music->isPlaying()) << "unpausing does not bypass the switch";

    data->ToggleSoundMusic();
    // The music starts again without a new PlayMusic, because its name was kept while it was off.
    sound->CheckStartStopMusic();
    EXPECT_TRUE(music->isPlaying());
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name(), "Theme");

    sound->PauseMusic();
    EXPECT_EQ(music->state(), engine::AudioState::Paused);
    sound->UnPauseMusic();
    EXPECT_TRUE(music->isPlaying());

    sound->StopMusic();
    EXPECT_FALSE(music->isPlaying());
    // The switch is on here, so what prevents the restart is StopMusic. Switching off keeps the
    // music for later, while stopping gives it up.
    sound->CheckStartStopMusic();
    EXPECT_FALSE(music->isPlaying()) << "a stopped music is not brought back";
}

TEST_F(SoundService, StartMusicLoopsFromTheFirstFrameUnlessSwitchedOff) {
    Build(true, true, "Theme");
    // The start music is looked at after one frame has run.
    Wait(0.02f);
    ASSERT_TRUE(sound->musicSource());
    EXPECT_TRUE(sound->musicSource()->isPlaying());
    EXPECT_TRUE(sound->musicSource()->loop);
    EXPECT_EQ(sound->currentMusic(), "Theme");

    env.FreshScene();
    // Here the product switch is off and the player's is left at its default of on.
    Build(true, false, "Theme");
    Wait(0.02f);
    EXPECT_FALSE(sound->musicSource()->isPlaying()) << "the product has no music";
    EXPECT_EQ(sound->currentMusic(), "Theme") << "kept for when the switch allows it";
}

TEST_F(SoundService, MusicSwitchedOffWaitsForTheSwitch) {
    struct Case {
        const char* what;
        bool product;
        bool player;
    };
    const Case cases[] = {{"product off", false, true}, {"player off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.FreshScene();
        env.prefs->SetInt("SOUNDMUSIC1", c.player ? 1 : 0);
        Build(true, c.product);
        // Asked for while switched off: nothing sounds, but the name and the volume of 0.2 are
        // kept for a later start.
        sound->PlayMusic("Theme", 0.2f);
        engine::AudioSource* music = sound->musicSource();
        EXPECT_FALSE(music->isPlaying());
        EXPECT_FLOAT_EQ(music->volume, 0.2f);
        sound->CheckStartStopMusic();
        EXPECT_FALSE(music->isPlaying());
        // Just the row with the player's switch off can be turned on from here. In the other row
        // the product has no music, and no player setting changes that.
        if (!c.player) {
            data->ToggleSoundMusic();
            sound->CheckStartStopMusic();
            EXPECT_TRUE(music->isPlaying()) << "the music asked for earlier starts";
        }
    }
}

TEST_F(SoundService, MissingMusicWritesItsNameAndKeepsTheCurrentOne) {
    Build();
    sound->PlayMusic("Theme");
    // Begins after the first music is playing, so the text holds the message of the failed request
    // alone.
    LogCapture log;
    sound->PlayMusic("Nope");
    EXPECT_EQ(log.text(), "[SOUNDMANAGER] MUSIC NOT FOUND Nope\n");
    // The unknown name is rejected before anything changes: the music goes on playing and its name
    // is not replaced.
    EXPECT_EQ(sound->currentMusic(), "Theme");
    EXPECT_TRUE(sound->musicSource()->isPlaying());
}

}  // namespace
