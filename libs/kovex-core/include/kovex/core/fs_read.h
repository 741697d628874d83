// Reading a stored file whole: only a regular file is read, opened without blocking so that a
// FIFO under the file's name cannot stall the caller.
#pragma once

#include <kovex/core/result.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace kovex::core {

enum class FileReadErrorKind : std::uint8_t {
    // There is no file of that name.
    Missing,
    // It cannot be opened or read, or it is not a regular file.
    Unreadable,
};

struct FileReadError {
    FileReadErrorKind kind { FileReadErrorKind::Unreadable };
    // The system's reason ("Permission denied", "not a regular file").
    std::string message;

    std::string const& to_string() const { return message; }
    operator kovex::Error() const { return kovex::Error { message }; }
};

// The file's bytes, or why they cannot be had.
tl::expected<std::string, FileReadError> read_regular_file(std::filesystem::path const& path);

} // namespace kovex::core
