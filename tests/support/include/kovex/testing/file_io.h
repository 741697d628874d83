// Whole-file reads and writes for tests that look at what a store wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::testing {

// The file's bytes, or nothing when it cannot be opened.
inline std::optional<std::string> read_file_if_present(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's bytes; empty when it cannot be opened.
inline std::string read_file(std::filesystem::path const& path)
{
    return read_file_if_present(path).value_or(std::string {});
}

inline void write_file(std::filesystem::path const& path, std::string_view text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace kovex::testing
