// Posting to the UI thread from any thread while the receiver lives: the receiver holds a
// UiPostOwner on the UI thread and hands out UiPost handles; once the owner or the App's
// executor is gone, a post through a handle does nothing.
#pragma once

#include <gui/executor.h>

#include <functional>
#include <memory>

namespace gui {

namespace detail {
struct UiPostState;
}

// Copyable, callable from any thread. A default handle posts nowhere.
class UiPost {
public:
    UiPost() = default;

    // Queues `runnable` to run on the UI thread, in the order of the posts; false when the owner
    // or the executor is gone. A runnable whose owner goes before its turn comes does not run.
    bool post(std::function<void()> runnable) const;
    bool operator()(std::function<void()> runnable) const { return post(std::move(runnable)); }

private:
    friend class UiPostOwner;
    explicit UiPost(std::shared_ptr<detail::UiPostState> state);

    std::shared_ptr<detail::UiPostState> m_state;
};

// Made, moved and destroyed on the UI thread. It lets go of its handles when it is destroyed
// and when the executor goes (whichever comes first); a post under way on another thread
// finishes before either.
class UiPostOwner {
public:
    UiPostOwner() = default;
    explicit UiPostOwner(ForegroundExecutor& executor);
    UiPostOwner(UiPostOwner&& other) noexcept = default;
    UiPostOwner& operator=(UiPostOwner&& other) noexcept;
    UiPostOwner(UiPostOwner const&) = delete;
    UiPostOwner& operator=(UiPostOwner const&) = delete;
    ~UiPostOwner();

    UiPost poster() const;
    // What destroying the owner does, now.
    void release();

private:
    std::shared_ptr<detail::UiPostState> m_state;
};

} // namespace gui
