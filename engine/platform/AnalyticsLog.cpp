#include "engine/platform/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Events carry player-typed text; invalid UTF-8 must not make dump() throw.
std::string Compact(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// True when the file is empty or ends with a newline. A line torn by an earlier power loss
// would otherwise swallow the next event into one unparseable line.
bool EndsWithNewline(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_size == 0) return true;
    char last = '\n';
    return pread(fd, &last, 1, info.st_size - 1) != 1 || last == '\n';
}

}  // namespace

void AnalyticsLog::Append(const nlohmann::json& event) {
    if (!event.is_object()) {
        spdlog::error("analytics: refused an event that is not a JSON object: {}", Compact(event));
        return;
    }
    std::string line = Compact(event);
    line += '\n';

    // Opened per event: events are rare, and no descriptor is held across a crash or a fork.
    // Read access is for looking at the last byte.
    const int fd = ::open(_file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    int error = ok ? 0 : errno;
    if (ok) {
        if (!EndsWithNewline(fd)) line.insert(line.begin(), '\n');
        // One write() of the whole line: O_APPEND puts it at the end in one piece, and a regular
        // file write is not cut short by a signal. The loop only covers a short write (full disk).
        size_t done = 0;
        while (ok && done < line.size()) {
            const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                ok = false;
                error = n < 0 ? errno : ENOSPC;
            }
        }
        ::close(fd);
    }
    if (!ok && !_reportedFailure) {
        _reportedFailure = true;
        spdlog::error("analytics: cannot write {} ({}); events are dropped", _file.string(),
                      std::strerror(error));
    }
}

}  // namespace engine
