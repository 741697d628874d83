// A debug check that an object is used only on the thread that made it: the App, its windows
// and the application's UI-thread stores hold one and call `check()` on entry. It is on when
// the build defines KOVEX_THREAD_CHECKS=1 (CMake does for every build type but Release and
// MinSizeRel); off, it is an empty class whose check does nothing (hold it as a
// `[[no_unique_address]]` member and it takes no room either).
#pragma once

#if defined(KOVEX_THREAD_CHECKS) && KOVEX_THREAD_CHECKS

#include <thread>

namespace gui {

class ThreadCheck {
public:
    static constexpr bool enabled = true;

    // Records the calling thread. `owner` names the object in the message ("gui::App").
    explicit ThreadCheck(char const* owner) noexcept
        : m_owner(owner)
        , m_thread(std::this_thread::get_id())
    {
    }

    // Aborts, naming the object and both threads, when called on another thread.
    void check() const noexcept
    {
        if (std::this_thread::get_id() != m_thread) [[unlikely]]
            fail();
    }

private:
    [[noreturn]] void fail() const noexcept;

    char const* m_owner;
    std::thread::id m_thread;
};

} // namespace gui

#else

namespace gui {

class ThreadCheck {
public:
    static constexpr bool enabled = false;

    explicit constexpr ThreadCheck(char const*) noexcept { }
    void check() const noexcept { }
};

} // namespace gui

#endif
