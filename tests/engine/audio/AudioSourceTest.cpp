// Clips, sources and the listener on the device the machine has (the silent one under
// ALSOFT_DRIVERS=null), with sound files rendered into a scratch content root.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>
#include "tests/support/LogCapture.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "tests/support/ScratchDir.h"
#include "tools/sfxgen/WavFile.h"

using namespace engine;

namespace {

using test_support::LogCapture;

// Guards the checks that read values back from OpenAL. The playing, paused and stopped states are
// checked without it, so those rules must hold on a machine with no device too.
bool HaveDevice() {
    return AudioDevice::Instance().available();
}

// Asks OpenAL itself and not the component, so the result is in OpenAL's coordinates, with z
// negated against the engine's. Call it only with a device and a live source, since the vector
// gets its values from this query.
glm::vec3 AlSourcePosition(unsigned source) {
    glm::vec3 p;
    alGetSource3f(source, AL_POSITION, &p.x, &p.y, &p.z);
    return p;
}

// Gives each test its own content folder, asset database and scene. The clip cache is the one
// thing shared between tests, which is why it is cleared on both sides of each.
class AudioScene : public ::testing::Test {
protected:
    static constexpr int RATE = 8000;

    void SetUp() override {
        // The cache is a process-wide singleton that finds clips by path, and each test writes the
        // same paths into another folder. A clip left from an earlier test would be handed out in
        // place of the new file and would upset the size check.
        AudioClipCache::Instance().Clear();
        Tone("Sounds/Effects/Beep", 0.25f, 440.f);
        Tone("Sounds/Musics/Drone", 20.f, 110.f);  // long enough never to end during a test
        assets = std::make_unique<AssetDatabase>(dir.path());
    }
    // Drops the cache's own references while the scene still exists. Clips held by sources stay
    // alive until the scene goes with the fixture.
    void TearDown() override { AudioClipCache::Instance().Clear(); }

    // Writes a sine at half of full scale under the path with ".wav" added, so callers pass the
    // asset path without an extension. The sample count is cut to a whole number: 0.25 s at 8000
    // Hz gives 2000 samples.
    void Tone(const std::string& path, float seconds, float hz) {
        std::vector<float> samples(size_t(seconds * RATE));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(2.f * 3.14159265f * hz * float(i) / RATE);
        Write(path + ".wav", sfxgen::WavFile::Encode(samples, RATE));
    }
    // Takes a path below Resources with its extension and makes missing folders on the way. The
    // stream is a temporary, closed at the end of the statement, so the bytes are on file before a
    // test loads them.
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        const auto file = dir / "Resources" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    AudioClipPtr Clip(const char* path) { return AudioClipCache::Instance().Load(*assets, path); }
    // The object is active from the start, but the new component has no clip yet, so nothing can
    // sound before playOnAwake is switched off. Tests then start it themselves and know what is
    // playing.
    AudioSource* Source(const char* name, glm::vec3 at = glm::vec3(0.f)) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform()->localPosition = at;
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }
    // Runs whole scene frames without waiting for the clock: 5 frames are 0.1 s of scene time.
    // Changed source values reach OpenAL at the end of a frame, so a test that reads them back
    // needs at least one.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(0.02f);
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the folder
    // must outlive the database that reads from it.
    test_support::ScratchDir dir{"audio"};
    std::unique_ptr<AssetDatabase> assets;
    Scene scene;
};

}  // namespace

