// Haptic patterns, the recorder that tests and state dumps read, and the controller rumble on a
// machine without a controller.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/haptics/AHapticBackend.h"
#include "engine/haptics/HapticPattern.h"
#include "engine/haptics/HapticRecorder.h"
#include "engine/haptics/Haptics.h"
#include "engine/haptics/SdlRumbleBackend.h"

using namespace engine;

namespace {

using Strings = std::vector<std::string>;

using test_support::LogCapture;

// A host backend that keeps what reached it, pulse values included.
class Probe : public AHapticBackend {
public:
    // Holds copies of the pulses, so they can be compared after Play has returned.
    std::vector<std::pair<HapticPattern, HapticPulse>> got;
    void Play(HapticPattern pattern, const HapticPulse& pulse) override {
        got.emplace_back(pattern, pulse);
    }
};

// Restores the process-wide switches, so tests do not leak into one another.
class HapticsService : public ::testing::Test {
protected:
    // Rumble is off unless a test turns it on, and recording starts empty, so a test sees only the
    // patterns it played itself.
    void SetUp() override {
        Haptics::SetRumbleEnabled(false);
        Haptics::SetRecording(true);
        Haptics::Recorder().Clear();
    }
    // Runs even when a test body returns early through a fatal check or a skip, so the switches
    // are put back in those cases too. Recording goes off here and rumble goes back on.
    void TearDown() override {
        Haptics::SetRecording(false);
        Haptics::Recorder().Clear();
        Haptics::SetRumbleEnabled(true);
        Haptics::Shutdown();
    }
};

TEST(HapticPatterns, EveryPatternHasItsNameBackAndAShortDistinctPulse) {
    const auto names = EnumNames(HapticPattern{});
    std::set<std::tuple<float, float, int>> pulses;
    // Walks the enum by number, which works because its values count up from 0 in the order of the
    // names. A pattern added with a name is covered without touching this test.
    for (size_t i = 0; i < names.size(); ++i) {
        const auto pattern = static_cast<HapticPattern>(i);
        EXPECT_EQ(NameOf(pattern), names[i]);
        EXPECT_EQ(ParseHapticPattern(names[i]), pattern) << names[i];
        const HapticPulse& p = PulseOf(pattern);
        EXPECT_GE(p.lowFrequency, 0.f) << names[i];
        EXPECT_LE(p.lowFrequency, 1.f) << names[i];
        EXPECT_GE(p.highFrequency, 0.f) << names[i];
        EXPECT_LE(p.highFrequency, 1.f) << names[i];
        // Each motor alone may be at 0, so the sum is checked to make sure at least one of them
        // runs.
        EXPECT_GT(p.lowFrequency + p.highFrequency, 0.f) << names[i] << " must be felt";
        EXPECT_GT(p.durationMs, 0) << names[i];
        EXPECT_LE(p.durationMs, 300) << names[i] << " is a pulse, not a buzz";
        pulses.emplace(p.lowFrequency, p.highFrequency, p.durationMs);
    }
    // The set drops equal triples, so two patterns sharing both strengths and the duration would
    // leave it smaller than the list of names.
    EXPECT_EQ(pulses.size(), names.size()) << "two patterns feel the same";
    EXPECT_GT(PulseOf(HapticPattern::HeavyImpact).lowFrequency,
              PulseOf(HapticPattern::LightImpact).lowFrequency);
    EXPECT_GT(PulseOf(HapticPattern::MediumImpact).lowFrequency,
              PulseOf(HapticPattern::LightImpact).lowFrequency);
    EXPECT_GT(PulseOf(HapticPattern::HeavyImpact).lowFrequency,
              PulseOf(HapticPattern::MediumImpact).lowFrequency);
}

TEST(HapticPatterns, NamesAreMatchedExactly) {
    // One near miss of each sort: empty, wrong case, trailing space, only the start of a name, and
    // another word in front.
    for (const char* name : {"", "heavyimpact", "HeavyImpact ", "Heavy", "SmartImpact"})
        EXPECT_FALSE(ParseHapticPattern(name).has_value()) << "'" << name << "'";
}

TEST(HapticRecorderBackend, RecordsNamesInOrderAndATakeEmptiesIt) {
    HapticRecorder recorder;
    for (HapticPattern p : {HapticPattern::LightImpact, HapticPattern::HeavyImpact,
                            HapticPattern::LightImpact, HapticPattern::SoftImpact})
        recorder.Play(p, PulseOf(p));
    EXPECT_EQ(recorder.TakeRecorded(),
              (Strings{"LightImpact", "HeavyImpact", "LightImpact", "SoftImpact"}));
    EXPECT_TRUE(recorder.TakeRecorded().empty());
    recorder.Play(HapticPattern::Failure, PulseOf(HapticPattern::Failure));
    EXPECT_EQ(recorder.TakeRecorded(), (Strings{"Failure"}));
}

TEST(HapticRecorderBackend, AnUntakenRecordingKeepsOnlyTheLatestPatterns) {
    HapticRecorder recorder;
    // Failure and the Selections after it fill the recorder exactly, so Success is one too many
    // and pushes out Failure. With a limit of 4 that would be Failure and three Selections, then
    // Success, leaving three Selections and Success. The empty pulses don't matter, as only names
    // are recorded.
    recorder.Play(HapticPattern::Failure, {});
    for (size_t i = 1; i < HapticRecorder::MAX_RECORDED; ++i)
        recorder.Play(HapticPattern::Selection, {});
    recorder.Play(HapticPattern::Success, {});
    const Strings got = recorder.TakeRecorded();
    ASSERT_EQ(got.size(), HapticRecorder::MAX_RECORDED);
    EXPECT_EQ(got.front(), "Selection") << "the oldest went first";
    EXPECT_EQ(got.back(), "Success");
}

TEST_F(HapticsService, PlayedPatternsReachTheRecorderInOrderOnlyWhileRecording) {
    Haptics::Play(HapticPattern::LightImpact);
    Haptics::Play(HapticPattern::Selection);
    Haptics::SetRecording(false);
    Haptics::Play(HapticPattern::Warning);
    // recorded() reads without emptying, unlike TakeRecorded, so the first two names are still
    // there for the last check. Warning is missing from both lists, as it was played while
    // recording was off.
    EXPECT_EQ(Haptics::Recorder().recorded(), (Strings{"LightImpact", "Selection"}))
        << "stopping keeps what was recorded";
    Haptics::SetRecording(true);
    Haptics::Play(HapticPattern::RigidImpact);
    EXPECT_EQ(Haptics::TakeRecorded(), (Strings{"LightImpact", "Selection", "RigidImpact"}));
}

TEST_F(HapticsService, EveryActiveBackendGetsEachPulseWithItsValues) {
    Probe probe;
    Haptics::AddBackend(&probe);
    Haptics::AddBackend(&probe);      // once only
    Haptics::SetRumbleEnabled(true);  // all three at once; no controller here, so no motor moves
    Haptics::Play(HapticPattern::HeavyImpact);
    Haptics::Play(HapticPattern::SoftImpact);
    // The service was given the address of a local, so it has to be removed before probe goes out
    // of scope. It comes ahead of the ASSERT below, which could leave the test early.
    Haptics::RemoveBackend(&probe);
    // Played after the removal: the recorder still gets it, the probe does not.
    Haptics::Play(HapticPattern::Success);

    ASSERT_EQ(probe.got.size(), 2u);
    EXPECT_EQ(probe.got[0].first, HapticPattern::HeavyImpact);
    EXPECT_EQ(probe.got[0].second.durationMs, PulseOf(HapticPattern::HeavyImpact).durationMs);
    EXPECT_EQ(probe.got[1].first, HapticPattern::SoftImpact);
    EXPECT_EQ(Haptics::TakeRecorded(), (Strings{"HeavyImpact", "SoftImpact", "Success"}));
}

TEST_F(HapticsService, PatternsNamedByContentPlayAndUnknownNamesAreReported) {
    LogCapture log;
    EXPECT_TRUE(Haptics::Play("MediumImpact"));
    EXPECT_FALSE(Haptics::Play("Earthquake"));
    EXPECT_EQ(Haptics::TakeRecorded(), (Strings{"MediumImpact"}));
    // Fatal, because the next line reads the last captured line and needs one to exist.
    ASSERT_EQ(log.Count(spdlog::level::err), 1);
    EXPECT_NE(log.text(log.size() - 1).find("'Earthquake'"), std::string::npos);
}

TEST(SdlRumble, WithoutAControllerPulsesAreDroppedWithOneDebugLineAtMost) {
    LogCapture log;
    SdlRumbleBackend rumble;
    // With a real controller the pulses would be played and counted, so the expectations below
    // hold only without one.
    if (rumble.controllerPresent()) GTEST_SKIP() << "a game controller is connected";
    for (int i = 0; i < 20; ++i)
        rumble.Play(HapticPattern::HeavyImpact, PulseOf(HapticPattern::HeavyImpact));
    EXPECT_EQ(rumble.played(), 0);
    EXPECT_LE(log.size(), 1u);
    // Compares the debug lines with all lines, so it holds for an empty log as well as for a
    // single line.
    EXPECT_EQ(log.Count(spdlog::level::debug), int(log.size())) << "nothing above debug";
}

TEST_F(HapticsService, TheDefaultRumbleStaysQuietOnAMachineWithoutAController) {
    {
        // The block ends this backend's life before the service starts its own rumble. A skip
        // leaves the whole test, not just the block.
        SdlRumbleBackend probe;
        if (probe.controllerPresent()) GTEST_SKIP() << "a game controller is connected";
    }
    LogCapture log;
    // The capture is already running and both shutdowns fall within it, so the limit of one line
    // also covers starting and stopping the rumble.
    Haptics::Shutdown();
    Haptics::SetRumbleEnabled(true);
    for (int i = 0; i < 20; ++i) Haptics::Play(HapticPattern::LightImpact);
    Haptics::Shutdown();
    EXPECT_LE(log.size(), 1u);
    // Taken after the shutdown, which therefore must not empty the recording.
    EXPECT_EQ(Haptics::TakeRecorded().size(), 20u) << "the recorder is unaffected";
}

}  // namespace
