// A folder of the running test's own under the temporary folder, removed with it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace kovex::sandbox {

struct TestFolder {
    explicit TestFolder(std::string const& prefix)
        : path(std::filesystem::temp_directory_path()
            / (prefix + "-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TestFolder() { std::filesystem::remove_all(path); }
    TestFolder(TestFolder const&) = delete;
    TestFolder& operator=(TestFolder const&) = delete;
    std::filesystem::path path;
};

} // namespace kovex::sandbox