TEST_F(AudioScene, ClipKnowsItsFormatAndIsSharedByPath) {
    AudioClipPtr beep = Clip("Sounds/Effects/Beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->name(), "Beep");
    EXPECT_EQ(beep->path(), "Sounds/Effects/Beep");
    EXPECT_EQ(beep->channels(), 1);
    EXPECT_EQ(beep->frequency(), RATE);
    // With one channel, samples and frames are the same number, here 2000.
    EXPECT_EQ(beep->samples(), size_t(0.25f * RATE));
    EXPECT_NEAR(beep->length(), 0.25f, 1e-4f);
    // A clip still loads and knows its format without a device; it just has no OpenAL buffer then.
    EXPECT_EQ(beep->buffer() != 0, HaveDevice());
    // Compares pointers: the second load must return the very same clip, and the cache must still
    // count one entry.
    EXPECT_EQ(Clip("Sounds/Effects/Beep"), beep) << "decoded once";
    EXPECT_EQ(AudioClipCache::Instance().size(), 1u);
}

TEST_F(AudioScene, FolderListsEveryReadableSoundByNameAndLogsTheBrokenOne) {
    // The folder now holds two good sounds, one that cannot be decoded and one text file. The text
    // file must be passed over in silence, so the total of logged problems stays at the one for
    // Broken.ogg.
    Tone("Sounds/Effects/Gotcha !", 0.1f, 880.f);
    Write("Sounds/Effects/Broken.ogg", {'n', 'o', 'p', 'e'});
    Write("Sounds/Effects/Readme.txt", {'x'});
    LogCapture log;
    std::vector<std::string> names;
    for (const AudioClipPtr& c : AudioClipCache::Instance().LoadFolder(*assets, "Sounds/Effects"))
        names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Beep", "Gotcha !"}));
    EXPECT_EQ(log.Problems(), 1);
    EXPECT_EQ(log.Problems("Broken.ogg"), 1);
}

TEST_F(AudioScene, MissingClipLogsOnceAndPlaysNothing) {
    LogCapture log;
    AudioClipPtr none = Clip("Sounds/Effects/NoSuchSound");
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(log.Problems(), 1);
    EXPECT_EQ(log.Problems("Sounds/Effects/NoSuchSound"), 1);

    // A null clip is a legal value for both ways of playing. The failed load has already been
    // logged, so neither the calls nor the frames after them may add a line.
    AudioSource* source = Source("speaker");
    source->clip = none;
    source->Play();
    source->PlayOneShot(none);
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->state(), AudioState::Stopped);
    EXPECT_EQ(source->playingCount(), 0);
    EXPECT_EQ(log.Problems(), 1) << "playing nothing is not a second complaint";
}

TEST_F(AudioScene, UnacceptableSoundPathsAreRefusedWithALogLine) {
    LogCapture log;
    // One step up, one absolute path and one with backslashes. Each must be refused with its own
    // log line, which makes three.
    for (const char* path : {"../Sounds/Effects/Beep", "/etc/passwd", "Sounds\\Effects\\Beep"}) {
        EXPECT_EQ(Clip(path), nullptr) << path;
    }
    EXPECT_EQ(log.Problems("bad sound path"), 3);
}

TEST_F(AudioScene, ASoundReachedThroughALinkOutOfTheContentRootsIsNotRead) {
    // A real sound, but outside the root: only the link to it lies in the sound folder.
    std::filesystem::copy_file(dir / "Resources/Sounds/Effects/Beep.wav", dir / "Beep.wav");
    // The asset path is harmless as text, so the checks on its spelling let it through. The
    // refusal has to come from where the link leads once resolved.
    std::filesystem::create_symlink(dir / "Beep.wav", dir / "Resources/Sounds/Effects/Link.wav");
    LogCapture log;
    EXPECT_EQ(Clip("Sounds/Effects/Link"), nullptr);
    EXPECT_EQ(log.Problems("leads outside the content roots"), 1);
}

