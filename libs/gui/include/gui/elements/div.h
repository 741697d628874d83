// The basic styled container: a style refinement, an optional id and children.
#pragma once

#include <gui/element.h>
#include <gui/style.h>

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

class Div : public Element, public Styled<Div> {
public:
    StyleRefinement& style() { return m_style; }
    StyleRefinement const& style() const { return m_style; }

    Div&& id(ElementId id);
    template<typename C>
    Div&& child(C&& child)
    {
        m_children.emplace_back(std::forward<C>(child));
        return std::move(*this);
    }
    Div&& children(std::vector<AnyElement> children);
    // Rems inside this subtree are of `size` pixels.
    Div&& with_rem_size(Pixels size);
    // The children move with the handle's offset; the handle learns the scrollable extent.
    Div&& track_scroll(ScrollHandle handle);

    ElementId const* element_id() const override { return m_id ? &*m_id : nullptr; }
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    std::optional<Bounds> clip_for(Bounds bounds) const;

    StyleRefinement m_style;
    Style m_resolved;
    std::optional<ElementId> m_id;
    std::vector<AnyElement> m_children;
    std::optional<Pixels> m_rem_size;
    std::optional<ScrollHandle> m_scroll;
    LayoutId m_layout;
};

Div div();

} // namespace gui
