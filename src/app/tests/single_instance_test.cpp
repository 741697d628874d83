// The single-instance guard on real lock files and sockets in a temporary runtime folder.
#include <kovex/app/platform/single_instance.h>

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kovex::app {
namespace {

namespace fs = std::filesystem;

// Counts the shows a guard receives on its listener thread and lets the test wait for the first.
class ShowCounter {
public:
    // The handler captures this counter by pointer, so the counter must outlive the listener of
    // the guard that gets it. The tests therefore declare the counter before the guard, and locals
    // are destroyed in reverse order.
    std::function<void()> handler()
    {
        return [this] {
            // The atomic increment returns the new value, so exactly one call sees 1. Setting the
            // promise a second time would throw on the listener thread.
            if (++m_count == 1)
                m_first.set_value();
        };
    }
    // A generous bound so that a lost message fails the test instead of hanging it.
    bool first_arrived() { return m_first_future.wait_for(std::chrono::seconds(30)) == std::future_status::ready; }
    // The number can still grow while a guard listens. An exact comparison is final only after the
    // listener has stopped.
    int count() const { return m_count; }

private:
    std::atomic<int> m_count { 0 };
    std::promise<void> m_first;
    // Members are initialised in the order they are declared, so this has to stay below the
    // promise it takes its future from.
    std::future<void> m_first_future { m_first.get_future() };
};

sockaddr_un address_of(fs::path const& path)
{
    // Zeroing the structure and copying at most one byte less than the array holds keeps the path
    // null-terminated. A longer path would be cut without an error, so the temporary folder needs
    // a short path.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// Connects as a stranger would and sends `message`.
void send_raw(fs::path const& socket_path, std::string_view message)
{
    int const fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    auto const address = address_of(socket_path);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address), 0) << std::strerror(errno);
    // With MSG_NOSIGNAL a listener that has already closed the connection gives a failed send, and
    // not a SIGPIPE that would end the whole test program.
    ASSERT_EQ(::send(fd, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
    ::close(fd);
}

// A socket file as a crashed copy leaves it: bound, never unlinked.
void leave_stale_socket(fs::path const& socket_path)
{
    int const fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    auto const address = address_of(socket_path);
    // Binding is what creates the file, and closing the descriptor leaves it on disk. Since
    // nothing listens on it, a later connect to the path is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
}

// Returns the file type bits together with the permission bits, so callers mask what they compare.
// lstat does not follow a link, so a link is reported as a link and not as its target.
mode_t mode_of(fs::path const& path)
{
    // Zeroed so that after a failed lstat, which does not end the test here, the result is 0 and
    // matches no file type.
    struct stat info { };
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// Serves as both the user and the group in chown, which the tests call with it only when they run
// as root.
constexpr uid_t someone_else = 65534;

TEST(SingleInstance, SecondCopyIsRefusedAndHandsOneShowToTheFirst)
{
    testing::TempFolder runtime("ksi");
    auto const socket_path = runtime.path() / single_instance_socket_name;
    ShowCounter shows;

    auto first = SingleInstance::acquire(runtime.path());
    ASSERT_TRUE(first.should_start());
    EXPECT_TRUE(fs::exists(runtime.path() / single_instance_lock_name));
    // The lock comes from acquire, but the socket file appears only with this call. A copy that
    // has not reached it yet holds the lock without answering.
    first.listen_for_show(shows.handler());
    ASSERT_TRUE(S_ISSOCK(mode_of(socket_path)));
    // The mask drops the file type bits. What is left must be exactly read and write for the
    // owner, so other users cannot connect.
    EXPECT_EQ(mode_of(socket_path) & 0777, 0600u);

    // Anything but the show message is ignored; the listener takes connections in order, so by
    // the time the show arrives these were read and dropped.
    send_raw(socket_path, "hello");
    // One byte too many here and one too few in the next send: the message has to match in full,
    // and neither a prefix nor a longer text will do.
    send_raw(socket_path, std::string(show_message) + "x");
    send_raw(socket_path, show_message.substr(0, show_message.size() - 1));

    // The refused copy sends the show message from within acquire, so the test makes no further
    // call for it.
    auto second = SingleInstance::acquire(runtime.path());
    EXPECT_EQ(second.role(), InstanceRole::AlreadyRunning);
    EXPECT_FALSE(second.should_start());
    second.listen_for_show([] { ADD_FAILURE() << "a refused copy must not listen"; });

    ASSERT_TRUE(shows.first_arrived());
    // Replacing the guard before the count is read makes the number final. Had the three wrong
    // messages been accepted too, it would be 4 and not 1.
    first = SingleInstance::alone(); // stops the listener
    EXPECT_EQ(shows.count(), 1);
    EXPECT_FALSE(fs::exists(socket_path));
}

// Being refused depends on the lock alone. The second copy must come back with its answer even
// though there is no socket to hand a show to.
TEST(SingleInstance, SecondCopyExitsWhenTheFirstDoesNotListen)
{
    testing::TempFolder runtime("ksi");
    auto first = SingleInstance::acquire(runtime.path());
    ASSERT_TRUE(first.should_start());

    // The first copy is still starting: nobody answers on the socket.
    EXPECT_EQ(SingleInstance::acquire(runtime.path()).role(), InstanceRole::AlreadyRunning);
    EXPECT_FALSE(fs::exists(runtime.path() / single_instance_socket_name));
}

TEST(SingleInstance, ANewCopyTakesOverOnceTheFirstIsGone)
{
    testing::TempFolder runtime("ksi");
    ShowCounter first_shows;
    {
        // The inner scope ends the guard, which releases the lock and removes the socket file,
        // while its counter lives on for the check at the end.
        auto first = SingleInstance::acquire(runtime.path());
        ASSERT_TRUE(first.should_start());
        first.listen_for_show(first_shows.handler());
    }
    EXPECT_FALSE(fs::exists(runtime.path() / single_instance_socket_name));

    ShowCounter next_shows;
    auto next = SingleInstance::acquire(runtime.path());
    ASSERT_TRUE(next.should_start());
    next.listen_for_show(next_shows.handler());
    // This temporary copy is refused and sends one show. It must reach the new listener, and the
    // first counter must stay at 0.
    EXPECT_FALSE(SingleInstance::acquire(runtime.path()).should_start());
    ASSERT_TRUE(next_shows.first_arrived());
    EXPECT_EQ(first_shows.count(), 0);
}

TEST(SingleInstance, LeftoverSocketFileIsReplaced)
{
    struct Case {
        std::string_view name;
        // A plain function pointer is enough, as neither way of leaving a file captures anything.
        void (*leave)(fs::path const&);
    };
    for (auto const& [name, leave] : std::array<Case, 2> { {
             { "socket of a crashed copy", leave_stale_socket },
             { "plain file", [](fs::path const& path) { std::ofstream(path) << "x"; } },
         } }) {
        testing::TempFolder runtime("ksi");
        auto const socket_path = runtime.path() / single_instance_socket_name;
        leave(socket_path);
        // symlink_status looks at the entry itself, so this confirms that something occupies the
        // path before the guard is made.
        ASSERT_TRUE(fs::exists(fs::symlink_status(socket_path))) << name;

        ShowCounter shows;
        auto first = SingleInstance::acquire(runtime.path());
        // A leftover socket path does not count as a running copy, because no one holds the lock.
        // Only listening has to deal with the old file.
        ASSERT_TRUE(first.should_start()) << name;
        first.listen_for_show(shows.handler());
        EXPECT_TRUE(S_ISSOCK(mode_of(socket_path))) << name;
        EXPECT_FALSE(SingleInstance::acquire(runtime.path()).should_start()) << name;
        EXPECT_TRUE(shows.first_arrived()) << name;
    }
}

void make_folder(fs::path const& folder, mode_t mode)
{
    fs::create_directory(folder);
    // The mode given at creation is reduced by the umask, so it is set again explicitly. With a
    // umask of 022 a folder meant to be 0777 would come out as 0755, and the world-writable case
    // would then be a usable folder.
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0) << folder;
}

TEST(SingleInstance, OnlyAFolderOfThisUserThatNobodyElseWritesToHoldsTheLock)
{
    struct Case {
        std::string_view name;
        void (*prepare)(fs::path const& folder);
        // The expected result of the folder check, which also decides below whether a second copy
        // is refused.
        bool usable;
    };
    for (auto const& [name, prepare, usable] : std::array<Case, 9> { {
             { "private", [](fs::path const& f) { make_folder(f, 0700); }, true },
             { "readable by others", [](fs::path const& f) { make_folder(f, 0755); }, true },
             { "world-writable", [](fs::path const& f) { make_folder(f, 0777); }, false },
             { "group-writable", [](fs::path const& f) { make_folder(f, 0770); }, false },
             { "sticky and world-writable", [](fs::path const& f) { make_folder(f, 01777); }, false },
             { "missing", [](fs::path const&) {}, false },
             { "plain file", [](fs::path const& f) { std::ofstream(f) << "x"; }, false },
             { "link to a private folder",
                 [](fs::path const& f) {
                     // The += operator appends to the last name without a separator, so the target
                     // of "run" is "run-target" beside it.
                     make_folder(fs::path(f) += "-target", 0700);
                     fs::create_directory_symlink(fs::path(f) += "-target", f);
                 },
                 false },
             { "owned by someone else",
                 [](fs::path const& f) {
                     // The mode is private, so the owner is the only reason left to refuse this
                     // folder.
                     make_folder(f, 0700);
                     ASSERT_EQ(::chown(f.c_str(), someone_else, someone_else), 0) << std::strerror(errno);
                 },
                 false },
         } }) {
        if (name == "owned by someone else" && ::geteuid() != 0)
            continue; // only root can give a folder away
        testing::TempFolder root("ksi");
        auto const folder = root.path() / "run";
        prepare(folder);
        EXPECT_EQ(check_private_folder(folder).has_value(), usable) << name;

        // A refused folder gets no lock: every copy starts on its own.
        auto first = SingleInstance::acquire(folder);
        auto second = SingleInstance::acquire(folder);
        EXPECT_TRUE(first.should_start()) << name;
        // In a usable folder the first guard still holds the lock, so the second may not start. In
        // a refused folder there is no lock to hold and both start.
        EXPECT_EQ(second.should_start(), !usable) << name;
        if (!usable) {
            // For the linked folder this path leads into the target, so the check also shows that
            // no lock was created behind the link.
            EXPECT_FALSE(fs::exists(fs::symlink_status(folder / single_instance_lock_name))) << name;
        }
    }
}

TEST(SingleInstanceFolder, RuntimeFolderOrAPrivateOneUnderTemp)
{
    testing::TempFolder runtime("ksi");
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
    // The temp folder passed here does not exist, so the result shows that a usable runtime folder
    // is taken without falling back.
    EXPECT_EQ(single_instance_folder(runtime.path().native(), "/nonexistent"), runtime.path());

    auto const own_name = "kovex-terminal-" + std::to_string(::geteuid());
    // Unset, empty and relative values are all treated as having no runtime folder, and each gets
    // a new temp folder so that the private one has to be created.
    for (std::optional<std::string_view> unusable : { std::optional<std::string_view>(),
             std::optional<std::string_view>(""), std::optional<std::string_view>("relative/run") }) {
        testing::TempFolder temp("ksi");
        auto const folder = single_instance_folder(unusable, temp.path());
        ASSERT_TRUE(folder.has_value()) << unusable.value_or("(unset)") << ": " << folder.error().message;
        EXPECT_EQ(*folder, temp.path() / own_name);
        // The wider mask also covers the setuid, setgid and sticky bits, so the folder must have
        // 0700 and nothing more.
        EXPECT_EQ(mode_of(*folder) & 07777, 0700u);
        // The second start finds the folder made by the first.
        EXPECT_EQ(single_instance_folder(unusable, temp.path()), folder);
    }
}

TEST(SingleInstanceFolder, FolderSetUpBySomeoneElseIsRefused)
{
    auto const own_name = "kovex-terminal-" + std::to_string(::geteuid());
    {
        testing::TempFolder temp("ksi");
        fs::create_directory(temp.path() / own_name);
        ASSERT_EQ(::chmod((temp.path() / own_name).c_str(), 0777), 0);
        EXPECT_FALSE(single_instance_folder(std::nullopt, temp.path()).has_value());
        // The same open folder is now named as the runtime folder. It is refused there too, and
        // the missing temp folder offers no way out.
        EXPECT_FALSE(single_instance_folder(temp.path().native() + "/" + own_name, "/nonexistent").has_value());
    }
    {
        testing::TempFolder temp("ksi");
        // The link belongs to this user and leads to an existing folder, yet the name itself must
        // be a real folder.
        fs::create_directory_symlink(temp.path(), temp.path() / own_name);
        EXPECT_FALSE(single_instance_folder(std::nullopt, temp.path()).has_value());
    }
    if (::geteuid() == 0) {
        testing::TempFolder temp("ksi");
        fs::create_directory(temp.path() / own_name);
        ASSERT_EQ(::chmod((temp.path() / own_name).c_str(), 0700), 0);
        ASSERT_EQ(::chown((temp.path() / own_name).c_str(), someone_else, someone_else), 0);
        EXPECT_FALSE(single_instance_folder(std::nullopt, temp.path()).has_value());
    }
}

} // namespace
} // namespace kovex::app