TEST_F(AudioScene, SourceReportsPlayingPausedAndStopped) {
    AudioSource* source = Source("speaker");
    source->clip = Clip("Sounds/Musics/Drone");
    source->loop = true;
    EXPECT_EQ(source->state(), AudioState::Stopped);
    source->Play();
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->state(), AudioState::Playing);
    // Pausing and stopping both make isPlaying false, so state() is what tells them apart.
    source->Pause();
    Frames(3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->state(), AudioState::Paused);
    // Takes effect at once: the state is read with no frame in between.
    source->UnPause();
    EXPECT_EQ(source->state(), AudioState::Playing);
    source->Stop();
    EXPECT_EQ(source->state(), AudioState::Stopped);
    source->UnPause();
    EXPECT_EQ(source->state(), AudioState::Stopped) << "a stopped source does not resume";
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioScene, SourceKeepsItsValuesAndHandsThemToOpenAl) {
    AudioSource* source = Source("speaker");
    source->clip = Clip("Sounds/Musics/Drone");
    source->volume = 0.3f;
    source->pitch = 1.25f;
    source->loop = true;
    source->maxDistance = 20.f;
    source->Play();
    Frames(1);
    // Sending the values must not write back into the component: the fields keep what the game
    // set, whatever OpenAL holds.
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
    EXPECT_FLOAT_EQ(source->pitch, 1.25f);
    EXPECT_TRUE(source->loop);
    if (!HaveDevice()) GTEST_SKIP() << "no OpenAL device at all on this machine";
    const unsigned al = source->openAlSource();
    ASSERT_NE(al, 0u);
    float gain = 0, pitch = 0, maxDistance = 0;
    ALint looping = AL_FALSE;
    alGetSourcef(al, AL_GAIN, &gain);
    alGetSourcef(al, AL_PITCH, &pitch);
    alGetSourcef(al, AL_MAX_DISTANCE, &maxDistance);
    alGetSourcei(al, AL_LOOPING, &looping);
    EXPECT_FLOAT_EQ(gain, 0.3f);
    EXPECT_FLOAT_EQ(pitch, 1.25f);
    EXPECT_FLOAT_EQ(maxDistance, 20.f);
    EXPECT_EQ(looping, AL_TRUE);

    // Changed while playing: applied at the end of the next frame.
    source->volume = 0.8f;
    // Mute acts on the gain that is sent and leaves the volume field alone. The new 0.8 is
    // therefore hidden behind a gain of 0 and shows up only after the mute is lifted.
    source->mute = true;
    Frames(1);
    alGetSourcef(al, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.f) << "muted";
    source->mute = false;
    Frames(1);
    alGetSourcef(al, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.8f);
}

TEST_F(AudioScene, BadPitchIsReportedOnceAndPlayedAsSlowAsPossible) {
    LogCapture log;
    AudioSource* source = Source("speaker");
    source->clip = Clip("Sounds/Musics/Drone");
    // OpenAL needs a pitch above zero, so the source plays at 0.01 instead. Five frames hand the
    // bad value over repeatedly, yet the complaint must appear once and not per frame.
    source->pitch = 0.f;
    source->Play();
    Frames(5);
    EXPECT_EQ(log.Problems("pitch 0"), 1);
    EXPECT_TRUE(source->isPlaying());
    if (!HaveDevice()) return;
    float pitch = 0;
    alGetSourcef(source->openAlSource(), AL_PITCH, &pitch);
    EXPECT_NEAR(pitch, 0.01f, 1e-6f);
}

TEST_F(AudioScene, OneShotsOnABusySourceOverlap) {
    AudioSource* source = Source("speaker");
    source->clip = Clip("Sounds/Musics/Drone");
    source->loop = true;
    source->Play();
    AudioClipPtr drone = Clip("Sounds/Musics/Drone");
    // One-shots get voices of their own beside the clip's, so starting one neither stops the clip
    // nor another one-shot.
    source->PlayOneShot(drone, 0.5f);
    source->PlayOneShot(drone);
    Frames(1);
    EXPECT_EQ(source->playingCount(), 3) << "the clip and two one-shots at once";

    // With the two from above this asks for MAX_ONE_SHOTS + 4 in all. The count stays at the limit
    // plus one for the clip, whose voice is not part of the pool and must not be taken over.
    for (int i = 0; i < AudioSource::MAX_ONE_SHOTS + 2; ++i) source->PlayOneShot(drone);
    Frames(1);
    EXPECT_EQ(source->playingCount(), 1 + AudioSource::MAX_ONE_SHOTS)
        << "past the pool, a new one-shot replaces the oldest";

    source->Play();  // restarting the clip leaves the one-shots alone
    EXPECT_EQ(source->playingCount(), 1 + AudioSource::MAX_ONE_SHOTS);
    // playingCount counts voices that are sounding, so it falls to 0 while paused. The voices are
    // kept, though, and UnPause brings the clip and all one-shots back together.
    source->Pause();
    EXPECT_EQ(source->playingCount(), 0);
    EXPECT_EQ(source->state(), AudioState::Paused);
    source->UnPause();
    EXPECT_EQ(source->playingCount(), 1 + AudioSource::MAX_ONE_SHOTS);
    source->Stop();
    EXPECT_EQ(source->playingCount(), 0);
}

