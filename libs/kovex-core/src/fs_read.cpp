// Reading a file whole.
#include <kovex/core/fs_read.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kovex::core {

namespace {

tl::unexpected<FileReadError> failure(FileReadErrorKind kind, int error)
{
    return tl::unexpected(FileReadError { kind, std::generic_category().message(error) });
}

tl::unexpected<FileReadError> too_large(std::size_t max_bytes)
{
    return tl::unexpected(
        FileReadError { FileReadErrorKind::TooLarge, "larger than " + std::to_string(max_bytes) + " bytes" });
}

} // namespace

// Every check and read goes through one descriptor, so a file swapped in under the same path
// midway cannot mix with the one examined. A file of exactly max_bytes is accepted.
tl::expected<std::string, FileReadError> read_regular_file(std::filesystem::path const& path, std::size_t max_bytes)
{
    int fd;
    // Non-blocking, so that a FIFO without a writer cannot stall the open and reaches the type
    // check below.
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failure(errno == ENOENT ? FileReadErrorKind::Missing : FileReadErrorKind::Unreadable, errno);
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        // Saved first, since close may overwrite errno.
        auto const error = errno;
        ::close(fd);
        return failure(FileReadErrorKind::Unreadable, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return tl::unexpected(FileReadError { FileReadErrorKind::NotAFile, "not a regular file" });
    }
    // Refuses a large file before reading any of it; the loop below still enforces the limit, as
    // the size reported here may be out of date.
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        ::close(fd);
        return too_large(max_bytes);
    }
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        auto const count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            auto const error = errno;
            ::close(fd);
            return failure(FileReadErrorKind::Unreadable, error);
        }
        if (count == 0)
            break;
        // A file that grew after its size was taken is refused as soon as it passes the limit.
        if (static_cast<std::size_t>(count) > max_bytes - text.size()) {
            ::close(fd);
            return too_large(max_bytes);
        }
        // Keeps text.size() at or below max_bytes, so the subtraction above cannot wrap. With a
        // limit of 100000 and 65536 bytes held, 34464 more fit.
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return text;
}

} // namespace kovex::core
