// One game per data folder: the lock is held while its holder lives, however it ends, and a
// folder where no lock file can be made is reported instead of stopping the game.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/WithoutRoot.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/DataFolderLock.h"

namespace fs = std::filesystem;
using engine::DataFolderLock;
using Status = DataFolderLock::Status;

namespace {

// Scratch folders are locked by several DataFolderLock objects in one process, by a forked child
// that gets killed, and without root rights in read-only folders, with status() read after
// construction. A lock lasts as long as its object, so the braces and the unnamed temporaries
// decide when a folder is free again. The file cubetamer.lock outlives the lock, so finding it
// there does not mean that the folder is held.
TEST(DataFolderLock, OneHolderAtATimeAndTheNextTakesItWhenTheFirstGoes) {
    test_support::ScratchDir dir{"lock"};
    {
        DataFolderLock first(dir.path());
        EXPECT_EQ(first.status(), Status::HELD);
        EXPECT_EQ(first.file(), dir / "cubetamer.lock");
        DataFolderLock second(dir.path());
        EXPECT_EQ(second.status(), Status::HELD_BY_ANOTHER);
        // Being refused because someone else holds the folder is an ordinary answer, so no reason
        // text comes with it.
        EXPECT_EQ(second.why(), "");
        DataFolderLock third(dir.path());
        EXPECT_EQ(third.status(), Status::HELD_BY_ANOTHER) << "a refused lock takes nothing";
    }
    DataFolderLock again(dir.path());
    EXPECT_EQ(again.status(), Status::HELD);
    test_support::ScratchDir other{"lock"};
    // The temporary lives until the end of this statement, long enough to answer its status.
    EXPECT_EQ(DataFolderLock(other.path()).status(), Status::HELD)
        << "each folder has its own lock";
}

TEST(DataFolderLock, AHolderKilledWithoutWarningLetsTheFolderGo) {
    test_support::ScratchDir dir{"lock"};
    // The child sends one byte once it has tried the lock, so the parent does not probe the folder
    // too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        DataFolderLock held(dir.path());
        const char state = held.status() == Status::HELD ? 'y' : 'n';
        // _exit skips destructors and exit handlers, which here are the parent's copies and not
        // the child's to run.
        if (write(ready[1], &state, 1) != 1) _exit(1);
        pause();  // killed here, the lock never released by hand
        _exit(0);
    }
    // With the parent's own write end closed, a child that dies before writing makes the read
    // below return 0 instead of blocking for good.
    close(ready[1]);
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    close(ready[0]);
    ASSERT_EQ(state, 'y');
    EXPECT_EQ(DataFolderLock(dir.path()).status(), Status::HELD_BY_ANOTHER);
    std::ifstream pidText(dir / "cubetamer.lock");
    pid_t written = 0;
    // If no number can be read, the value is 0, which cannot equal the child's pid.
    pidText >> written;
    EXPECT_EQ(written, pid) << "the file names its holder";
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting until the child is gone makes sure its descriptors are closed before the folder is
    // tried again.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(fs::exists(dir / "cubetamer.lock"));
    EXPECT_EQ(DataFolderLock(dir.path()).status(), Status::HELD);
}

TEST(DataFolderLock, AReadOnlyFolderLocksWithTheFileLeftThereAndIsReportedWithoutOne) {
    test_support::ScratchDir withFile{"lock"}, withoutFile{"lock"};
    { DataFolderLock earlier(withFile.path()); }  // an earlier run left its lock file
    // Read and search but no write: files already there can be opened, new ones cannot be created.
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(withFile / "cubetamer.lock",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(withFile.path(), readOnly);
    fs::permissions(withoutFile.path(), readOnly);
    std::string why;
    // Root passes over permission bits, so the locks are taken without it and the findings come
    // back as one string. An empty result means the run itself failed, with the cause in why.
    const auto seen = test_support::RunWithoutRoot(
        [&] {
            test_support::LogCapture log;
            DataFolderLock a(withFile.path());
            DataFolderLock b(withFile.path());
            DataFolderLock c(withoutFile.path());
            return std::to_string(int(a.status())) + std::to_string(int(b.status())) +
                   std::to_string(int(c.status())) + " " + c.why() + " " +
                   std::to_string(log.Count(spdlog::level::warn, withoutFile.path().string()));
        },
        &why);
    // Write permission comes back before the checks, so the folders can be removed even if one of
    // them fails.
    fs::permissions(withFile.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(withoutFile.path(), fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(seen) << why;
    // The digits are the Status values of a, b and c as integers, so reordering that enum changes
    // this text. After them come c's reason and the count of warnings that name its folder.
    EXPECT_EQ(*seen, "012 Permission denied 1");
    EXPECT_FALSE(fs::exists(withoutFile / "cubetamer.lock"));
}

}  // namespace