TEST_F(AudioScene, OneShotPlaysOnAnIdleSourceWithoutItsClip) {
    AudioSource* source = Source("speaker");
    source->PlayOneShot(Clip("Sounds/Musics/Drone"));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->playingCount(), 1);
    EXPECT_EQ(source->clip, nullptr) << "a one-shot does not become the source's clip";
}

TEST_F(AudioScene, SourcePositionFollowsItsTransformBlendedTowardsTheListener) {
    if (!HaveDevice()) GTEST_SKIP() << "no OpenAL device at all on this machine";
    GameObject* camera = scene.CreateGameObject("Camera");
    camera->transform()->localPosition = {0, 0, 10};
    camera->AddComponent<AudioListener>();
    // The listener is at (0, 0, 10) and the source at (4, 2, 2). A blend of 0 puts the sound on
    // the listener, 1 on the object, and 0.5 at (2, 1, 6), which is z -6 in OpenAL. A blend of 7
    // is held to 1.
    AudioSource* source = Source("speaker", {4, 2, 2});
    source->clip = Clip("Sounds/Musics/Drone");
    source->loop = true;
    source->Play();
    struct Case {
        float blend;
        glm::vec3 expected;  // OpenAL coordinates: the engine's z negated
    };
    const Case cases[] = {
        {0.f, {0, 0, -10}}, {1.f, {4, 2, -2}}, {0.5f, {2, 1, -6}}, {7.f, {4, 2, -2}}};
    for (const Case& c : cases) {
        // Changed while the clip plays, so each round needs a frame before the new position can be
        // read.
        source->spatialBlend = c.blend;
        Frames(1);
        const glm::vec3 al = AlSourcePosition(source->openAlSource());
        EXPECT_NEAR(al.x, c.expected.x, 1e-4f) << c.blend;
        EXPECT_NEAR(al.y, c.expected.y, 1e-4f) << c.blend;
        EXPECT_NEAR(al.z, c.expected.z, 1e-4f) << c.blend;
    }
    source->spatialBlend = 1.f;
    source->transform()->localPosition = {-3, 0, 1};
    Frames(1);
    EXPECT_NEAR(AlSourcePosition(source->openAlSource()).x, -3.f, 1e-4f) << "moved with its object";
}

