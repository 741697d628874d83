// Reading a stored file whole: only a regular file is read, opened without blocking so that a
// FIFO under the file's name cannot stall the caller.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kovex::core {

enum class FileRead { Missing, Unreadable, Read };

// The whole file into `text`; `Missing` when there is no such file, `Unreadable` when it cannot
// be opened or read or is not a regular file.
FileRead read_regular_file(std::filesystem::path const& path, std::string& text);

// The file's bytes, or nothing when it is missing or unreadable.
std::optional<std::string> read_regular_file(std::filesystem::path const& path);

} // namespace kovex::core
