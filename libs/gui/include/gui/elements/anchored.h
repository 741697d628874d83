// Anchored overlays: content laid out at its natural size and placed with one of its corners
// at an anchor point (its own place in the layout unless a position is given), then kept
// inside the window. Content taller than the room it has there is laid out at the room's
// height, so that content which scrolls (a menu) scrolls rather than run past the window's
// edge. Usually wrapped in `deferred` so that it draws above everything.
#pragma once

#include <gui/element.h>
#include <gui/elements/parent_element.h>
#include <gui/length.h>
#include <gui/setter.h>

#include <optional>
#include <vector>

namespace gui {

enum class Corner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };

enum class AnchoredFitMode : std::uint8_t {
    // Flips to the opposite corner on an axis where that leaves less of the content outside
    // the window.
    SwitchAnchor,
    // Moves the content back inside the window, keeping each side's margin.
    SnapToWindowWithMargin,
    // A menu hanging from a trigger that ends at the anchor: below the anchor, or above the
    // trigger when the content does not fit below and there is more room above; sideways moved
    // back inside the window. Margins are kept on every side.
    DropDown,
};

class Anchored : public Element, public ParentElement<Anchored> {
public:
    GUI_SETTER(Anchored, anchor(Corner corner), m_anchor = corner);
    // Window coordinates of the anchor point.
    GUI_SETTER(Anchored, position(Point<Pixels> position), m_position = position);
    GUI_SETTER(Anchored, offset(Point<Pixels> offset), m_offset = offset);
    GUI_SETTER(Anchored, snap_to_window_with_margin(Pixels margin), m_fit = AnchoredFitMode::SnapToWindowWithMargin;
               m_margins = Edges<Pixels>::all(margin));
    // The same with a margin of its own on each side of the window.
    GUI_SETTER(
        Anchored, snap_to_window_with_margins(Edges<Pixels> margins), m_fit = AnchoredFitMode::SnapToWindowWithMargin;
        m_margins = margins);
    // Hangs as a drop-down from a trigger `trigger_height` tall whose bottom edge is the anchor.
    GUI_SETTER(Anchored, drop_down(AbsoluteLength trigger_height, Pixels margin), m_fit = AnchoredFitMode::DropDown;
               m_trigger_height = trigger_height; m_margins = Edges<Pixels>::all(margin));

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

    // Where the content went this frame (window coordinates).
    Bounds placed_bounds() const { return m_placed; }

private:
    Corner m_anchor { Corner::TopLeft };
    std::optional<Point<Pixels>> m_position;
    Point<Pixels> m_offset;
    AnchoredFitMode m_fit { AnchoredFitMode::SwitchAnchor };
    Edges<Pixels> m_margins;
    AbsoluteLength m_trigger_height;
    Bounds m_placed;
    // The children that had to be laid out shorter this frame, each in a box of the room's
    // height (none for those laid out at their own size).
    std::vector<AnyElement> m_fitted;
};

Anchored anchored();

// Where content of `size` anchored by `corner` at `anchor` goes in a window of `window_size`;
// `margins` are kept from the window's sides when the fit snaps or drops down, and a drop-down
// stands above a trigger `trigger_height` tall when it goes above.
Bounds place_anchored(Point<Pixels> anchor, Size<Pixels> size, Corner corner, AnchoredFitMode fit,
    Edges<Pixels> margins, Size<Pixels> window_size, Pixels trigger_height = 0);

// The most height content `height` tall may take where `place_anchored` puts it: the room on
// the side of the anchor it goes to (the larger side when it fits on neither), the window less
// its margins when it snaps.
Pixels anchored_room(Point<Pixels> anchor, Pixels height, Corner corner, AnchoredFitMode fit, Edges<Pixels> margins,
    Size<Pixels> window_size, Pixels trigger_height = 0);

} // namespace gui
