// The children of an element that has them, with their setters.
#pragma once

#include <gui/element.h>
#include <gui/setter.h>

#include <utility>
#include <vector>

namespace gui {

// Gives `Self` children: `child(x)` appends anything that becomes an element (an element, a
// string, a view), `children(list)` appends a list; both follow the setters' two overloads.
template<typename Self>
class ParentElement {
public:
    template<typename C>
    Self& child(C&& child) &
    {
        // Most elements have a few children: room for them at once rather than growing by one,
        // two and four.
        if (m_children.capacity() == 0)
            m_children.reserve(4);
        m_children.emplace_back(std::forward<C>(child));
        return static_cast<Self&>(*this);
    }
    template<typename C>
    Self&& child(C&& element) &&
    {
        return std::move(child(std::forward<C>(element)));
    }
    GUI_SETTER(Self, children(std::vector<AnyElement> children), append(std::move(children)));

protected:
    std::vector<AnyElement> m_children;

private:
    void append(std::vector<AnyElement> children)
    {
        if (m_children.empty()) {
            m_children = std::move(children);
            return;
        }
        for (auto& child : children)
            m_children.push_back(std::move(child));
    }
};

} // namespace gui
