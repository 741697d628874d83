// Deferred drawing: the child is laid out in place but prepainted and painted after the whole
// tree, above it; among deferred children a higher priority draws later, on top.
#pragma once

#include <gui/element.h>
#include <gui/setter.h>

#include <cstddef>

namespace gui {

class Deferred : public Element {
public:
    explicit Deferred(AnyElement child);
    GUI_SETTER(Deferred, with_priority(std::size_t priority), m_priority = priority);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    AnyElement m_child;
    std::size_t m_priority { 0 };
};

Deferred deferred(AnyElement child);

} // namespace gui
