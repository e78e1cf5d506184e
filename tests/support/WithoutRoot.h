// WithoutRoot: runs a piece of a test in a child process that is not root, so that file modes
// bind as they do for a player (root writes a file of mode 0444 as if it were 0644). Under root
// the child takes the ids of `nobody` (65534); under any other user it keeps its own.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace test_support {

// In the calling process: gives up root for good. True when the process is not root afterwards.
inline bool DropRoot() {
    if (::geteuid() != 0) return true;
    constexpr uid_t NOBODY = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)
        return false;
    return ::geteuid() != 0;
}

// Runs `body` in a forked child without root and answers the text it returned; nullopt when
// the child could not give up root or did not finish (the text then says why).
inline std::optional<std::string> RunWithoutRoot(const std::function<std::string()>& body,
                                                 std::string* why = nullptr) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (!DropRoot()) ::_exit(77);
        const std::string out = body();
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(pipeFds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(3);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (why)
            *why = WIFEXITED(status) && WEXITSTATUS(status) == 77 ? "root could not be given up"
                                                                  : "the child failed: " + out;
        return std::nullopt;
    }
    return out;
}

}  // namespace test_support
