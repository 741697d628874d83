// Posting to the UI thread while the receiver lives, and the watch that learns when the
// executor goes.
#include <gui/ui_post.h>

#include <coroutine>
#include <mutex>
#include <utility>

namespace gui {

namespace detail {

struct UiPostState {
    std::mutex mutex;
    // None once the owner or the executor is gone.
    ForegroundExecutor* executor { nullptr };
    // Resumes the watching task, so that it ends with the owner; set while it waits.
    std::function<void()> end_watch;

    bool live()
    {
        std::lock_guard const hold(mutex);
        return executor != nullptr;
    }
};

} // namespace detail

namespace {

using detail::UiPostState;

// Forgets the executor when the watching task's frame goes: a going executor destroys its
// detached tasks first, before anything else of it. A parameter of the task, so that it goes
// with the frame even before the task first ran.
class ForgetExecutorAtEnd {
public:
    explicit ForgetExecutorAtEnd(std::shared_ptr<UiPostState> state)
        : m_state(std::move(state))
    {
    }
    ForgetExecutorAtEnd(ForgetExecutorAtEnd&&) noexcept = default;
    ForgetExecutorAtEnd& operator=(ForgetExecutorAtEnd&&) = delete;
    ~ForgetExecutorAtEnd()
    {
        if (!m_state)
            return;
        std::function<void()> end;
        std::lock_guard const hold(m_state->mutex);
        m_state->executor = nullptr;
        end = std::exchange(m_state->end_watch, {});
    }

private:
    std::shared_ptr<UiPostState> m_state;
};

// Waits until the owner lets go. It holds a plain pointer only: g++ 12 may destroy the operand
// of a co_await twice.
class UntilOwnerGoes final : public detail::Awaiter {
public:
    explicit UntilOwnerGoes(UiPostState& state)
        : m_state(&state)
    {
    }

    bool await_ready() const { return !m_state->live(); }
    template<typename P>
    void await_suspend(std::coroutine_handle<P> self)
    {
        if (!begin_suspension(self.promise(), self))
            return;
        std::lock_guard const hold(m_state->mutex);
        m_state->end_watch = self.promise().resumer(self);
    }
    void await_resume() noexcept { end_suspension(); }

private:
    UiPostState* m_state;
};

Task<void> watch_executor(ForgetExecutorAtEnd forget, UiPostState* state)
{
    (void)forget;
    co_await UntilOwnerGoes { *state };
}

} // namespace

UiPost::UiPost(std::shared_ptr<detail::UiPostState> state)
    : m_state(std::move(state))
{
}

bool UiPost::post(std::function<void()> runnable) const
{
    if (!m_state || !runnable)
        return false;
    // The post happens under the lock: the owner's and the executor's going wait for one under
    // way, so the executor is never reached once it is going.
    std::lock_guard const hold(m_state->mutex);
    if (!m_state->executor)
        return false;
    m_state->executor->post_from_any_thread([state = m_state, runnable = std::move(runnable)] {
        if (state->live())
            runnable();
    });
    return true;
}

UiPostOwner::UiPostOwner(ForegroundExecutor& executor)
    : m_state(std::make_shared<detail::UiPostState>())
{
    m_state->executor = &executor;
    executor.spawn(watch_executor(ForgetExecutorAtEnd(m_state), m_state.get())).detach();
}

UiPostOwner& UiPostOwner::operator=(UiPostOwner&& other) noexcept
{
    if (this != &other) {
        release();
        m_state = std::move(other.m_state);
    }
    return *this;
}

UiPostOwner::~UiPostOwner()
{
    release();
}

UiPost UiPostOwner::poster() const
{
    return UiPost(m_state);
}

void UiPostOwner::release()
{
    auto const state = std::exchange(m_state, {});
    if (!state)
        return;
    ForegroundExecutor* executor = nullptr;
    std::function<void()> end;
    {
        std::lock_guard const hold(state->mutex);
        executor = std::exchange(state->executor, nullptr);
        end = std::exchange(state->end_watch, {});
    }
    // On the UI thread, with the executor still there: the watch ends at its next turn.
    if (executor && end)
        executor->post(std::move(end));
}

} // namespace gui
