// A fresh folder under the system's temporary folder for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kovex::testing {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "kovex-test")
    {
        static std::atomic<unsigned> made { 0 };
        m_path = std::filesystem::temp_directory_path()
            / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + "-"
                + std::to_string(std::random_device {}()));
        std::filesystem::create_directory(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;

    std::filesystem::path const& path() const { return m_path; }

    // Writes `content` to a file of this folder and returns its path.
    std::filesystem::path write(std::string_view name, std::string_view content) const
    {
        auto const path = m_path / name;
        std::ofstream out(path, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        EXPECT_TRUE(out.good()) << path;
        return path;
    }

private:
    std::filesystem::path m_path;
};

} // namespace kovex::testing
