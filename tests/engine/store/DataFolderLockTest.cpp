/*
 * Checks that a data folder has one holder at a time, first with the lock object alone and then
 * through whole engines. The lock tests take a folder in one process, then against a forked child,
 * and read Held, GetState and Problem to tell a folder in use from one that cannot be locked at
 * all. The engine test runs two engines on one folder and uses a later one to see what reached the
 * disk. Blocks set the order: a lock or engine lets go when its scope ends, and the checks after
 * the block depend on that.
 */
#include "engine/store/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "support/TestEngine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two lock objects are two open file descriptions, as two games are: the second sees the first.
TEST(DataFolderLock, OneHolderPerFolderUntilItLetsGo) {
    testing_support::TempDir dir;
    const fs::path folder = dir.Path() / "data";
    {
        DataFolderLock first(folder);
        ASSERT_TRUE(first.Held()) << first.Problem();
        EXPECT_TRUE(fs::is_directory(folder));
        DataFolderLock second(folder);
        EXPECT_EQ(second.GetState(), DataFolderLock::State::InUse);
        // Both locks live in this process, so the holder named in the message is the test's own
        // pid.
        EXPECT_EQ(second.Problem(), "data folder " + folder.string() + " is in use by another game (process " +
                                        std::to_string(getpid()) + ")");
        DataFolderLock moved(std::move(first));
        EXPECT_TRUE(moved.Held());
        // This temporary is refused and destroyed within the statement, and neither may disturb
        // the hold that passed to moved.
        EXPECT_FALSE(DataFolderLock(folder).Held()) << "a moved lock is still held";
        DataFolderLock elsewhere(dir.Path() / "other");
        EXPECT_TRUE(elsewhere.Held()) << "another folder is free";
    }
    EXPECT_TRUE(DataFolderLock(folder).Held()) << "released with its holder";
}

// A game killed while it holds the folder leaves no lock behind.
TEST(DataFolderLock, AKilledHolderLeavesNoStaleLock) {
    testing_support::TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock lock(dir.Path());
        if (!lock.Held()) _exit(1);
        // Stopping keeps the child alive with the lock held while the parent looks; WUNTRACED
        // below makes waitpid return for a stopped child, not just an ended one.
        std::raise(SIGSTOP);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child could not lock the folder";
    DataFolderLock meanwhile(dir.Path());
    EXPECT_EQ(meanwhile.GetState(), DataFolderLock::State::InUse);
    EXPECT_NE(meanwhile.Problem().find("(process " + std::to_string(child) + ")"), std::string::npos)
        << meanwhile.Problem();
    ASSERT_EQ(kill(child, SIGKILL), 0);
    // Waiting again reaps the child, so the process is gone before the folder is tried.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(DataFolderLock(dir.Path()).Held());
}

TEST(DataFolderLock, ALockFileThatIsNotAFileIsNoLockAndDoesNotBlock) {
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / DataFolderLock::kFileName;
    // Opening a FIFO can block until the other end is opened, so a careless open would hang here
    // instead of failing.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    DataFolderLock lock(dir.Path());
    EXPECT_EQ(lock.GetState(), DataFolderLock::State::Unavailable);
    EXPECT_NE(lock.Problem().find(file.string() + " is not a regular file"), std::string::npos) << lock.Problem();
}

// The second engine on a folder leaves it alone: its store is in memory, and the first's
// progress is what the folder keeps.
TEST(DataFolderLock, ASecondEngineOnTheFolderWorksInMemory) {
    testing_support::TempDir dir;
    EngineOptions options;
    options.contentRoot = dir.Path() / "content";
    options.dataDir = dir.Path() / "data";
    {
        Engine first(options);
        EXPECT_FALSE(first.DataFolderInUse());
        EXPECT_EQ(first.DataDir(), options.dataDir);
        first.Store().SetInt("Coin", 5109);
        ASSERT_TRUE(first.Store().Flush());
        {
            Engine second(options);
            EXPECT_TRUE(second.DataFolderInUse());
            EXPECT_NE(second.DataFolderProblem().find("is in use by another game"), std::string::npos);
            EXPECT_TRUE(second.DataDir().empty());
            EXPECT_FALSE(second.Store().IsPersistent());
            EXPECT_EQ(second.Store().GetInt("Coin"), 0) << "reads nothing of the first's";
            // Flush succeeds although nothing may reach the disk: had this 1 been written, the
            // last engine would read it instead of 5109.
            second.Store().SetInt("Coin", 1);
            EXPECT_TRUE(second.Store().Flush());
        }
        first.Store().SetInt("LevelID", 4);
        ASSERT_TRUE(first.Store().Flush());
    }
    Engine after(options);
    EXPECT_FALSE(after.DataFolderInUse());
    EXPECT_EQ(after.Store().GetInt("Coin"), 5109);
    EXPECT_EQ(after.Store().GetInt("LevelID"), 4);
}

}  // namespace
}  // namespace engine
