// Reading a stored file whole.
#include <kovex/core/fs_read.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovex::core {

FileRead read_regular_file(std::filesystem::path const& path, std::string& text)
{
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileRead::Unreadable;
    }
    text.clear();
    char buffer[64 * 1024];
    for (;;) {
        auto const count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return FileRead::Unreadable;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return FileRead::Read;
}

std::optional<std::string> read_regular_file(std::filesystem::path const& path)
{
    std::string text;
    if (read_regular_file(path, text) != FileRead::Read)
        return std::nullopt;
    return text;
}

} // namespace kovex::core
