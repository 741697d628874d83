// Anchored overlays. The element takes no room in its parent's layout; its children are laid
// out on their own at their natural size once the anchor is known.
#include <gui/elements/anchored.h>

#include <gui/window.h>

#include <algorithm>

namespace gui {

LayoutId Anchored::request_layout(Window& window, App&)
{
    // A point in the flow: its origin is the natural anchor.
    Style style;
    style.size = { Length(px(0)), Length(px(0)) };
    style.flex_shrink = 0;
    return window.request_layout(style, {});
}

namespace {

bool is_right(Corner corner)
{
    return corner == Corner::TopRight || corner == Corner::BottomRight;
}

bool is_bottom(Corner corner)
{
    return corner == Corner::BottomLeft || corner == Corner::BottomRight;
}

Point<Pixels> top_left_for(Point<Pixels> anchor, Size<Pixels> size, bool right, bool bottom)
{
    return { right ? anchor.x - size.width : anchor.x, bottom ? anchor.y - size.height : anchor.y };
}

} // namespace

Bounds place_anchored(Point<Pixels> anchor, Size<Pixels> size, Corner corner, AnchoredFitMode fit,
    Edges<Pixels> margins, Size<Pixels> window_size)
{
    bool const right = is_right(corner);
    bool const bottom = is_bottom(corner);
    Bounds placed { top_left_for(anchor, size, right, bottom), size };
    if (fit == AnchoredFitMode::SwitchAnchor) {
        // An axis flips only when the other side overflows the window less.
        auto const overflow
            = [](Pixels low, Pixels high, Pixels limit) { return std::max(0.0f, -low) + std::max(0.0f, high - limit); };
        Bounds const flipped { top_left_for(anchor, size, !right, !bottom), size };
        if (overflow(flipped.left(), flipped.right(), window_size.width)
            < overflow(placed.left(), placed.right(), window_size.width))
            placed.origin.x = flipped.origin.x;
        if (overflow(flipped.top(), flipped.bottom(), window_size.height)
            < overflow(placed.top(), placed.bottom(), window_size.height))
            placed.origin.y = flipped.origin.y;
        return placed;
    }
    // Past the far edge it moves back; the near edge wins when the content is too big for both.
    if (placed.right() > window_size.width - margins.right)
        placed.origin.x = window_size.width - margins.right - size.width;
    if (placed.left() < margins.left)
        placed.origin.x = margins.left;
    if (placed.bottom() > window_size.height - margins.bottom)
        placed.origin.y = window_size.height - margins.bottom - size.height;
    if (placed.top() < margins.top)
        placed.origin.y = margins.top;
    return placed;
}

void Anchored::prepaint(Bounds bounds, Window& window, App& app)
{
    Size<Pixels> size;
    for (auto& child : m_children) {
        auto const child_size
            = window.layout_as_root(child, { AvailableSpace::max_content(), AvailableSpace::max_content() });
        size = { std::max(size.width, child_size.width), std::max(size.height, child_size.height) };
    }
    auto const anchor = m_position.value_or(bounds.origin) + m_offset;
    m_placed = place_anchored(anchor, size, m_anchor, m_fit, m_margins, window.viewport_size());
    window.with_absolute_element_offset(m_placed.origin, [&] {
        for (auto& child : m_children)
            child.prepaint(window, app);
    });
}

void Anchored::paint(Bounds, Window& window, App& app)
{
    window.with_absolute_element_offset(m_placed.origin, [&] {
        for (auto& child : m_children)
            child.paint(window, app);
    });
}

Anchored anchored()
{
    return Anchored {};
}

} // namespace gui
