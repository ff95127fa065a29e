// A second copy of the game over a data directory in use says so in one line and stops.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/dir_lock.h"
#include "tests/app/run_program.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

TEST(DataDirInUse, ASecondCopyPrintsOneLineAndExitsWithStatusOne) {
    test_support::TempDir dir("sk-lock");
    platform::DirLock held; // the first copy
    std::string why;
    ASSERT_EQ(held.take(dir.path(), why), platform::DirLock::Status::Held) << why;

    const auto run = test_support::run_program(
        {"--headless", "--data-dir", dir.path().string(), "--seconds", "1", "--scene", "0"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 1);
    const auto lines = test_support::lines_of(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("in use"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(dir.path().string()), std::string::npos) << lines[0];
    EXPECT_FALSE(std::filesystem::exists(dir.file("Data.binary"))) << "it wrote nothing";

    held.release();
    const auto alone = test_support::run_program(
        {"--headless", "--data-dir", dir.path().string(), "--seconds", "1", "--scene", "0"});
    ASSERT_TRUE(alone.exited);
    EXPECT_EQ(alone.exit_code, 0) << alone.err;
}

} // namespace
} // namespace sk::app
