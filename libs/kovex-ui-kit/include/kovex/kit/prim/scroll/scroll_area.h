// The kit's scrolling regions: the layer that lays the scrollbar over a region's content, the
// wheel of a region that scrolls along one axis, and the container that scrolls a content box
// with the bar over it.
#pragma once

#include <kovex/kit/prim/scroll/scrollbar.h>

#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/setter.h>
#include <gui/style.h>

namespace kovex::kit {

// A layer covering its positioned parent exactly, holding the bar. Placed after the region's
// content, it draws over it; the caller may move its edges in.
gui::Div scrollbar_layer(Scrollbar bar);

// The layer of the scrollbar bound to the handle with the given id and axes.
gui::AnyElement vertical_scroll_area(gui::ElementId id, gui::ScrollHandle handle, ScrollbarAxes axes);

// A wheel listener for a region that scrolls along one axis, over the handle's box: of a diagonal
// delta only the larger component counts (the horizontal one gives way on a tie), and only along
// `axis`. A wheel that moves nothing goes on to the containers around.
gui::Interactivity::ScrollWheelListener wheel_scroll_listener(gui::ScrollHandle handle, ScrollbarAxis axis);

// A scrolling region: the content box fills it and moves by the handle along the axes, and the
// kit's bar lies over it. The caller's style sizes the region.
class Scrollable : public gui::Styled<Scrollable> {
public:
    Scrollable(gui::ScrollHandle handle, ScrollbarAxes axes, gui::Div content);

    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }

    // Keys the region and its bar's state; siblings need ids of their own.
    gui::ElementId id { "scroll-area" };
    gui::ScrollHandle handle;
    ScrollbarAxes axes;
    gui::Div content;

    GUI_SETTER(Scrollable, with_id(gui::ElementId value), id = std::move(value));

    gui::AnyElement into_element() &&;

private:
    gui::StyleRefinement m_style;
};

Scrollable scrollable(gui::ScrollHandle handle, ScrollbarAxes axes, gui::Div content);

} // namespace kovex::kit
