// Reading a stored file whole: only a regular file is read, opened without blocking so that a
// FIFO under the file's name cannot stall the caller.
#pragma once

#include <kovex/core/result.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kovex::core {

enum class FileReadErrorKind : std::uint8_t {
    // There is no file of that name.
    Missing,
    // Something else than a regular file has the name (a folder, a FIFO).
    NotAFile,
    // The file holds more bytes than the reader takes.
    TooLarge,
    // It cannot be opened or read.
    Unreadable,
};

struct FileReadError {
    FileReadErrorKind kind { FileReadErrorKind::Unreadable };
    // The system's reason ("Permission denied"), or "not a regular file", "larger than N bytes".
    std::string message;

    std::string const& to_string() const { return message; }
    operator kovex::Error() const { return kovex::Error { message }; }
};
static_assert(kovex::DomainError<FileReadError>);

inline constexpr std::size_t no_file_size_limit = static_cast<std::size_t>(-1);

// The file's bytes, or why they cannot be had; a file of more than `max_bytes` bytes is refused
// (unread when its size says so at once).
tl::expected<std::string, FileReadError> read_regular_file(
    std::filesystem::path const& path, std::size_t max_bytes = no_file_size_limit);

} // namespace kovex::core
