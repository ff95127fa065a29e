/*
 * Checks reading a whole file under a size cap and replacing a file in one go, on a POSIX file
 * system. Each test works in its own temporary directory. Reads are judged by their status, which
 * tells the kinds of refusal apart, and writes by reading the target back and counting what the
 * directory holds.
 */
#include "engine/platform/file_io.h"

#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace sk::platform {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before a read follows.
void put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST(FileIo, ReadsOnlyWholeRegularFilesWithinTheCap) {
    test_support::TempDir dir;
    put(dir.path() / "small", "hello");
    put(dir.path() / "big", std::string(100, 'x'));
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);

    const FileRead small = read_file(dir.path() / "small", 64);
    EXPECT_EQ(small.status, ReadStatus::Ok);
    EXPECT_EQ(small.bytes, "hello");
    EXPECT_EQ(read_file(dir.path() / "big", 64).status, ReadStatus::TooLarge);
    // The cap is inclusive: 100 bytes pass a cap of 100.
    EXPECT_EQ(read_file(dir.path() / "big", 100).bytes.size(), 100u);
    EXPECT_EQ(read_file(dir.path() / "absent", 64).status, ReadStatus::Missing);
    EXPECT_EQ(read_file(dir.path() / "folder", 64).status, ReadStatus::NotRegular);
    // A FIFO with no writer would block a plain open for ever.
    EXPECT_EQ(read_file(dir.path() / "fifo", 64).status, ReadStatus::NotRegular);
    EXPECT_EQ(read_file("/dev/zero", 64).status, ReadStatus::NotRegular);
}

TEST(FileIo, AnUnreadableFileIsAnErrorNotMissing) {
    // Root ignores the mode bits, so the read would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files of any mode";
    test_support::TempDir dir;
    put(dir.path() / "locked", "secret");
    ::chmod((dir.path() / "locked").c_str(), 0);
    const FileRead r = read_file(dir.path() / "locked", 64);
    EXPECT_EQ(r.status, ReadStatus::Error);
    EXPECT_FALSE(r.error.empty());
}

TEST(FileIo, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    test_support::TempDir dir;
    const fs::path target = dir.path() / "file";
    std::string why;
    ASSERT_TRUE(write_file_atomically(target, "first", why)) << why;
    ASSERT_TRUE(write_file_atomically(target, "second", why)) << why;
    EXPECT_EQ(read_file(target, 64).bytes, "second");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++entries;
    // A temporary file left by either write would make this 2 or more.
    EXPECT_EQ(entries, 1);

    // A target in a directory that is not there keeps nothing and says why.
    EXPECT_FALSE(write_file_atomically(dir.path() / "none" / "file", "x", why));
    EXPECT_NE(why.find("none"), std::string::npos);
}

} // namespace
} // namespace sk::platform
