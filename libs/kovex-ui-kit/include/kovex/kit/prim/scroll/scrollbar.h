// The kit's overlay scrollbar: a thin rounded thumb per scrolling axis drawn over a region's
// content, shown while the content scrolls, wider under the pointer, dragged or clicked into,
// and faded out 3 s after the last activity. It reads and moves the scroll position through a
// handle over one of the framework's scroll handles.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>
#include <gui/executor.h>
#include <gui/geometry.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>

namespace kovex::kit {

// Which bars a scrollbar shows; with both, the horizontal one is laid out first.
enum class ScrollbarAxes : std::uint8_t { Vertical = 0, Horizontal = 1, Both = 2 };

enum class ScrollbarAxis : std::uint8_t { Vertical = 0, Horizontal = 1 };

// The scroll position a scrollbar shows and moves. Offsets are 0 at the start and negative when
// scrolled (the content moves up and left).
class ScrollbarHandle {
public:
    virtual ~ScrollbarHandle() = default;

    virtual gui::Point<gui::Pixels> offset() const = 0;
    virtual void set_offset(gui::Point<gui::Pixels> offset) = 0;
    // The whole content: the largest offset plus the viewport.
    virtual gui::Size<gui::Pixels> content_size() const = 0;
    // A thumb drag begins and ends.
    virtual void drag_started() { }
    virtual void drag_ended() { }
};

// What a scrollbar remembers between frames, kept under its element id and shared with its
// listeners.
struct ScrollbarState {
    // The last scroll, drag end or pointer leaving a track.
    std::optional<gui::Instant> last_activity;
    gui::Point<gui::Pixels> last_seen_offset;
    // Where inside the thumb the drag took hold, per axis.
    gui::Point<gui::Pixels> drag_offset;
    // The last offset change a drag made.
    std::optional<gui::Instant> last_drag_scroll;
    // A wake-up that starts the fade is on its way.
    bool wake_scheduled { false };
    std::optional<ScrollbarAxis> hovered_track;
    std::optional<ScrollbarAxis> hovered_thumb;
    std::optional<ScrollbarAxis> dragged;
};

// A scrollbar as a view builds it each frame; it fills its parent.
struct Scrollbar {
    std::shared_ptr<ScrollbarHandle> handle;
    // Keys the bar's state.
    gui::ElementId id;
    ScrollbarAxes axes { ScrollbarAxes::Both };
    // Never fades.
    bool always_visible { false };

    gui::AnyElement into_element() &&;
};

// A scrollbar over a uniform list's or a container's scroll position (a clone of the handle),
// with an id of the caller's place in the code, both axes, fading.
Scrollbar scroll_binding_for_uniform_list(
    gui::UniformListScrollHandle handle, std::source_location location = std::source_location::current());
Scrollbar scroll_binding_for_scroll_handle(
    gui::ScrollHandle handle, std::source_location location = std::source_location::current());

// How thick the strip a bar takes along its edge is in the window: the room a region whose
// content must stay clear of its bar leaves for it.
gui::Pixels scrollbar_strip_thickness(gui::Window const& window, gui::App& app);

// What one bar was painted with, which its listeners act on: the track strip along the edge,
// the thumb's hit rectangle and drawn length, the slot the thumb sits in (longer than the thumb
// by the inset at each end), the lengths along the axis, the part of a horizontal track kept
// clear for the vertical bar, and whether the bar is live (it reacts to the pointer).
struct ScrollbarTrack {
    ScrollbarAxis axis { ScrollbarAxis::Vertical };
    gui::Bounds strip;
    gui::Bounds thumb_hit;
    gui::Pixels thumb_length { 0 };
    gui::Pixels slot_length { 0 };
    gui::Pixels inset { 0 };
    gui::Pixels content_length { 0 };
    gui::Pixels viewport_length { 0 };
    gui::Pixels end_inset { 0 };
    bool live { false };
    // Where the strip and thumb were hit-tested in the frame, so that what covers them keeps
    // the pointer; without them the rectangles alone count.
    std::optional<gui::HitboxId> strip_hitbox;
    std::optional<gui::HitboxId> thumb_hitbox;
    std::shared_ptr<ScrollbarHandle> handle;
    std::shared_ptr<ScrollbarState> state;
};

// A left press on the strip: on the thumb it takes hold of it, elsewhere the content jumps so
// that the thumb is centred on the pointer.
gui::MouseListener scrollbar_press_listener(ScrollbarTrack track);
// Hover of the strip and the thumb, and the drag: an offset change at most every 8 ms and only
// for more than 1 px.
gui::MouseListener scrollbar_move_listener(ScrollbarTrack track);
// The end of a drag, which starts the fade time.
gui::MouseListener scrollbar_release_listener(ScrollbarTrack track);

} // namespace kovex::kit
