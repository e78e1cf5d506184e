// The game binary as a child that runs while the test acts on it: started with some environment
// variables changed, waited for with a deadline (a run that does not end is killed and reported,
// so a test never hangs), sent signals, its output read as it comes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/RunBinary.h"

namespace e2e {

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& args, const std::vector<EnvChange>& env = {})
        : _dir(TempDir("child")) {
        _pid = Spawn(args, _dir / "out", _dir / "err", env);
    }
    ~ChildProcess() {
        if (_pid > 0 && !_ended) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        std::filesystem::remove_all(_dir);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::string out() const { return Slurp(_dir / "out"); }
    std::string err() const { return Slurp(_dir / "err"); }

    // Waits until `ready` holds for what the child printed (standard output, standard error);
    // false when the child ended or `seconds` passed first.
    template <class Ready>
    bool WaitUntil(Ready ready, double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ready(out(), err())) return true;
            if (waitpid(_pid, &_status, WNOHANG) == _pid) {
                _ended = true;
                return ready(out(), err());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Signal(int signal) { kill(_pid, signal); }

    // The run's result once it ended; a child still running after `seconds` is killed
    // (SIGKILL) and `timedOut` tells so.
    Result Wait(double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!_ended && std::chrono::steady_clock::now() < deadline) {
            if (waitpid(_pid, &_status, WNOHANG) == _pid)
                _ended = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!_ended) {
            timedOut = true;
            kill(_pid, SIGKILL);
            waitpid(_pid, &_status, 0);
            _ended = true;
        }
        Result r;
        r.exitCode = WIFEXITED(_status) ? WEXITSTATUS(_status) : 128 + WTERMSIG(_status);
        r.out = out();
        r.err = err();
        return r;
    }

    bool timedOut = false;

private:
    std::filesystem::path _dir;
    pid_t _pid = -1;
    int _status = 0;
    bool _ended = false;
};

}  // namespace e2e
