// One copy of the terminal per user. The first copy holds a lock file in the user's runtime
// folder and, once its main window exists, listens on a local socket beside it; a later copy
// finds the lock taken, sends the show message over the socket and exits before any window.
#pragma once

#include <kovex/core/result.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace kovex::app {

// What a later copy sends to the running one, which then shows its windows again.
inline constexpr std::string_view show_message = "com.kovex.terminal.show";
inline constexpr std::string_view single_instance_lock_name = "com.kovex.terminal.single-instance.lock";
inline constexpr std::string_view single_instance_socket_name = "com.kovex.terminal.single-instance.socket";

// The folder for the lock and the socket: `xdg_runtime_dir` when it is an absolute path,
// otherwise "kovex-terminal-<uid>" under `temp_root`, made with mode 0700 when missing. Either
// must pass check_private_folder.
Result<std::filesystem::path> single_instance_folder(
    std::optional<std::string_view> xdg_runtime_dir, std::filesystem::path const& temp_root);

// Only a real folder (no symbolic link) that belongs to this user and that nobody else may write
// to will do: whoever can make entries in it could put up a socket posing as the running copy.
Result<void> check_private_folder(std::filesystem::path const& folder);

enum class InstanceRole { Only, AlreadyRunning };

class SingleInstance {
public:
    // Takes the lock in `folder`. When another copy holds it, hands that copy the show message
    // (when it listens; otherwise nothing more happens) and comes back AlreadyRunning: the
    // caller then ends quietly. When the lock cannot be used at all this is logged and the copy
    // starts as if it were alone.
    static SingleInstance acquire(std::filesystem::path const& folder);
    // A guard that holds nothing: the copy starts without single-instance protection.
    static SingleInstance alone();

    SingleInstance(SingleInstance&&) noexcept;
    SingleInstance& operator=(SingleInstance&&) noexcept;
    // Stops listening and removes the socket before the lock is released, so that the next
    // copy's socket is never removed by this one.
    ~SingleInstance();

    InstanceRole role() const;
    bool should_start() const { return role() == InstanceRole::Only; }

    // From now on every show message of a later copy calls `on_show` on this guard's own
    // listener thread; `on_show` should only post the showing to the UI thread. Before this
    // call a later copy simply exits. A socket that cannot be set up is logged and the copy
    // runs on without the hand-over. Only the first call on a guard that holds the lock
    // listens; later calls, and calls on other guards, do nothing.
    void listen_for_show(std::function<void()> on_show);

private:
    struct State;
    explicit SingleInstance(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

// For the main routine, right after logging is set up: the guard in $XDG_RUNTIME_DIR, or in a
// folder of its own under /tmp when that is not set. Keep it until the process ends.
SingleInstance acquire_single_instance();

} // namespace kovex::app
