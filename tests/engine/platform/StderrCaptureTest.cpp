// What a library prints on standard error during a probe is caught, handed back or logged at
// debug level, and standard error is itself again afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/platform/StderrCapture.h"
#include "tests/support/LogCapture.h"

namespace {

// Standard error's own file, to tell whether a write reached it.
struct StderrToFile {
    std::FILE* file = std::tmpfile();
    int saved = ::dup(STDERR_FILENO);
    StderrToFile() { ::dup2(::fileno(file), STDERR_FILENO); }
    ~StderrToFile() {
        Restore();
        std::fclose(file);
    }
    void Restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }
    std::string Text() {
        std::fflush(stderr);
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
        return text;
    }
};

TEST(StderrCapture, CatchesBothWaysOfWritingAndThenLetsStandardErrorBe) {
    StderrToFile real;
    std::string caught;
    {
        engine::StderrCapture capture;
        std::fputs("ALSA lib conf.c:5180: no card\n", stderr);  // a C library's stdio
        const char raw[] = "AL lib: (EE) no device\n";
        ASSERT_EQ(::write(STDERR_FILENO, raw, sizeof raw - 1),
                  static_cast<ssize_t>(sizeof raw - 1));
        caught = capture.Finish();
        EXPECT_EQ(capture.Finish(), "") << "a second Finish has nothing more";
    }
    std::fputs("after\n", stderr);
    EXPECT_EQ(caught, "ALSA lib conf.c:5180: no card\nAL lib: (EE) no device\n");
    EXPECT_EQ(real.Text(), "after\n")
        << "nothing caught reached standard error, what came after did";
}

TEST(StderrCapture, LogsEachLineAtDebugLevelUnderItsTopic) {
    test_support::LogCapture log;
    StderrToFile real;
    {
        engine::StderrCapture capture;
        std::fputs("first\n\nsecond", stderr);
        capture.FinishToLog("audio");
    }
    {
        engine::StderrCapture dropped;  // never finished: its destructor puts standard error back
        std::fputs("third\n", stderr);
    }
    EXPECT_EQ(real.Text(), "");
    EXPECT_EQ(log.Count(spdlog::level::debug, "audio: first"), 1);
    EXPECT_EQ(log.Count(spdlog::level::debug, "audio: second"), 1);
    EXPECT_EQ(log.Count(spdlog::level::debug, "stderr: third"), 1);
    EXPECT_EQ(log.Count(spdlog::level::debug), 3) << "the empty line is not logged";
}

}  // namespace
