// Elements: element ids and their global paths, the element protocol (request layout, then
// prepaint with bounds known, then paint) and AnyElement, the owned element in a tree.
#pragma once

#include <gui/entity_id.h>
#include <gui/geometry.h>
#include <gui/layout.h>

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace gui {

class App;
class Window;

// An element's id: a name ("account-details"), a name with an integer ("prim-select-item", 3),
// a name with an entity id ("slider", id), or another id extended by a suffix.
class ElementId {
public:
    ElementId(char const* name);
    ElementId(std::string name);
    ElementId(std::string name, std::uint64_t integer);
    ElementId(std::string name, EntityId entity);

    // This id followed by `suffix`, as one id.
    ElementId with_suffix(std::string suffix) const;

    std::string to_string() const;
    bool operator==(ElementId const& other) const;
    std::size_t hash() const;

private:
    enum class Kind : std::uint8_t { Name, Integer, Entity, Path };
    ElementId(Kind kind, std::string name, std::uint64_t number, std::shared_ptr<ElementId const> parent);

    Kind m_kind { Kind::Name };
    std::string m_name;
    std::uint64_t m_number { 0 };
    std::shared_ptr<ElementId const> m_parent;
};

// The ids of an element and of its ancestors that have one, from the root down: element state
// is keyed by it, so equal ids under different parents stay apart.
struct GlobalElementId {
    std::vector<ElementId> path;

    bool operator==(GlobalElementId const&) const = default;
    std::string to_string() const;
};

class Element {
public:
    virtual ~Element() = default;

    // Elements come from a pool of the thread that makes them, as a frame makes and drops
    // thousands: the storage of the last frame's elements serves the next. An element is made
    // and dropped on one thread (the UI thread).
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    virtual ElementId const* element_id() const { return nullptr; }
    // Requests the layout nodes of this element and its children; returns its own.
    virtual LayoutId request_layout(Window& window, App& app) = 0;
    // Bounds are known: record hitboxes, element state and probes.
    virtual void prepaint(Bounds bounds, Window& window, App& app) = 0;
    virtual void paint(Bounds bounds, Window& window, App& app) = 0;
};

class AnyElement;

// A type that turns into an element, such as a component or a view handle.
template<typename T>
concept IntoElement = std::convertible_to<decltype(std::declval<T>().into_element()), AnyElement>;

// An element given by value, to be moved into the tree.
template<typename E>
concept MovedElement = std::derived_from<std::decay_t<E>, Element> && !std::is_lvalue_reference_v<E>;

// Not an element itself, but something that turns into one.
template<typename E>
concept ElementSource = !std::derived_from<std::decay_t<E>, Element> && IntoElement<E>;

// An element owned by its parent in the tree of one frame.
class AnyElement {
public:
    AnyElement() = default;
    template<MovedElement E>
    AnyElement(E&& element)
        : m_element(std::make_unique<std::decay_t<E>>(std::move(element)))
    {
    }
    template<ElementSource E>
    AnyElement(E&& value)
        : AnyElement(std::forward<E>(value).into_element())
    {
    }
    explicit AnyElement(std::unique_ptr<Element> element)
        : m_element(std::move(element))
    {
    }
    // A text element in the inherited text style, so that strings are children too.
    AnyElement(std::string text);
    AnyElement(char const* text);

    explicit operator bool() const { return m_element != nullptr; }
    Element* get() const { return m_element.get(); }

    LayoutId request_layout(Window& window, App& app);
    void prepaint(Window& window, App& app);
    void paint(Window& window, App& app);
    LayoutId layout_id() const { return m_layout; }

private:
    std::unique_ptr<Element> m_element;
    LayoutId m_layout;
};

} // namespace gui

template<>
struct std::hash<gui::ElementId> {
    std::size_t operator()(gui::ElementId const& id) const noexcept { return id.hash(); }
};

template<>
struct std::hash<gui::GlobalElementId> {
    std::size_t operator()(gui::GlobalElementId const& id) const noexcept
    {
        std::size_t seed = id.path.size();
        for (auto const& part : id.path)
            seed ^= part.hash() + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};
