// StopRequest: how a run learns from outside that it is to end early, by SIGINT (Ctrl-C) or
// SIGTERM (the system, a test harness). The handlers only record the signal; every loop that
// advances frames (windowed, headless, scripted, the frame-time bench) asks StopRequested()
// between frames, so the run ends at a frame boundary, runs its quit hooks, closes the store and
// exits with StopExitCode(): 128 + the signal's number (130, 143), as a shell reports a process
// ended by that signal. Each handler runs once: a second signal of the same kind ends the
// process at once, the way out of a shutdown that hangs.
#pragma once

namespace app {

// Replaces the handlers of SIGINT and SIGTERM; call once, before the first frame.
void InstallStopHandlers();
bool StopRequested();
// The signal that asked to stop, 0 for none.
int StopSignal();
// 128 + StopSignal(); 0 when no stop was asked.
int StopExitCode();

}  // namespace app
