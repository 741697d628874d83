// The basic styled container: a style refinement, an optional id and children.
#pragma once

#include <gui/elements/parent_element.h>
#include <gui/elements/styled_element.h>

#include <memory>
#include <optional>
#include <vector>

namespace gui {

// The scroll position of a container, shared between the view that keeps it and the frame
// that lays the container out.
class ScrollHandle {
public:
    ScrollHandle();

    Point<Pixels> offset() const;
    // Clamped to what the last frame allowed (0 down to minus the overflowing extent).
    void set_offset(Point<Pixels> offset);
    Size<Pixels> max_offset() const;
    // The scrolled box as last laid out, its size (the viewport) and the size of its content.
    Bounds bounds() const;
    Size<Pixels> viewport_size() const { return bounds().size; }
    Size<Pixels> content_size() const;

    void record_layout(Bounds bounds, Size<Pixels> content_size);

private:
    struct State {
        Point<Pixels> offset;
        Size<Pixels> max_offset;
        Bounds bounds;
        Size<Pixels> content_size;
    };
    std::shared_ptr<State> m_state;
};

// Paints what a box's style draws behind its children: shadows, then background and border.
void paint_box(Style const& style, Bounds bounds, Window& window);
// The bounds inside a box's border and padding.
Bounds content_box(Style const& style, Bounds bounds, Pixels rem_size);

class Div : public StyledElement<Div>, public ParentElement<Div> {
public:
    // Rems inside this subtree are of `size` pixels.
    GUI_SETTER(Div, with_rem_size(Pixels size), m_rem_size = size);
    // The children move with the handle's offset; the handle learns the scrollable extent.
    GUI_SETTER(Div, track_scroll(ScrollHandle handle), m_scroll = std::move(handle));

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    std::optional<Bounds> clip_for(Bounds bounds) const;

    std::optional<Pixels> m_rem_size;
    std::optional<ScrollHandle> m_scroll;
    LayoutId m_layout;
    // Whether something below paints outside every clip, and whether the content is hidden
    // this frame: clipped to a box wholly outside the visible area.
    bool m_unclipped_below { false };
    bool m_content_hidden { false };
};

Div div();

} // namespace gui
