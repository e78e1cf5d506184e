#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <spdlog/spdlog.h>

namespace engine {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : _file(folder / FILE_NAME) {
    _fd = ::open(_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock needs no write access: a lock file left in a folder made read-only still locks it.
    int error = errno;
    if (_fd < 0 && (error == EACCES || error == EROFS || error == EPERM)) {
        _fd = ::open(_file.c_str(), O_RDONLY | O_CLOEXEC);
        // With no file to fall back on, why it could not be made is the news.
        if (_fd < 0 && errno != ENOENT) error = errno;
    }
    if (_fd < 0) {
        _why = std::strerror(error);
        spdlog::warn(
            "the data folder {} cannot be locked ({}); a second game on it would not be noticed",
            folder.string(), _why);
        return;
    }
    if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(_fd);
        _fd = -1;
        if (error == EWOULDBLOCK) {
            _status = Status::HELD_BY_ANOTHER;
            return;
        }
        _why = std::strerror(error);
        spdlog::warn(
            "the data folder {} cannot be locked ({}); a second game on it would not be noticed",
            folder.string(), _why);
        return;
    }
    _status = Status::HELD;
    // Who holds it, for a person looking; nobody reads it back. A read-only file keeps the old
    // text.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(_fd, 0) == 0) {
        const ssize_t written = ::pwrite(_fd, pid.data(), pid.size(), 0);
        (void)written;  // nothing depends on the text
    }
}

DataFolderLock::~DataFolderLock() {
    // Closing the last descriptor releases the lock; the file stays for the next game to lock.
    if (_fd >= 0) ::close(_fd);
}

}  // namespace engine
