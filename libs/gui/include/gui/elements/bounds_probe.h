// The bounds probe: an element that hands its child's laid-out bounds to a callback without
// adding a layout node of its own, so that a frame can record where content went at no cost to
// the layout.
#pragma once

#include <gui/element.h>

#include <utility>

namespace gui {

// What a container sees of a probe: the child, and the record of the child's bounds. A div
// that lays a probed text out in its own node records the text's bounds itself.
class ChildProbe : public Element {
public:
    virtual AnyElement& probed() = 0;
    virtual void record(Bounds bounds, Window& window, App& app) = 0;
};

// Lays out, prepaints and paints the child as if it stood in the probe's place; once the child
// is prepainted, `record(bounds, window, app)` gets the child's bounds. The callback is held by
// value (no std::function), as a frame may make one for every cell of a table.
template<typename Record>
class BoundsProbe : public ChildProbe {
public:
    BoundsProbe(AnyElement child, Record record)
        : m_child(std::move(child))
        , m_record(std::move(record))
    {
    }

    LayoutId request_layout(Window& window, App& app) override { return m_child.request_layout(window, app); }
    void prepaint(Bounds bounds, Window& window, App& app) override
    {
        m_child.prepaint(window, app);
        m_record(bounds, window, app);
    }
    void paint(Bounds, Window& window, App& app) override { m_child.paint(window, app); }
    AnyElement& probed() override { return m_child; }
    void record(Bounds bounds, Window& window, App& app) override { m_record(bounds, window, app); }

private:
    AnyElement m_child;
    Record m_record;
};

template<typename Record>
BoundsProbe<Record> bounds_probe(AnyElement child, Record record)
{
    return BoundsProbe<Record>(std::move(child), std::move(record));
}

} // namespace gui
