// Anchored overlays. The element takes no room in its parent's layout; its children are laid
// out on their own at their natural size once the anchor is known, and again at the height of
// the room they have when they are taller.
#include <gui/elements/anchored.h>

#include <gui/window.h>

#include <algorithm>

namespace gui {

namespace {

// A child laid out in a column no taller than `max_height`: a child that scrolls shrinks to it
// as a flex item does, while one that cannot shrink keeps its height.
class HeightCapped final : public Element {
public:
    HeightCapped(AnyElement& child, Pixels max_height)
        : m_child(&child)
        , m_max_height(max_height)
    {
    }

    LayoutId request_layout(Window& window, App& app) override
    {
        auto const child = m_child->request_layout(window, app);
        Style style;
        style.display = Display::Flex;
        style.flex_direction = FlexDirection::Column;
        style.max_size.height = px(m_max_height);
        return window.request_layout(style, std::span(&child, 1));
    }
    void prepaint(Bounds, Window& window, App& app) override { m_child->prepaint(window, app); }
    void paint(Bounds, Window& window, App& app) override { m_child->paint(window, app); }

private:
    AnyElement* m_child;
    Pixels m_max_height;
};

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

// Back inside the window along x, keeping the side margins; the left edge wins when the
// content is wider than the room.
Pixels snapped_x(Pixels left, Pixels width, Edges<Pixels> margins, Pixels window_width)
{
    if (left + width > window_width - margins.right)
        left = window_width - margins.right - width;
    return std::max(left, margins.left);
}

// The room on the side of the anchor the content goes to first, and on the other side.
struct Rooms {
    Pixels first { 0 };
    Pixels other { 0 };
};

Rooms rooms_of(Point<Pixels> anchor, Corner corner, AnchoredFitMode fit, Edges<Pixels> margins,
    Size<Pixels> window_size, Pixels trigger_height)
{
    if (fit == AnchoredFitMode::DropDown)
        return { window_size.height - margins.bottom - anchor.y, anchor.y - trigger_height - margins.top };
    Pixels const below = window_size.height - anchor.y;
    Pixels const above = anchor.y;
    return is_bottom(corner) ? Rooms { above, below } : Rooms { below, above };
}

} // namespace

LayoutId Anchored::request_layout(Window& window, App&)
{
    // A point in the flow: its origin is the natural anchor.
    Style style;
    style.size = { Length(px(0)), Length(px(0)) };
    style.flex_shrink = 0;
    return window.request_layout(style, {});
}

Pixels anchored_room(Point<Pixels> anchor, Pixels height, Corner corner, AnchoredFitMode fit, Edges<Pixels> margins,
    Size<Pixels> window_size, Pixels trigger_height)
{
    if (fit == AnchoredFitMode::SnapToWindowWithMargin)
        return std::max(0.0f, window_size.height - margins.top - margins.bottom);
    auto const [first, other] = rooms_of(anchor, corner, fit, margins, window_size, trigger_height);
    return std::max(0.0f, height <= first ? first : std::max(first, other));
}

Bounds place_anchored(Point<Pixels> anchor, Size<Pixels> size, Corner corner, AnchoredFitMode fit,
    Edges<Pixels> margins, Size<Pixels> window_size, Pixels trigger_height)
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
    placed.origin.x = snapped_x(placed.origin.x, size.width, margins, window_size.width);
    if (fit == AnchoredFitMode::DropDown) {
        auto const [below, above] = rooms_of(anchor, corner, fit, margins, window_size, trigger_height);
        // Upwards only when it does not fit below and the trigger has more room above it.
        placed.origin.y = size.height > below && above > below ? anchor.y - trigger_height - size.height : anchor.y;
        return placed;
    }
    // Past the far edge it moves back; the near edge wins when the content is too big for both.
    if (placed.bottom() > window_size.height - margins.bottom)
        placed.origin.y = window_size.height - margins.bottom - size.height;
    if (placed.top() < margins.top)
        placed.origin.y = margins.top;
    return placed;
}

void Anchored::prepaint(Bounds bounds, Window& window, App& app)
{
    auto const anchor = m_position.value_or(bounds.origin) + m_offset;
    Pixels const trigger = m_trigger_height.to_pixels(window.rem_size());
    auto const window_size = window.viewport_size();
    Size<AvailableSpace> const natural { AvailableSpace::max_content(), AvailableSpace::max_content() };
    std::vector<Size<Pixels>> sizes;
    sizes.reserve(m_children.size());
    Pixels tallest = 0;
    for (auto& child : m_children) {
        sizes.push_back(window.layout_as_root(child, natural));
        tallest = std::max(tallest, sizes.back().height);
    }
    Pixels const room = anchored_room(anchor, tallest, m_anchor, m_fit, m_margins, window_size, trigger);
    m_fitted.clear();
    m_fitted.resize(m_children.size());
    Size<Pixels> size;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        // Half a pixel of rounding is no reason to lay it out again.
        if (sizes[i].height > room + 0.5f) {
            m_fitted[i] = AnyElement(HeightCapped(m_children[i], room));
            sizes[i] = window.layout_as_root(m_fitted[i], natural);
        }
        size = { std::max(size.width, sizes[i].width), std::max(size.height, sizes[i].height) };
    }
    m_placed = place_anchored(anchor, size, m_anchor, m_fit, m_margins, window_size, trigger);
    window.with_absolute_element_offset(m_placed.origin, [&] {
        for (std::size_t i = 0; i < m_children.size(); ++i)
            (m_fitted[i] ? m_fitted[i] : m_children[i]).prepaint(window, app);
    });
}

void Anchored::paint(Bounds, Window& window, App& app)
{
    window.with_absolute_element_offset(m_placed.origin, [&] {
        for (std::size_t i = 0; i < m_children.size(); ++i)
            (m_fitted.size() > i && m_fitted[i] ? m_fitted[i] : m_children[i]).paint(window, app);
    });
}

Anchored anchored()
{
    return Anchored {};
}

} // namespace gui
