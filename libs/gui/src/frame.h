// What one frame of a window produces, and the context in force while its elements are built.
// A window keeps two frames: the last finished one, which queries and hit tests read, and the
// one being built; they are swapped when a frame ends.
#pragma once

#include <gui/elements/div.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace gui::detail {

struct CachedView;

// Element state is kept per global id and type. The hash is computed once: a state that lives
// on is looked up in two frames.
struct StateKey {
    StateKey(GlobalElementId element, std::type_index state_type)
        : id(std::move(element))
        , type(state_type)
        , hash(std::hash<GlobalElementId> {}(id) ^ (type.hash_code() << 1))
    {
    }

    GlobalElementId id;
    std::type_index type;
    std::size_t hash;

    bool operator==(StateKey const& other) const { return hash == other.hash && type == other.type && id == other.id; }
};

struct StateKeyHash {
    std::size_t operator()(StateKey const& key) const { return key.hash; }
};

using ElementStates = std::unordered_map<StateKey, std::shared_ptr<void>, StateKeyHash>;

// The views enclosing the element being built, innermost last, with their cache entries (none
// for a view that is not cached).
using ViewStack = std::vector<std::pair<EntityId, CachedView*>>;

// What is in force for the element being built: stacks pushed and popped by the `with_...`
// scopes of the window, balanced again when each element returns.
struct PaintContext {
    std::vector<Pixels> rem_overrides;
    // The text styles in force, innermost last. Each stays where it is until the next frame
    // begins, so that a text keeps a pointer to the style it was laid out in rather than a
    // copy; the storage is reused from frame to frame.
    std::vector<TextStyle const*> text_styles;
    std::vector<std::unique_ptr<TextStyle>> text_style_storage;
    std::size_t text_styles_stored { 0 };
    // The elements' resolved styles, likewise in place for the frame.
    std::vector<std::unique_ptr<Style>> style_storage;
    std::size_t styles_stored { 0 };
    GlobalElementId id;
    std::vector<Point<Pixels>> offsets { Point<Pixels> {} };
    std::vector<std::optional<Bounds>> masks { std::nullopt };
    std::vector<float> opacities { 1.0f };
    ViewStack views;
    // The dispatch nodes of the elements being painted, innermost last (0 is the window's).
    std::vector<std::size_t> dispatch_nodes { 0 };
    // For each deferred content being painted, innermost last: the size of `dispatch_nodes`
    // with its anchor node pushed, where its own first nodes open.
    std::vector<std::size_t> deferred_depths;
    // Elements with state styles asking for their key, counted per global id in the frame. Its
    // nodes come from a pool of its own, so that a frame takes back those of the last one.
    std::pmr::unsynchronized_pool_resource state_ordinal_memory;
    std::pmr::unordered_map<std::size_t, std::uint32_t> state_ordinals { &state_ordinal_memory };
    // The named groups enclosing the element being built, innermost last, with their keys.
    std::vector<std::pair<std::string_view, std::uint64_t>> groups;

    PaintContext();
    // A style to push, copied from `style` into storage that stays put for the frame.
    TextStyle& store_text_style(TextStyle const& style);
    Style& store_default_style();
    // At the start of a frame: the styles stored for the last one are done with.
    void reset_styles();
};

// An element to prepaint and paint after the whole tree, with the context it was deferred from.
struct DeferredDraw {
    AnyElement* element;
    std::size_t priority;
    std::size_t dispatch_node;
    Point<Pixels> offset;
    GlobalElementId id;
    TextStyle text_style;
    Pixels rem_size;
    float opacity;
    ViewStack views;
};

inline constexpr std::size_t kNoDispatchParent = static_cast<std::size_t>(-1);

// A node of a frame's dispatch tree, which mirrors the element tree where elements take input:
// its key context, the focus handle its element tracks, and its listeners.
struct DispatchNode {
    std::size_t parent { kNoDispatchParent };
    std::optional<KeyContext> context;
    std::optional<FocusId> focus;
    // Of the focus handle, when its element is visited by Tab.
    std::optional<int> tab_index;
    std::vector<std::pair<DispatchPhase, std::shared_ptr<KeyListener const>>> key_listeners;
    std::vector<std::pair<DispatchPhase, std::shared_ptr<KeyUpListener const>>> key_up_listeners;
    std::vector<PhasedActionListener> action_listeners;
    // Taken by Enter and Space while the node's element is focused.
    std::vector<std::shared_ptr<ClickListener const>> click_listeners;
    // Of an element marked as a place to reveal.
    std::optional<std::uint64_t> reveal_anchor;
    // The bounds of the node's element when it takes focus, clicks or is a place to reveal.
    Bounds bounds;
    // Of an element that scrolls its content: its handle and the viewport inside its border.
    struct Scroller {
        ScrollHandle handle;
        Bounds viewport;
    };
    std::optional<Scroller> scroller;
    // The first node of deferred content: it paints outside the scrolled elements above it.
    bool deferred_root { false };
};

