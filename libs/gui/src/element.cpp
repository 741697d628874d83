// Element ids and the owned element wrapper.
#include <gui/element.h>

#include <gui/window.h>

#include <memory_resource>
#include <utility>

namespace gui {

namespace {

// The elements of one thread: its pool and how many of them (and of the other blocks taken
// from it) live.
struct ElementPool {
    // Takes no locks, so a block has to be freed on the thread that allocated it.
    std::pmr::unsynchronized_pool_resource memory;
    std::size_t live { 0 };
    // Once set, the last block freed deletes the pool.
    bool thread_ended { false };
};

// A plain pointer, which stays readable while the thread's other objects end: an element
// dropped then (or as the program exits) still finds its pool. The pool goes with the last
// element of a thread that has ended.
thread_local ElementPool* pool_of_thread = nullptr;

ElementPool& element_pool()
{
    struct EndOfThread {
        // Runs as the thread ends. With blocks still alive the pool is left for free_to_pool to
        // delete.
        ~EndOfThread()
        {
            pool_of_thread->thread_ended = true;
            if (pool_of_thread->live == 0)
                delete std::exchange(pool_of_thread, nullptr);
        }
    };
    if (!pool_of_thread) {
        pool_of_thread = new ElementPool();
        // Constructed on the first pass only, which registers its destructor for the end of the
        // thread.
        thread_local EndOfThread const end_of_thread;
    }
    return *pool_of_thread;
}

void* allocate_from_pool(std::size_t size, std::size_t alignment)
{
    auto& pool = element_pool();
    auto* pointer = pool.memory.allocate(size, alignment);
    // Counted after the allocation, so one that throws leaves the count right.
    ++pool.live;
    return pointer;
}

void free_to_pool(void* pointer, std::size_t size, std::size_t alignment) noexcept
{
    // Reads the pointer directly and never makes a pool: the block must have come from this
    // thread's pool, which its count keeps alive.
    auto* pool = pool_of_thread;
    pool->memory.deallocate(pointer, size, alignment);
    // If a thread ends with two blocks alive, the first free leaves the count at 1 and the second
    // deletes the pool.
    if (--pool->live == 0 && pool->thread_ended)
        delete std::exchange(pool_of_thread, nullptr);
}

// The pool as a memory resource, counting its blocks as the elements are counted.
class PoolMemory final : public std::pmr::memory_resource {
    void* do_allocate(std::size_t size, std::size_t alignment) override { return allocate_from_pool(size, alignment); }
    void do_deallocate(void* pointer, std::size_t size, std::size_t alignment) override
    {
        free_to_pool(pointer, size, alignment);
    }
    // Everyone gets the same instance, so containers compare equal and may pass buffers to one
    // another. The thread rule still holds for such a buffer.
    bool do_is_equal(std::pmr::memory_resource const& other) const noexcept override { return this == &other; }
};

} // namespace

std::pmr::memory_resource& detail::element_memory()
{
    // Stateless: every thread's blocks go to that thread's pool.
    static PoolMemory memory;
    return memory;
}

void* detail::new_from_element_pool(std::size_t size)
{
    // Only the size is known here, so the alignment is the largest fundamental one; freeing has to
    // name the same size and alignment.
    return allocate_from_pool(size, alignof(std::max_align_t));
}

void detail::delete_to_element_pool(void* pointer, std::size_t size) noexcept
{
    free_to_pool(pointer, size, alignof(std::max_align_t));
}

void* Element::operator new(std::size_t size)
{
    return allocate_from_pool(size, alignof(std::max_align_t));
}

// The sized form, because the pool needs the block's size back.
void Element::operator delete(void* pointer, std::size_t size) noexcept
{
    free_to_pool(pointer, size, alignof(std::max_align_t));
}

// A null name becomes an empty one, since a std::string can't be built from null.
ElementId::ElementId(char const* name)
    : m_name(name ? name : "")
{
}

ElementId::ElementId(std::string name)
    : m_name(std::move(name))
{
}

ElementId::ElementId(std::string name, std::uint64_t integer)
    : m_kind(Kind::Integer)
    , m_name(std::move(name))
    , m_number(integer)
{
}

// The kind keeps this apart from an integer id: "row" with entity 7 reads "row-e7", with integer 7
// "row-7", and the two are never equal.
ElementId::ElementId(std::string name, EntityId entity)
    : m_kind(Kind::Entity)
    , m_name(std::move(name))
    , m_number(entity.as_u64())
{
}

ElementId::ElementId(Kind kind, std::string name, std::uint64_t number, std::shared_ptr<ElementId const> parent)
    : m_kind(kind)
    , m_name(std::move(name))
    , m_number(number)
    , m_parent(std::move(parent))
{
}

ElementId ElementId::with_suffix(std::string suffix) const
{
    // The parent is a copy of this id, so the new one doesn't depend on how long this one lives.
    return ElementId(Kind::Path, std::move(suffix), 0, std::make_shared<ElementId const>(*this));
}

// A path is written from its outermost parent down, as in "list/row/icon". Different ids can share
// a text: the name "row-7" reads like "row" with integer 7, so compare ids and not their texts.
std::string ElementId::to_string() const
{
    switch (m_kind) {
    case Kind::Name: return m_name;
    case Kind::Integer: return m_name + "-" + std::to_string(m_number);
    case Kind::Entity: return m_name + "-e" + std::to_string(m_number);
    case Kind::Path: return m_parent->to_string() + "/" + m_name;
    }
    return m_name;
}

bool ElementId::operator==(ElementId const& other) const
{
    if (m_kind != other.m_kind || m_number != other.m_number || m_name != other.m_name)
        return false;
    if (m_kind != Kind::Path)
        return true;
    // Walks up one parent at a time. Reaching this line means both are paths, and a path must have
    // a parent.
    return *m_parent == *other.m_parent;
}

// Mixes in the same fields that operator== compares, parents included, so equal ids hash alike. A
// field added to one belongs in the other too.
std::size_t ElementId::hash() const
{
    std::size_t seed = std::hash<std::string> {}(m_name) ^ (static_cast<std::size_t>(m_kind) << 1);
    seed ^= std::hash<std::uint64_t> {}(m_number) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    if (m_parent)
        seed ^= m_parent->hash() + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

std::string GlobalElementId::to_string() const
{
    std::string text;
    for (auto const& part : path) {
        if (!text.empty())
            text += " > ";
        text += part.to_string();
    }
    return text;
}

LayoutId AnyElement::request_layout(Window& window, App& app)
{
    // An empty wrapper still asks for a node, so the caller has a layout id to pass on;
    // Display::None keeps it out of the layout.
    if (!m_element) {
        Style nothing;
        nothing.display = Display::None;
        m_layout = window.request_layout(nothing, {});
        return m_layout;
    }
    // The element's id is in force while it lays out its children. The later phases enter it in
    // the same way, so nested elements meet the same ids in each.
    m_layout = window.with_element_id(m_element->element_id(), [&] { return m_element->request_layout(window, app); });
    return m_layout;
}

void AnyElement::prepaint(Window& window, App& app)
{
    if (!m_element)
        return;
    // Uses the id stored by request_layout, which must therefore have run first.
    auto const bounds = window.layout_bounds(m_layout);
    window.with_element_id(m_element->element_id(), [&] { m_element->prepaint(bounds, window, app); });
}

void AnyElement::paint(Window& window, App& app)
{
    if (!m_element)
        return;
    // Asks for the bounds again, as prepaint keeps none.
    auto const bounds = window.layout_bounds(m_layout);
    window.with_element_id(m_element->element_id(), [&] { m_element->paint(bounds, window, app); });
}

} // namespace gui