TEST_F(AudioScene, ListenerFollowsTheCameraAndTheLatestEnabledListenerHears) {
    if (!HaveDevice()) GTEST_SKIP() << "no OpenAL device at all on this machine";
    GameObject* first = scene.CreateGameObject("First");
    first->transform()->localPosition = {1, 2, 3};
    first->transform()->SetEulerAngles({0, 90, 0});  // facing +X
    auto* firstEars = first->AddComponent<AudioListener>();
    Frames(1);
    glm::vec3 p;
    alGetListener3f(AL_POSITION, &p.x, &p.y, &p.z);
    EXPECT_NEAR(p.x, 1.f, 1e-4f);
    EXPECT_NEAR(p.y, 2.f, 1e-4f);
    EXPECT_NEAR(p.z, -3.f, 1e-4f) << "OpenAL's z runs the other way";
    // OpenAL fills in the forward vector and then the up vector, three numbers each. Index 0 is
    // therefore forward x and index 4 is up y.
    float orientation[6];
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_NEAR(orientation[0], 1.f, 1e-4f) << "forward";
    EXPECT_NEAR(orientation[4], 1.f, 1e-4f) << "up";

    // Added while the first is still enabled: the latest one takes over without the first being
    // switched off.
    GameObject* second = scene.CreateGameObject("Second");
    second->transform()->localPosition = {-5, 0, 0};
    second->AddComponent<AudioListener>();
    Frames(1);
    EXPECT_EQ(AudioSystem::Of(scene).listener(), second->GetComponent<AudioListener>());
    alGetListener3f(AL_POSITION, &p.x, &p.y, &p.z);
    EXPECT_NEAR(p.x, -5.f, 1e-4f);

    // Destroyed at once, with no frame between. Moving the first listener as well makes its
    // position new, so reading 7 proves that it is followed again and not just left at an old
    // value.
    scene.DestroyImmediate(second);
    first->transform()->localPosition = {7, 0, 0};
    Frames(1);
    EXPECT_EQ(AudioSystem::Of(scene).listener(), firstEars);
    alGetListener3f(AL_POSITION, &p.x, &p.y, &p.z);
    EXPECT_NEAR(p.x, 7.f, 1e-4f) << "back to the remaining listener";
}

TEST_F(AudioScene, PlayOnAwakePlaysWhenTheSourceBecomesEnabled) {
    AudioClipPtr drone = Clip("Sounds/Musics/Drone");
    for (bool playOnAwake : {true, false}) {
        GameObject* o = scene.CreateGameObject("speaker");
        // Switched off before the component is added, so that the clip and playOnAwake are set by
        // the time it first becomes enabled. On an active object that moment would pass before the
        // fields were filled in.
        o->SetActive(false);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = drone;
        s->playOnAwake = playOnAwake;
        EXPECT_FALSE(s->isPlaying());
        // Playing starts inside this call; no frame is run before the check.
        o->SetActive(true);
        EXPECT_EQ(s->isPlaying(), playOnAwake);
    }
}

TEST_F(AudioScene, DisablingOrDestroyingASourceSilencesIt) {
    AudioClipPtr drone = Clip("Sounds/Musics/Drone");
    AudioSource* a = Source("a");
    a->clip = drone;
    a->loop = true;
    a->Play();
    a->PlayOneShot(drone);
    // Ends the clip and the one-shot and takes the source off the system's list, but leaves its
    // clip field set. That field is one of the three references counted at the end.
    a->SetEnabled(false);
    EXPECT_EQ(a->playingCount(), 0);
    EXPECT_EQ(AudioSystem::Of(scene).sourceCount(), 0);

    AudioSource* b = Source("b");
    b->clip = drone;
    b->Play();
    EXPECT_EQ(AudioSystem::Of(scene).sourceCount(), 1);
    // Destroy is carried out by the frames that follow, unlike DestroyImmediate, so the counts are
    // read after them.
    scene.Destroy(b->gameObject());
    Frames(2);
    EXPECT_EQ(AudioSystem::Of(scene).sourceCount(), 0);
    EXPECT_EQ(drone.use_count(), 3) << "the destroyed source's voices let go of the clip: only "
                                       "the cache, this test and a's clip field hold it";
}

