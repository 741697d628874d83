// The single-instance guard on a flock()ed lock file and a local stream socket.
#include <kovex/app/platform/single_instance.h>

#include <kovex/core/log.h>

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kovex::app {

namespace fs = std::filesystem;

namespace {

// Lets one copy run per lock folder and turns a later start into a request to show the running
// copy's windows. acquire tries a flock: the copy that gets it is the running one, while a copy
// that finds it held sends the show message over a local socket and takes the role AlreadyRunning.
// The holder calls listen_for_show to serve that socket on a thread. When the lock can't be set
// up, the app starts without a guard. State owns the lock, the wake event and the thread, and its
// destructor ends them in order.
constexpr std::string_view log_target = "kovex::platform::single_instance";

// Neither side waits longer than this on the other: a copy that hangs must not hang the next.
constexpr timeval socket_patience { .tv_sec = 1, .tv_usec = 0 };

// Sole owner of a file descriptor, with -1 for none. A move leaves -1 behind, so the descriptor is
// closed once; declaring the moves also rules out copies.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd)
        : m_fd(fd)
    {
    }
    OwnedFd(OwnedFd&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    OwnedFd& operator=(OwnedFd&& other) noexcept
    {
        // Without this test a self-move would close the descriptor it is meant to keep.
        if (this != &other) {
            close_now();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~OwnedFd() { close_now(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    void close_now()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd { -1 };
};

std::string system_text(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

Result<sockaddr_un> socket_address(fs::path const& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    auto const& text = path.native();
    // Equal length is refused too, because the terminating null needs a byte: with a sun_path of
    // 108 bytes, the longest path accepted has 107.
    if (text.size() >= sizeof(address.sun_path))
        return fail(fmt::format("the socket path {} is too long", text));
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

Result<OwnedFd> stream_socket(int extra_flags)
{
    OwnedFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | extra_flags, 0));
    if (!fd.valid())
        return fail(fmt::format("socket: {}", system_text(errno)));
    return fd;
}

// The socket closes on return, and that end of stream is what tells read_message that the message
// is complete.
Result<void> send_show_message(fs::path const& socket_path)
{
    auto const address = KX_TRY(socket_address(socket_path));
    auto fd = KX_TRY(stream_socket(0));
    // On a local socket the send time-out also bounds connect() against a full backlog.
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &socket_patience, sizeof socket_patience);
    int connected;
    do
        connected = ::connect(fd.get(), reinterpret_cast<sockaddr const*>(&address), sizeof address);
    while (connected != 0 && errno == EINTR);
    if (connected != 0)
        return fail(fmt::format("connect to {}: {}", socket_path.native(), system_text(errno)));
    auto rest = show_message;
    while (!rest.empty()) {
        // MSG_NOSIGNAL turns a peer that has gone into an error; otherwise SIGPIPE would by
        // default end this process.
        auto const sent = ::send(fd.get(), rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return fail(fmt::format("send: {}", system_text(errno)));
        // send may take only part of the bytes, so the loop goes on with the rest.
        rest.remove_prefix(static_cast<std::size_t>(sent));
    }
    return {};
}

// A peer's whole message up to its end of stream, cut one byte past the show message so that
// a longer one never matches.
std::string read_message(int fd)
{
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &socket_patience, sizeof socket_patience);
    std::string message;
    std::array<char, 64> buffer {};
    // Limits what a peer can make this side store: once the message is longer than the show
    // message, no more is read.
    while (message.size() <= show_message.size()) {
        auto const got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        // End of stream, time-out and error all end the message here, and the caller compares
        // whatever has arrived by then.
        if (got <= 0)
            break;
        message.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return message;
}

// The listener thread's loop. It owns the listening socket and the handler; `wake_fd` belongs
// to the guard, which signals it to stop and joins the thread before closing it.
void serve_show_requests(OwnedFd listener, int wake_fd, std::function<void()> on_show)
{
    auto const log = core::logger(log_target);
    for (;;) {
        // Built anew each round, since poll reports through revents. It waits without a time-out,
        // so only a connection, the wake event or a signal gets the thread moving.
        std::array<pollfd, 2> waits { { { listener.get(), POLLIN, 0 }, { wake_fd, POLLIN, 0 } } };
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            log->warn("single instance: stopped listening for the show message ({})", system_text(errno));
            return;
        }
        // Checked before the socket, so a waiting connection can't hold up the shutdown.
        if (waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        // The listening socket is non-blocking, so a client that left after poll gives an error
        // here instead of a wait. The accepted socket does block, which lets the receive time-out
        // in read_message take effect.
        OwnedFd peer(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!peer.valid()) {
            // These concern one connection or a signal, so listening goes on; other errors end the
            // thread.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED)
                continue;
            log->warn("single instance: stopped listening for the show message ({})", system_text(errno));
            return;
        }
        if (read_message(peer.get()) != show_message) {
            log->debug("single instance: ignored a message that is not the show message");
            continue;
        }
        log->debug("single instance: a later copy asked to show the windows");
        // Runs on this thread, not on the one that called listen_for_show. Later requests wait
        // until it returns, and an exception leaving it would terminate the process.
        on_show();
    }
}

} // namespace

// A default State is the case without a guard: role Only, no lock, no thread. `lock` is valid only
// in the copy that holds the lock, and the other code takes that as the sign that the socket file
// is its own.
struct SingleInstance::State {
    InstanceRole role { InstanceRole::Only };
    fs::path socket_path;
    OwnedFd lock;
    OwnedFd wake;
    std::thread listener;

    State() = default;
    State(State const&) = delete;
    State& operator=(State const&) = delete;
    ~State()
    {
        // The thread has to end before the members go: it polls wake's descriptor, and destroying
        // a std::thread that is still joinable terminates the process.
        if (listener.joinable()) {
            std::uint64_t const one = 1;
            // An eventfd takes an eight-byte number; a non-zero one makes it readable and so ends
            // the thread's poll.
            [[maybe_unused]] auto const ignored = ::write(wake.get(), &one, sizeof one);
            listener.join();
        }
        // A copy without the lock must leave the file alone, or it would cut the running copy off
        // from later starts.
        if (lock.valid())
            ::unlink(socket_path.c_str());
        // The lock is released with the members, after the socket file is gone.
    }
};

Result<void> check_private_folder(fs::path const& folder)
{
    struct stat info { };
    // lstat doesn't follow links, so a symbolic link in the folder's place fails the folder test
    // below.
    if (::lstat(folder.c_str(), &info) != 0)
        return fail(fmt::format("{}: {}", folder.native(), system_text(errno)));
    if (!S_ISDIR(info.st_mode))
        return fail(fmt::format("{} is not a folder", folder.native()));
    if (info.st_uid != ::geteuid())
        return fail(fmt::format("{} belongs to another user", folder.native()));
    // Only writing by others is refused, not reading or entering: 0755 passes and 0775 fails.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return fail(fmt::format("others may write to {}", folder.native()));
    return {};
}

Result<fs::path> single_instance_folder(std::optional<std::string_view> xdg_runtime_dir, fs::path const& temp_root)
{
    // A relative or empty value counts as unset. An absolute one that fails the check is an error
    // and doesn't lead to temp_root.
    if (xdg_runtime_dir && fs::path(*xdg_runtime_dir).is_absolute()) {
        fs::path folder(*xdg_runtime_dir);
        KX_TRY(check_private_folder(folder));
        return folder;
    }
    auto const folder = temp_root / fmt::format("kovex-terminal-{}", ::geteuid());
    // An existing folder is accepted at this point, so later starts can use the one an earlier
    // start made.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(fmt::format("couldn't make {}: {}", folder.native(), system_text(errno)));
    // An existing entry may have been put there by someone else; the check tells.
    KX_TRY(check_private_folder(folder));
    return folder;
}

SingleInstance::SingleInstance(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

// Defaulted here, below State's definition, because deleting it through unique_ptr needs the
// complete type.
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
// Assigning over a guard destroys the State it had, which stops that listener and releases that
// lock.
SingleInstance& SingleInstance::operator=(SingleInstance&&) noexcept = default;
SingleInstance::~SingleInstance() = default;

SingleInstance SingleInstance::alone()
{
    return SingleInstance(std::make_unique<State>());
}

SingleInstance SingleInstance::acquire(fs::path const& folder)
{
    auto const log = core::logger(log_target);
    auto const starting_anyway = [&](std::string const& reason) {
        log->warn("single instance: couldn't create the lock ({}); starting anyway", reason);
        return alone();
    };
    if (auto checked = check_private_folder(folder); !checked)
        return starting_anyway(checked.error().message);

    auto const lock_path = folder / single_instance_lock_name;
    // O_NOFOLLOW refuses a symbolic link at this path. O_CLOEXEC also protects the lock's
    // lifetime: a flock lasts while a duplicate of the descriptor is open, so a program that
    // inherited it could hold the lock after this copy has ended.
    OwnedFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.valid())
        return starting_anyway(fmt::format("{}: {}", lock_path.native(), system_text(errno)));
    int locked;
    // LOCK_NB makes a held lock an immediate answer instead of a wait for the other copy to quit.
    do
        locked = ::flock(lock.get(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);

    auto state = std::make_unique<State>();
    state->socket_path = folder / single_instance_socket_name;
    if (locked == 0) {
        // Whatever socket file is there was left by a copy that is gone; until this copy listens,
        // a later one must find nothing to talk to.
        if (::unlink(state->socket_path.c_str()) != 0 && errno != ENOENT)
            log->warn("single instance: couldn't remove the old socket {} ({})", state->socket_path.native(),
                system_text(errno));
        // The state now owns the descriptor, and so the lock, until it is destroyed.
        state->lock = std::move(lock);
        return SingleInstance(std::move(state));
    }
    if (errno != EWOULDBLOCK)
        return starting_anyway(fmt::format("{}: {}", lock_path.native(), system_text(errno)));

    log->info("single instance: Kovex is already running; bringing it to the front");
    // A copy that is still starting, or closing, does not listen: this one exits all the same.
    if (auto sent = send_show_message(state->socket_path); !sent)
        log->debug("single instance: the running copy took no show message ({})", sent.error().message);
    // The state's `lock` stays invalid, so listen_for_show does nothing here and the destructor
    // keeps the running copy's socket file.
    state->role = InstanceRole::AlreadyRunning;
    return SingleInstance(std::move(state));
}

InstanceRole SingleInstance::role() const
{
    // A guard that was moved from has no state and answers Only.
    return m_state ? m_state->role : InstanceRole::Only;
}

void SingleInstance::listen_for_show(std::function<void()> on_show)
{
    // Returns silently without the lock. With a listener already running, the first handler stays
    // and the new one is dropped.
    if (!m_state || !m_state->lock.valid() || m_state->listener.joinable())
        return;
    auto const log = core::logger(log_target);
    auto const listen_failed = [&](std::string const& reason) {
        log->warn("single instance: couldn't listen for the show message ({})", reason);
    };
    auto const address = socket_address(m_state->socket_path);
    if (!address)
        return listen_failed(address.error().message);
    auto listener = stream_socket(SOCK_NONBLOCK);
    if (!listener)
        return listen_failed(listener.error().message);
    // bind creates the socket file and fails if the path exists, which is why acquire removes an
    // old one first.
    if (::bind(listener->get(), reinterpret_cast<sockaddr const*>(&*address), sizeof *address) != 0)
        return listen_failed(fmt::format("bind {}: {}", m_state->socket_path.native(), system_text(errno)));
    // Only this user may talk to the socket, also in a runtime folder that others may enter.
    if (::chmod(m_state->socket_path.c_str(), 0600) != 0 || ::listen(listener->get(), 8) != 0) {
        // Logged before the unlink, which could overwrite errno.
        listen_failed(fmt::format("{}: {}", m_state->socket_path.native(), system_text(errno)));
        ::unlink(m_state->socket_path.c_str());
        return;
    }
    // Made before the thread, because the destructor needs it to end a poll that has no time-out.
    OwnedFd wake(::eventfd(0, EFD_CLOEXEC));
    if (!wake.valid()) {
        listen_failed(fmt::format("eventfd: {}", system_text(errno)));
        ::unlink(m_state->socket_path.c_str());
        return;
    }
    // Stored first, since the thread gets only the bare descriptor number and the state must own
    // it for as long as the thread runs. The listening socket and the handler move into the
    // thread.
    m_state->wake = std::move(wake);
    m_state->listener = std::thread(serve_show_requests, std::move(*listener), m_state->wake.get(), std::move(on_show));
}

SingleInstance acquire_single_instance()
{
    // Always /tmp rather than $TMPDIR: copies started from different environments must meet.
    auto const* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    // getenv may return null, which must not reach a string_view, so it becomes an empty optional.
    auto folder = single_instance_folder(
        runtime_dir ? std::optional<std::string_view>(runtime_dir) : std::nullopt, fs::path("/tmp"));
    if (!folder) {
        core::logger(log_target)
            ->warn("single instance: couldn't create the lock ({}); starting anyway", folder.error().message);
        return SingleInstance::alone();
    }
    return SingleInstance::acquire(*folder);
}

} // namespace kovex::app
