// StderrCapture: catches what C libraries print on the process's standard error while a probe
// runs (file descriptor 2 goes to an unnamed temporary file), for the probes that report an
// expected failure there: a machine with no sound card (ALSA, OpenAL Soft), no display server
// (Wayland). What was printed is handed back line by line to the log at debug level, so it is
// there for whoever asks (--log-level debug) and out of every other run's way.
//
// The capture is process-wide: whatever any thread writes on standard error meanwhile is caught
// too, so keep it around single calls into a library, on the main thread.
#pragma once

#include <cstdio>
#include <string>

namespace engine {

class StderrCapture {
public:
    // Starts capturing; when that is impossible (no temporary file) nothing is caught and the
    // messages go to standard error as before.
    StderrCapture();
    // Puts standard error back and logs what was caught (as Finish with the topic "stderr").
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts standard error back and answers what was printed meanwhile; later calls answer "".
    std::string Finish();
    // Finish, then each non-empty line of it as a debug log line "<topic>: <line>".
    void FinishToLog(const std::string& topic);

private:
    int _saved = -1;             // the real standard error, while capturing
    std::FILE* _file = nullptr;  // where it goes meanwhile
};

}  // namespace engine