TEST_F(AudioScene, TemplatesNameTheirClipByAssetPath) {
    // Templates name their components by a type string, so the types have to be registered before
    // the first template is loaded.
    RegisterAudioComponents();
    const auto write = [&](const char* name, const std::string& json) {
        const std::string text = json;
        Write(std::string("Speakers/") + name + ".json",
              std::vector<uint8_t>(text.begin(), text.end()));
    };
    // Sets playOnAwake to false because true is the default: a loader that skipped the key would
    // be noticed. The clip is named by asset path without its extension.
    write("Good", R"({"name": "Good", "components": [{"type": "AudioSource",
        "clip": "Sounds/Effects/Beep", "volume": 0.4, "pitch": 1.5, "loop": true,
        "spatialBlend": 1, "maxDistance": 12, "playOnAwake": false}]})");
    write("Silent", R"({"name": "Silent", "components": [{"type": "AudioSource",
        "clip": "Sounds/Effects/Gone"}]})");
    write("Wrong", R"({"name": "Wrong", "components": [{"type": "AudioSource", "clip": 3}]})");

    auto* good = assets->Load<AudioSource>("Speakers/Good");
    ASSERT_NE(good, nullptr);
    ASSERT_NE(good->clip, nullptr);
    EXPECT_EQ(good->clip->name(), "Beep");
    EXPECT_FLOAT_EQ(good->volume, 0.4f);
    EXPECT_FLOAT_EQ(good->pitch, 1.5f);
    EXPECT_TRUE(good->loop);
    EXPECT_FLOAT_EQ(good->spatialBlend, 1.f);
    EXPECT_FLOAT_EQ(good->maxDistance, 12.f);
    EXPECT_FALSE(good->playOnAwake);

    try {
        // In code a missing clip gives null and a log line, but in a template it throws. The error
        // carries the file and the place in the JSON, and its text names the sound file with the
        // extension that was looked for.
        assets->LoadTemplate("Speakers/Silent");
        FAIL() << "a missing sound is broken content, like any missing asset";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "Resources/Speakers/Silent.json");
        EXPECT_EQ(e.jsonPath(), "/components/0/clip");
        EXPECT_NE(std::string(e.what()).find("Sounds/Effects/Gone.wav"), std::string::npos)
            << e.what();
    }
    try {
        // Here the path is of the wrong type, so the message must say what was expected and not
        // that a file is missing.
        assets->LoadTemplate("Speakers/Wrong");
        FAIL() << "a number is no sound path";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("clip"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("expected a sound asset path"), std::string::npos)
            << e.what();
    }
}

TEST_F(AudioScene, InstantiatedSourceSharesTheTemplatesClipAndPlaysOnAwake) {
    RegisterAudioComponents();
    const std::string json = R"({"name": "Music", "components": [{"type": "AudioSource",
        "clip": "Sounds/Musics/Drone", "loop": true, "volume": 0.5}]})";
    Write("Speakers/Music.json", std::vector<uint8_t>(json.begin(), json.end()));
    auto* music = assets->Load<AudioSource>("Speakers/Music");
    ASSERT_NE(music, nullptr);
    // The template has playOnAwake on and a clip, but it is not in a scene. Playing starts with
    // the copy.
    EXPECT_FALSE(music->isPlaying()) << "templates never play";
    AudioSource* copy = Instantiate(music);
    ASSERT_NE(copy, nullptr);
    // The same clip object, not an equal one: copies share the decoded sound.
    EXPECT_EQ(copy->clip, music->clip);
    EXPECT_FLOAT_EQ(copy->volume, 0.5f);
    EXPECT_TRUE(copy->isPlaying()) << "playOnAwake is on by default";
    Frames(3);
    EXPECT_TRUE(copy->isPlaying()) << "a looping clip goes on";
}

