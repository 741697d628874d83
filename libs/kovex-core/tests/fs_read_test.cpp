// Reading stored files whole: missing, unreadable and regular files.
#include <kovex/core/fs_read.h>

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace kovex::core;

TEST(ReadRegularFile, ReadsOnlyRegularFilesAndSaysWhyNot)
{
    kovex::testing::TempFolder folder;
    auto const file = folder.path() / "prefs.json";
    std::ofstream(file, std::ios::binary) << std::string("{\"a\":1}\0x", 9);
    auto const fifo = folder.path() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::string text;
    EXPECT_EQ(read_regular_file(file, text), FileRead::Read);
    EXPECT_EQ(text, std::string("{\"a\":1}\0x", 9)) << "bytes as they are, a NUL included";
    EXPECT_EQ(read_regular_file(folder.path() / "missing.json", text), FileRead::Missing);
    EXPECT_EQ(read_regular_file(folder.path(), text), FileRead::Unreadable) << "a folder";
    EXPECT_EQ(read_regular_file(fifo, text), FileRead::Unreadable) << "a FIFO does not stall the read";
    EXPECT_FALSE(read_regular_file(fifo));
    EXPECT_EQ(read_regular_file(file), std::string("{\"a\":1}\0x", 9));
}
