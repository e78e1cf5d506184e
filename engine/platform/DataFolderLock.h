// DataFolderLock: one game per data folder. Two games writing one store would each overwrite the
// other's team without a word, so the first to start holds an exclusive flock(2) on
// <folder>/cubetamer.lock for as long as it runs and a second one is told the folder is taken.
// The kernel lets the lock go when the holder exits in any way (a crash, SIGKILL), so a lock
// file left behind never keeps a game out; the file itself holds the holder's process id, for
// people only. A folder where no lock file can be made (read-only, with none left there) cannot
// be locked: that is reported, and the store there cannot be written anyway.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "cubetamer.lock";

    enum class Status {
        HELD,             // this process holds the folder until the lock is destroyed
        HELD_BY_ANOTHER,  // another process (or another lock in this one) holds it
        UNAVAILABLE,      // no lock can be taken there (see why())
    };

    // Tries once, without waiting. Never throws.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    [[nodiscard]] Status status() const { return _status; }
    // Empty unless UNAVAILABLE.
    const std::string& why() const { return _why; }
    const std::filesystem::path& file() const { return _file; }

private:
    std::filesystem::path _file;
    int _fd = -1;
    Status _status = Status::UNAVAILABLE;
    std::string _why;
};

}  // namespace engine