TEST_F(AudioScene, PauseAllHoldsThePlayingSourcesAndResumeAllLetsOnlyThoseGoOn) {
    AudioSource* music = Source("music");
    AudioSource* effect = Source("effect");
    AudioSource* paused = Source("paused by the game");
    AudioSource* idle = Source("idle");
    music->clip = Clip("Sounds/Musics/Drone");
    paused->clip = Clip("Sounds/Musics/Drone");
    music->Play();
    paused->Play();
    // This source has no clip of its own, so the hold must also find sources that play nothing but
    // a one-shot.
    effect->PlayOneShot(Clip("Sounds/Musics/Drone"));
    // Paused before the hold begins, so the hold neither counts it nor may wake it later.
    paused->Pause();
    Frames(1);
    AudioSystem& audio = AudioSystem::Of(scene);

    // Returns how many sources this call paused. It remembers exactly those, and ResumeAll lets no
    // others go on.
    EXPECT_EQ(audio.PauseAll(), 2) << "the music and the effect: the others were not playing";
    EXPECT_TRUE(audio.holding());
    EXPECT_EQ(music->state(), AudioState::Paused);
    EXPECT_EQ(effect->state(), AudioState::Paused);
    // The component's state could be right while the sound went on, so the voice in OpenAL is
    // asked as well.
    if (HaveDevice()) {
        ALint al = 0;
        alGetSourcei(music->openAlSource(), AL_SOURCE_STATE, &al);
        EXPECT_EQ(al, AL_PAUSED);
    }
    Frames(3);
    EXPECT_EQ(music->state(), AudioState::Paused) << "held across frames";

    audio.ResumeAll();
    EXPECT_FALSE(audio.holding());
    EXPECT_EQ(music->state(), AudioState::Playing);
    EXPECT_EQ(effect->state(), AudioState::Playing);
    EXPECT_EQ(paused->state(), AudioState::Paused) << "paused before the hold: stays paused";
    EXPECT_EQ(idle->state(), AudioState::Stopped);

    // A second hold and release starts from nothing held: the first release forgot its sources.
    music->Pause();
    // The game has just paused the music, which leaves the effect as the one source to hold. Had
    // the first hold's list been kept, the music would wake with it on release.
    EXPECT_EQ(audio.PauseAll(), 1);
    audio.ResumeAll();
    EXPECT_EQ(music->state(), AudioState::Paused) << "the game's own pause, not the hold's";
    EXPECT_EQ(effect->state(), AudioState::Playing);
}

// Each frame hands the source's values over again; only the ones that changed are sent. A value
// written to OpenAL behind the source's back shows what was sent and what was not.
TEST_F(AudioScene, OnlyChangedValuesAreSentAgainAndAStartSendsThemAll) {
    if (!HaveDevice()) GTEST_SKIP() << "no OpenAL device at all on this machine";
    AudioSource* source = Source("speaker", {1, 2, 3});
    source->clip = Clip("Sounds/Musics/Drone");
    source->volume = 0.5f;
    source->spatialBlend = 1.f;
    source->Play();
    Frames(1);
    const unsigned al = source->openAlSource();
    ASSERT_NE(al, 0u);
    auto gainAndPitch = [al] {
        float gain = 0, pitch = 0;
        alGetSourcef(al, AL_GAIN, &gain);
        alGetSourcef(al, AL_PITCH, &pitch);
        return std::pair{gain, pitch};
    };
    // Both numbers are exact in binary, which is why the pairs below can be compared for equality.
    // They differ from what the source last sent, so a repeated send would overwrite them.
    alSourcef(al, AL_GAIN, 0.125f);
    alSourcef(al, AL_PITCH, 0.75f);
    Frames(3);
    EXPECT_EQ(gainAndPitch(), std::pair(0.125f, 0.75f)) << "nothing changed: nothing sent";

    // The values are compared one by one: the new volume replaces the planted gain, while the
    // planted pitch of 0.75 stays.
    source->volume = 0.25f;
    Frames(1);
    EXPECT_EQ(gainAndPitch(), std::pair(0.25f, 0.75f)) << "the volume changed, the pitch did not";
    source->transform()->localPosition = {4, 5, 6};
    Frames(1);
    EXPECT_EQ(AlSourcePosition(al), AudioDevice::ToOpenAl({4, 5, 6}));

    // No frame is run after this, so the start itself sends the values. The pitch returns to 1,
    // which the component has held all along.
    source->Play();
    EXPECT_EQ(gainAndPitch(), std::pair(0.25f, 1.f)) << "a new start sends every value";
}
