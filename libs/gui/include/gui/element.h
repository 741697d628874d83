// Elements: element ids and their global paths, the element protocol (request layout, then
// prepaint with bounds known, then paint) and AnyElement, the owned element in a tree.
#pragma once

#include <gui/entity_id.h>
#include <gui/geometry.h>
#include <gui/layout.h>

#include <concepts>
#include <cstdint>
#include <memory>
#include <memory_resource>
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

namespace detail {

// The calling thread's element pool. What is allocated from it must be freed on the same thread.
std::pmr::memory_resource& element_memory();
// The storage of `new` for a class of what a frame makes with its elements and drops with
// them (an element's input state): from the calling thread's element pool.
void* new_from_element_pool(std::size_t size);
void delete_to_element_pool(void* pointer, std::size_t size) noexcept;

// A listener or other object an element hands the frame, shared from the element pool: every
// frame makes one for each element drawn and frees it on this thread when the frame is replaced.
template<typename T, typename... Args>
std::shared_ptr<T const> make_frame_shared(Args&&... args)
{
    return std::allocate_shared<T>(std::pmr::polymorphic_allocator<T>(&element_memory()), std::forward<Args>(args)...);
}

// A function of type `Function` (a `std::function`) calling `callable`, shared from the element
// pool as above. The callable shares the function's block, and the function holds only a pointer
// to it, which it keeps without an allocation of its own.
template<typename Function, typename F>
std::shared_ptr<Function const> make_frame_function(F&& callable)
{
    struct Held {
        std::decay_t<F> call;
        Function function;
    };
    auto held = std::allocate_shared<Held>(
        std::pmr::polymorphic_allocator<Held>(&element_memory()), std::forward<F>(callable), Function {});
    held->function = [call = &held->call](
                         auto&&... args) -> decltype(auto) { return (*call)(std::forward<decltype(args)>(args)...); };
    return { held, &held->function };
}

} // namespace detail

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