// A hash of the first parts of a global id, equal for equal parts: `path_hash_start` for no
// parts, each next part added with `path_hash_add`.
inline constexpr std::size_t path_hash_start = 0x51ed270b;
std::size_t path_hash_add(std::size_t seed, ElementId const& part);
std::size_t path_prefix_hash(std::span<ElementId const> parts);

// One frame's output. `clear` resets every member and keeps the capacity, so that a frame
// allocates about as little as the one before it.
struct Frame {
    Scene scene;
    // In paint order; ids count from 1 in every frame.
    std::vector<Hitbox> hitboxes;
    std::uint64_t next_hitbox { 1 };
    // The hitboxes under the pointer, front first, found once for the pointer's position: every
    // element with a hover style asks while the next frame is built.
    std::vector<HitboxId> under_mouse;
    std::optional<Point<Pixels>> under_mouse_at;
    // The dispatch tree (mouse, key and action listeners and key contexts, mirroring the
    // element tree) joins here with input handling.
    // The first `rendered_count` are this frame's; the slots after them are kept from earlier
    // frames, so that recording an element copies into storage already there.
    std::vector<RenderedElement> rendered;
    std::size_t rendered_count { 0 };
    RenderedElement& add_rendered();
    std::span<RenderedElement const> rendered_elements() const { return { rendered.data(), rendered_count }; }
    // The element states this frame used; those of the last frame that it did not use go
    // when that frame is cleared.
    ElementStates element_states;
    // Hashes of the global ids of elements whose content this frame hid (clipped away): the
    // element states below them live on unused (`path_prefix_hash`).
    std::vector<std::size_t> hidden_below;
    // The dispatch tree painted, the window's own node first.
    std::vector<DispatchNode> dispatch;
    // Nodes of the frame before, emptied, whose lists keep their storage for the next nodes.
    std::vector<DispatchNode> spare_dispatch;
    // A node with the parent given, made of a spare one when there is one.
    DispatchNode& add_dispatch_node(std::size_t parent);
    // Mouse listeners in paint order, and the hitboxes whose press focuses a handle.
    std::vector<std::shared_ptr<MouseListener const>> mouse_listeners;
    std::vector<std::pair<HitboxId, FocusId>> focus_on_press;
    // Draggable hitboxes and drop targets, in paint order.
    std::vector<std::pair<HitboxId, std::function<Window::Drag(Point<Pixels>, Window&, App&)>>> drag_starts;
    struct DropTarget {
        HitboxId hitbox;
        std::type_index type;
        std::function<bool(Window::Drag const&, Window&, App&)> accepts;
        std::function<void(Window::Drag const&, Window&, App&)> drop;
    };
    std::vector<DropTarget> drop_targets;
    // The hitboxes of elements with state styles (hover, pressed, group) by their keys, and
    // whether each was drawn hovered, to draw again when that was wrong for this frame.
    // Its nodes come from a pool of its own, reused when the frame is built again.
    std::pmr::unsynchronized_pool_resource state_hitbox_memory;
    std::pmr::unordered_map<std::uint64_t, HitboxId> state_hitboxes { &state_hitbox_memory };
    std::vector<std::pair<std::uint64_t, bool>> state_drawn;
    // Whether an element has a style while it shows keyboard focus.
    bool focus_visible_styles { false };
    // Web views placed by the frame, and the parts of the window drawn above them.
    std::vector<std::pair<std::shared_ptr<PlatformWebView>, Bounds>> web_views;
    // Each occluder with how many web views the frame had placed before it: it lies above those.
    std::vector<std::pair<Bounds, std::size_t>> web_view_occluders;
    // Hitboxes whose press moves the window.
    std::vector<HitboxId> window_drag_areas;
    // The pointer shapes asked for over hitboxes, in paint order.
    std::vector<std::pair<HitboxId, CursorStyle>> cursor_styles;
    // The hashes of every first part of the focused element's global id (`path_prefix_hash`),
    // so that content holding the focus is never hidden.
    std::vector<std::size_t> focused_prefixes;
    // The text-input handlers of focus handles.
    std::vector<std::pair<FocusId, std::shared_ptr<InputHandler>>> input_handlers;
    // Pending while the frame prepaints and paints; they point into the frame's element tree.
    std::vector<DeferredDraw> deferred;
    // Entities and globals read while the frame was built: a notify of one draws it again.
    std::unordered_set<EntityId> accessed;
    FrameTimings timings;
    bool animation_frame_requested { false };

    void clear();
    // Elements with this id as the last part of their global id, in the order recorded.
    RenderedElement const* find_rendered(ElementId const& id) const;
    std::vector<RenderedElement const*> find_all_rendered(ElementId const& id) const;
};

} // namespace gui::detail
