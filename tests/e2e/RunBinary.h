// Runs the game binary with arguments and collects its exit code, standard output and standard
// error (each to its own temporary file, so large outputs cannot block).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::filesystem::path TempDir(const std::string& tag) {
    static int n = 0;
    auto dir =
        std::filesystem::temp_directory_path() /
        ("cubetamer-e2e-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A variable to set (a value) or to unset (no value) in the child's environment.
using EnvChange = std::pair<std::string, std::optional<std::string>>;

// Starts the binary with `args` as a child process, its standard output and error going to the
// given files, with `env` changed in its environment; returns its pid.
inline pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& outFile,
                   const std::filesystem::path& errFile, const std::vector<EnvChange>& env = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& change : env) {
            if (change.second)
                setenv(change.first.c_str(), change.second->c_str(), 1);
            else
                unsetenv(change.first.c_str());
        }
        std::vector<char*> argv;
        std::string binary = CUBETAMER_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr))
            _exit(127);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

inline Result Run(const std::vector<std::string>& args) {
    const auto dir = TempDir("io");
    const auto outFile = dir / "out", errFile = dir / "err";
    const pid_t pid = Spawn(args, outFile, errFile);
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = Slurp(outFile);
    r.err = Slurp(errFile);
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace e2e
