// The atomic write (temporary file, flush, rename, flush of the folder) and the dated copy of
// unreadable files.
#include <kovex/core/fs_atomic.h>

#include <kovex/core/text.h>

#include <kovex/core/log.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unicode/utf8.h>
#include <unistd.h>

namespace kovex::core {

namespace fs = std::filesystem;

namespace {

std::string errno_text(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

int open_retrying(fs::path const& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int fsync_retrying(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result;
}

// 0 when every byte is written, else the errno of the failed write.
int write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        auto const chunk = std::min<std::size_t>(bytes.size(), std::size_t { 1 } << 30);
        auto const written = ::write(fd, bytes.data(), chunk);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

struct TempFileSlot {
    std::mutex mutex;
    std::size_t users { 0 };
};

struct TempFileRegistry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<TempFileSlot>, std::less<>> slots;
};

// Destroyed at exit with the other statics: no thread saves by then, since whoever starts a
// saving thread joins it before that (the chart-state writer is joined by the stores that own it).
TempFileRegistry& temp_file_registry()
{
    static TempFileRegistry registry;
    return registry;
}

// An in-process mutex, not an flock: one terminal runs per user, and an flock on a temporary that
// is renamed away locks a file the next writer no longer opens.
class TempFileLock {
public:
    explicit TempFileLock(std::string key)
        : m_key(std::move(key))
    {
        auto& registry = temp_file_registry();
        {
            std::lock_guard const guard(registry.mutex);
            auto& slot = registry.slots[m_key];
            if (!slot)
                slot = std::make_unique<TempFileSlot>();
            ++slot->users;
            m_slot = slot.get();
        }
        m_slot->mutex.lock();
    }

    ~TempFileLock()
    {
        m_slot->mutex.unlock();
        auto& registry = temp_file_registry();
        std::lock_guard const guard(registry.mutex);
        if (--m_slot->users == 0)
            registry.slots.erase(m_key);
    }

    TempFileLock(TempFileLock const&) = delete;
    TempFileLock& operator=(TempFileLock const&) = delete;

private:
    std::string m_key;
    TempFileSlot* m_slot { nullptr };
};

// Keyed by the temporary file rather than the target: data.txt and data.json share
// data.json.tmp. The folder is resolved so that two spellings of one folder share a key.
std::string temp_file_key(fs::path const& temp)
{
    fs::path const folder = temp.parent_path().empty() ? fs::path(".") : temp.parent_path();
    std::error_code error;
    auto resolved = fs::weakly_canonical(folder, error);
    if (error)
        resolved = fs::absolute(folder, error).lexically_normal();
    if (error)
        resolved = folder.lexically_normal();
    return (resolved / temp.filename()).string();
}

Result<void> write_and_rename(fs::path const& target, fs::path const& temp, std::string_view bytes, mode_t mode)
{
    auto failure = [&](std::string const& step, int error) {
        return fail("could not save " + target.string() + ": " + step + " failed: " + errno_text(error));
    };
    auto abandon = [&](int fd, std::string const& step, int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return failure(step, error);
    };

    // A temporary left by a crash may be a hard or symbolic link; replace it, never write through it.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        int const error = errno;
        return failure("removing the old " + temp.string(), error);
    }
    int const fd = open_retrying(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        int const error = errno;
        return failure("creating " + temp.string(), error);
    }
    if (int const error = write_all(fd, bytes); error != 0)
        return abandon(fd, "writing " + temp.string(), error);
    if (fsync_retrying(fd) != 0) {
        int const error = errno;
        return abandon(fd, "flushing " + temp.string() + " to disk", error);
    }
    // After a successful fsync an interrupted close has still released the descriptor.
    if (::close(fd) != 0 && errno != EINTR) {
        int const error = errno;
        return abandon(-1, "closing " + temp.string(), error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int const error = errno;
        return abandon(-1, "replacing it with " + temp.string(), error);
    }
    return {};
}

// The rename is durable only once the folder's entry is on disk.
Result<void> flush_folder(fs::path const& target)
{
    fs::path const folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    auto failure = [&](int error) {
        return fail("saved " + target.string() + ", but flushing its folder " + folder.string()
            + " to disk failed: " + errno_text(error));
    };
    int const fd = open_retrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    // Some file systems cannot flush a folder; there is nothing more to make durable on them.
    if (fsync_retrying(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        int const error = errno;
        ::close(fd);
        return failure(error);
    }
    ::close(fd);
    return {};
}

std::string local_stamp(std::chrono::system_clock::time_point when)
{
    auto const time
        = static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(when).time_since_epoch().count());
    ::tzset();
    std::tm local {};
    if (::localtime_r(&time, &local) == nullptr)
        return "00000000-000000";
    char text[64];
    auto const length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length);
}

fs::path backup_path(fs::path const& path, std::string const& name, std::string const& stamp, unsigned counter)
{
    auto file_name = name + ".bad-" + stamp;
    if (counter > 1)
        file_name += "-" + std::to_string(counter);
    auto backup = path;
    backup.replace_filename(file_name);
    return backup;
}

// 0 when `from` is copied to the first free backup name (stored in `backup`), else an errno; a
// failed copy leaves no backup behind.
int copy_to_free_backup(fs::path const& from, std::string const& stamp, fs::path& backup)
{
    // Non-blocking so that a FIFO under the file's name cannot stall the open.
    int const source = open_retrying(from, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source < 0)
        return errno;
    struct stat info { };
    int const refusal = ::fstat(source, &info) != 0 ? errno
        : S_ISDIR(info.st_mode)                     ? EISDIR
        : !S_ISREG(info.st_mode)                    ? ENOTSUP
                                                    : 0;
    if (refusal != 0) {
        ::close(source);
        return refusal;
    }
    auto const name = repair_utf8(from.filename().native());
    int target = -1;
    // O_EXCL refuses any name already taken (file, folder or link), also one taken meanwhile.
    for (unsigned counter = 1; target < 0; ++counter) {
        backup = backup_path(from, name, stamp, counter);
        target = open_retrying(backup, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777);
        if (target < 0 && errno != EEXIST) {
            int const error = errno;
            ::close(source);
            return error;
        }
    }
    int error = 0;
    char buffer[64 * 1024];
    while (error == 0) {
        auto const count = ::read(source, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            error = errno;
        else if (count == 0)
            break;
        else
            error = write_all(target, std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    ::close(source);
    // The copy is on disk before anything replaces the original.
    if (error == 0 && ::fsync(target) != 0)
        error = errno;
    if (::close(target) != 0 && errno != EINTR && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(backup.c_str());
    return error;
}

// Whether a folder may be moved aside. One at a target stays: no save could replace it, and
// the set-aside keeps files, not folders. One in a temporary file's place only blocks saves.
enum class Folders : std::uint8_t { Refused, Moved };

// 0 when `from` is renamed to the first free backup name (stored in `backup`), else an errno.
// For a file that cannot be read, so not copied: the rename needs only the folder's permission
// and keeps every byte.
int move_to_free_backup(fs::path const& from, std::string const& stamp, fs::path& backup, Folders folders)
{
    struct stat info { };
    if (::lstat(from.c_str(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode) && folders == Folders::Refused)
        return EISDIR;
    auto const name = repair_utf8(from.filename().native());
    for (unsigned counter = 1;; ++counter) {
        backup = backup_path(from, name, stamp, counter);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0)
            break;
        if (errno != EEXIST)
            return errno;
    }
    if (auto const folder
        = ::open(from.parent_path().empty() ? "." : from.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        fsync_retrying(folder);
        ::close(folder);
    }
    return 0;
}

// A folder, FIFO, socket or device left under the temporary file's name (by hand or by another
// program) would fail every save of the target: it is moved aside whole, as an unreadable file
// is, and the save goes on. A regular file or a link there is replaced by the save itself.
Result<void> move_aside_unless_regular(fs::path const& temp, fs::path const& target, Clock const& clock)
{
    struct stat info { };
    if (::lstat(temp.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
        return {};
    fs::path backup;
    int const error = move_to_free_backup(temp, local_stamp(clock.now()), backup, Folders::Moved);
    // Gone meanwhile: nothing is in the way any more.
    if (error == ENOENT)
        return {};
    if (error != 0)
        return fail("could not save " + target.string() + ": moving " + temp.string()
            + " out of the way failed: " + errno_text(error));
    logger("kovex_core::fs_atomic")->warn("moved {} to {}: it is not a regular file", temp.string(), backup.string());
    return {};
}

} // namespace

fs::path atomic_temp_path(fs::path const& target)
{
    auto temp = target;
    temp.replace_extension("json.tmp");
    return temp;
}

Result<void> write_file_atomic(fs::path const& target, std::string_view bytes, Clock const& clock, unsigned mode)
{
    auto const name = target.filename();
    if (name.empty() || name == "." || name == "..")
        return fail("could not save " + target.string() + ": the path does not name a file");
    auto const temp = atomic_temp_path(target);
    TempFileLock const lock(temp_file_key(temp));
    KX_TRY(move_aside_unless_regular(temp, target, clock));
    if (auto saved = write_and_rename(target, temp, bytes, static_cast<mode_t>(mode & 0777)); !saved)
        return saved;
    return flush_folder(target);
}

bool set_aside_unreadable_file(fs::path const& path, Clock const& clock)
{
    auto const log = logger("kovex_core::fs_atomic");
    fs::path backup;
    auto const stamp = local_stamp(clock.now());
    if (int const error = copy_to_free_backup(path, stamp, backup); error != 0) {
        // A file removed since it failed to load has nothing left to lose.
        if (error == ENOENT)
            return true;
        // What cannot be read cannot be copied, but it can be moved out of the way whole.
        if (int const moved = move_to_free_backup(path, stamp, backup, Folders::Refused); moved != 0) {
            log->warn("failed to back up {}: {}", path.string(), errno_text(error));
            return moved == ENOENT;
        }
        log->warn("moved the unreadable file to {} ({}: it could not be copied)", backup.string(), errno_text(error));
        return true;
    }
    log->warn("kept the unreadable file as {}", backup.string());
    return true;
}

} // namespace kovex::core
