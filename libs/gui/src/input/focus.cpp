// Focus handles.
#include <gui/focus.h>

#include <gui/window.h>

#include <atomic>

namespace gui {

struct FocusHandle::State {
    FocusId id;
    int tab_index { 0 };
    bool tab_stop { true };
};

namespace {

FocusId next_focus_id()
{
    static std::atomic<std::uint64_t> next { 1 };
    return { next.fetch_add(1, std::memory_order_relaxed) };
}

} // namespace

FocusHandle::FocusHandle()
    : m_state(std::make_shared<State>(State { next_focus_id() }))
{
}

RevealAnchor::RevealAnchor()
    : m_id(next_focus_id().value)
{
}

FocusId FocusHandle::id() const
{
    return m_state->id;
}

FocusHandle& FocusHandle::tab_index(int index)
{
    m_state->tab_index = index;
    return *this;
}

FocusHandle& FocusHandle::tab_stop(bool stop)
{
    m_state->tab_stop = stop;
    return *this;
}

int FocusHandle::tab_index() const
{
    return m_state->tab_index;
}

bool FocusHandle::tab_stop() const
{
    return m_state->tab_stop;
}

void FocusHandle::focus(Window& window) const
{
    window.focus(*this);
}

bool FocusHandle::is_focused(Window const& window) const
{
    return window.focused() == id();
}

bool FocusHandle::contains_focused(Window const& window) const
{
    return window.focus_within(id());
}

bool FocusHandle::contains(FocusHandle const& other, Window const& window) const
{
    return window.focus_contains(id(), other.id());
}

} // namespace gui
