// State styles of elements: keys that carry an element's hover and pressed state from one
// frame to the next, named groups, and the check that a frame drew hover where the pointer is.
#include <gui/window.h>

#include "frame.h"
#include "window_input.h"

#include <algorithm>

namespace gui {

// Derives the key from the current id path and a running number within it: two calls under one id
// use ordinals 0 and 1. An element keeps its key only while its place in that order stays the
// same.
std::uint64_t Window::state_style_key()
{
    m_thread.check();
    auto const scope = detail::path_prefix_hash(global_id().path);
    std::uint64_t const ordinal = m_context->state_ordinals[scope]++;
    // Mixed so that neighbouring ordinals under one id give unrelated keys.
    std::uint64_t key = scope + (ordinal + 1) * 0x9e3779b97f4a7c15ULL;
    // Unsigned arithmetic wraps, which is harmless here. Shifting and multiplying by odd numbers
    // can be undone, so different sums never end up as the same key.
    key = (key ^ (key >> 30)) * 0xbf58476d1ce4e5b9ULL;
    key = (key ^ (key >> 27)) * 0x94d049bb133111ebULL;
    return key ^ (key >> 31);
}

void Window::record_state_hitbox(std::uint64_t key, HitboxId hitbox)
{
    m_thread.check();
    m_next_frame->state_hitboxes.insert_or_assign(key, hitbox);
}

// Remembers what the element was drawn as, for `drew_states_wrongly` to compare once the frame is
// finished.
void Window::note_state_drawn(std::uint64_t key, bool hovered)
{
    m_thread.check();
    m_next_frame->state_drawn.emplace_back(key, hovered);
}

void Window::note_focus_visible_style()
{
    m_thread.check();
    m_next_frame->focus_visible_styles = true;
}

bool Window::focus_visible() const
{
    return m_input->focus_visible();
}

// Redraws only on a change, and only if the last frame noted a style that depends on it.
void detail::WindowInput::set_focus_visible(bool visible)
{
    if (visible == m_focus_visible)
        return;
    m_focus_visible = visible;
    if (last_frame().focus_visible_styles)
        m_window.refresh();
}

// A key that the last frame did not record counts as not hovered.
bool Window::is_state_hovered(std::uint64_t key) const
{
    auto const& hitboxes = m_rendered_frame->state_hitboxes;
    auto const found = hitboxes.find(key);
    return found != hitboxes.end() && is_hovered(found->second);
}

// The keys were fixed at the press, so moving the pointer off the element does not end its pressed
// state.
bool Window::is_state_pressed(std::uint64_t key) const
{
    auto const& pressed = m_input->pressed();
    return pressed
        && std::find(pressed->state_keys.begin(), pressed->state_keys.end(), key) != pressed->state_keys.end();
}

void Window::push_group(std::string_view name, std::uint64_t key)
{
    m_context->groups.emplace_back(name, key);
}

void Window::pop_group()
{
    m_context->groups.pop_back();
}

// Searched from the innermost group outwards, so a nested group hides an outer one of the same
// name.
std::optional<std::uint64_t> Window::group_key(std::string_view name) const
{
    auto const& groups = m_context->groups;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (it->first == name)
            return it->second;
    }
    return std::nullopt;
}

bool Window::drew_states_wrongly() const
{
    return std::any_of(m_rendered_frame->state_drawn.begin(), m_rendered_frame->state_drawn.end(),
        [&](auto const& drawn) { return is_state_hovered(drawn.first) != drawn.second; });
}

} // namespace gui
