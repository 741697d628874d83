// Focus: a handle an element tracks, so that the window can give it the keyboard. The window
// keeps which handle is focused; the last frame's dispatch tree knows where it sits.
#pragma once

#include <cstdint>
#include <memory>

namespace gui {

class Window;

struct FocusId {
    std::uint64_t value { 0 };
    bool operator==(FocusId const&) const = default;
};

class FocusHandle {
public:
    // A new handle, focused nowhere.
    FocusHandle();

    FocusId id() const;
    // Tab navigation: handles are visited by tab index (lower first; equal ones in tree
    // order), and one that is no tab stop is skipped (it still takes focus otherwise).
    FocusHandle& tab_index(int index);
    FocusHandle& tab_stop(bool stop);
    int tab_index() const;
    bool tab_stop() const;
    // Moves the focus of the window to this handle.
    void focus(Window& window) const;
    bool is_focused(Window const& window) const;
    // Whether this handle or one its element contains in the last frame is focused.
    bool contains_focused(Window const& window) const;
    // Whether `other`'s element lies inside (or is) this handle's element in the last frame.
    bool contains(FocusHandle const& other, Window const& window) const;
    bool operator==(FocusHandle const& other) const { return id() == other.id(); }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Marks the elements a view may bring into view (`Window::reveal`): each div given it with
// `reveal_anchor`, and of those the first drawn is the one revealed. Copies name the same
// elements.
class RevealAnchor {
public:
    // A new anchor, marking nothing yet.
    RevealAnchor();

    std::uint64_t id() const { return m_id; }
    bool operator==(RevealAnchor const&) const = default;

private:
    std::uint64_t m_id;
};

} // namespace gui
