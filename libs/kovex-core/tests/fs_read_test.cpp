// Reading stored files whole: missing, unreadable and regular files.
#include <kovex/core/fs_read.h>

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace kovex::core;

// One test covers the whole contract of read_regular_file: content on success, then the error's
// kind and exact message for each refusal, then the size limit.
TEST(ReadRegularFile, ReadsOnlyRegularFilesAndSaysWhyNot)
{
    kovex::testing::TempFolder folder;
    auto const file = folder.path() / "prefs.json";
    // The explicit length 9 counts seven bytes of JSON, the NUL and the x; without it the string
    // would end at the NUL. The temporary stream closes at the end of this statement, so the bytes
    // are on disk before the read.
    std::ofstream(file, std::ios::binary) << std::string("{\"a\":1}\0x", 9);
    auto const fifo = folder.path() / "fifo.json";
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait forever
    // instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    auto const read = read_regular_file(file);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, std::string("{\"a\":1}\0x", 9)) << "bytes as they are, a NUL included";

    struct Case {
        std::filesystem::path path;
        FileReadErrorKind kind;
        std::string message;
    };
    for (auto const& [path, kind, message] : std::vector<Case> {
             { folder.path() / "missing.json", FileReadErrorKind::Missing, "No such file or directory" },
             { folder.path(), FileReadErrorKind::NotAFile, "not a regular file" },
             { fifo, FileReadErrorKind::NotAFile, "not a regular file" }, // and the FIFO does not stall
         }) {
        auto const failed = read_regular_file(path);
        ASSERT_FALSE(failed) << path;
        EXPECT_EQ(failed.error().kind, kind) << path;
        EXPECT_EQ(failed.error().message, message) << path;
    }

    // A limit refuses a larger file and takes one of exactly its size.
    auto const limited = read_regular_file(file, 8);
    // The file holds 9 bytes, one over the limit of 8.
    ASSERT_FALSE(limited);
    EXPECT_EQ(limited.error().kind, FileReadErrorKind::TooLarge);
    EXPECT_EQ(limited.error().message, "larger than 8 bytes");
    EXPECT_TRUE(read_regular_file(file, 9));
}
