// A window: its root view, size, rem size and scale, the frames that draw it (render, layout,
// prepaint, paint) and queries of what the last frame laid out.
#pragma once

#include <gui/action.h>
#include <gui/app.h>
#include <gui/element.h>
#include <gui/focus.h>
#include <gui/input.h>
#include <gui/input_handler.h>
#include <gui/keymap.h>
#include <gui/layout.h>
#include <gui/platform_window.h>
#include <gui/scene.h>
#include <gui/style.h>
#include <gui/text.h>
#include <gui/thread_check.h>
#include <gui/view.h>
#include <gui/web_view.h>
#include <gui/window_options.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

namespace gui {

namespace detail {

// Runs its function when the scope ends, also when the scope returns a value.
template<typename F>
struct OnScopeExit {
    F fn;
    ~OnScopeExit() { fn(); }
};

} // namespace detail

enum class HitboxBehavior : std::uint8_t {
    Normal,
    // Hides the hitboxes behind it from the mouse (an overlay, a menu panel).
    BlockMouse,
};

// An area of the frame the mouse can be over, inserted in paint order during prepaint.
struct Hitbox {
    HitboxId id;
    Bounds bounds; // already cut to the clip in force
    HitboxBehavior behavior { HitboxBehavior::Normal };
};

// Wall-clock time each phase of the last frame took (for benchmarks and performance logs).
struct FrameTimings {
    Duration render {};
    Duration layout {};
    Duration prepaint {};
    Duration paint {};
};

// What the last frame knew of an element that has an id.
struct RenderedElement {
    GlobalElementId id;
    Bounds bounds;
    Style style;
    TextStyle text_style;
};

// An action listener of one action type in one dispatch phase, as elements hold them and the
// dispatch tree keeps them.
struct PhasedActionListener {
    std::type_index type;
    DispatchPhase phase;
    std::shared_ptr<ActionListener const> listener;
};

namespace detail {
struct DeferredDraw;
struct Frame;
struct PaintContext;
struct CachedView;
class ViewCache;
class ViewElement;
class WindowInput;
} // namespace detail

// A window of the App: its root view, size, rem size and scale, and the frames that draw it.
// Each frame renders the root view, lays it out, prepaints and paints into a frame value of its
// own that is swapped with the last one when it ends; what views and elements call while it is
// built (scopes, layout, painting, hitboxes, element state) is below, and queries read the last
// finished frame. Used on the App's thread only.
class Window {
public:
    Window(App& app, Size<Pixels> size);
    ~Window();
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;

    App& app() { return m_app; }
    WindowId id() const { return m_id; }
    Size<Pixels> viewport_size() const { return m_size; }
    // The window's frames follow this size; a native window calls it when it was resized.
    void resize(Size<Pixels> size);

    // The native window, which the platform gives a window it opens (none for a window made
    // without a platform, which answers the queries below as a visible, normal window at the
    // screen's origin). The requests ask it; it may refuse or follow later.
    PlatformWindow* native() const { return m_native; }
    void set_native(PlatformWindow* native) { m_native = native; }
    void set_title(std::string const& title);
    // Asks for a new content size (not below the window's minimum size).
    void request_resize(Size<Pixels> size);
    void activate();
    void minimize();
    void toggle_maximize();
    void toggle_fullscreen();
    void set_visible(bool visible);
    void start_window_move();
    void start_window_resize(ResizeEdge edge);
    bool is_visible() const;
    bool is_minimized() const;
    bool is_maximized() const;
    bool is_fullscreen() const;
    Bounds screen_bounds() const;
    std::optional<DisplayId> display() const;
    // Asked when the user (or `request_close`) wants the window closed: false keeps it open.
    // The newest handler decides; none lets it close.
    void on_should_close(std::function<bool(Window&, App&)> handler) { m_should_close = std::move(handler); }
    // Closes the window after the current update, unless its close handler refuses; a window
    // gone by then is left alone.
    void request_close();

    void set_root_view(AnyView view);
    AnyView const& root_view() const { return m_root; }

    // The rem size of the window (16 px unless set); a subtree may override it.
    Pixels rem_size() const;
    void set_rem_size(Pixels size);
    template<typename F>
    decltype(auto) with_rem_size(std::optional<Pixels> size, F&& fn);

    // The text style the element being built inherits.
    TextStyle const& text_style() const;
    template<typename F>
    decltype(auto) with_text_style(TextStyleRefinement const& refinement, F&& fn);

    // The innermost view whose render or layout is under way; none outside every view.
    std::optional<EntityId> rendering_view() const;

    // The global id of the element being built, and a scope that extends it.
    GlobalElementId const& global_id() const;
    template<typename F>
    decltype(auto) with_element_id(ElementId const* id, F&& fn);

    // Offsets (such as a scroll position) applied to the bounds of the children in scope.
    Point<Pixels> element_offset() const;
    template<typename F>
    decltype(auto) with_element_offset(Point<Pixels> offset, F&& fn);

    // Pushes an offset so that the children in scope land at `origin` (window coordinates),
    // whatever offsets are in force outside.
    template<typename F>
    decltype(auto) with_absolute_element_offset(Point<Pixels> origin, F&& fn);

    LayoutId request_layout(Style const& style, std::span<LayoutId const> children);
    LayoutId request_measured_layout(
        Style const& style, MeasureFn measure, std::shared_ptr<void const> owner = nullptr);
    // A measured leaf of the default style, as a text is.
    LayoutId request_measured_layout(MeasureFn measure, std::shared_ptr<void const> owner = nullptr);
    // Window coordinates of a node of this frame, the element offset in scope included.
    Bounds layout_bounds(LayoutId id) const;
    // The same for the node's content box (inside its padding and border).
    Bounds layout_content_bounds(LayoutId id) const;
    Size<Pixels> layout_content_size(LayoutId id) const;
    // What a node's element paints above its top, and how far its children's painting may
    // reach above it before they are laid out (see LayoutEngine).
    void describe_paint(LayoutId id, Pixels own_rise, bool clips_content);
    Pixels layout_content_rise(LayoutId id) const;

    // Lays out an element on its own during prepaint (a list row, an overlay's content), in the
    // space given; its bounds are then relative to its own origin, to be placed with
    // `with_absolute_element_offset`.
    Size<Pixels> layout_as_root(AnyElement& element, Size<AvailableSpace> available);

    // The text system, the resolved font size and line height of the inherited text style.
    TextSystem& text_system();
    Pixels font_size() const;
    Pixels line_height() const;

    // Painting (prepaint may paint too). Colours take the opacity in force; primitives take
    // the clip in force.
    void paint_quad(Quad quad);
    void paint_shadows(Bounds bounds, Corners<Pixels> corner_radii, std::span<BoxShadow const> shadows);
    void paint_path(PathPrimitive path);
    void paint_glyph_run(GlyphRun run);
    // An empty run to fill and paint: its vectors reuse the storage of runs of a frame gone,
    // so that a frame of text allocates nothing for its glyphs.
    GlyphRun new_glyph_run(FontId font, Pixels font_size, Hsla color, std::size_t capacity);
    void paint_svg(Bounds bounds, std::shared_ptr<AssetData const> svg, Hsla color, float rotation = 0);
    void paint_image(Bounds bounds, Corners<Pixels> corner_radii, PolychromeSprite image);
    // The primitives this frame painted from the `from`th on (as `painted_count` counted them),
    // for a painter that keeps what it drew; `repaint` puts kept primitives into the frame again
    // as they were, each with the clip it was painted with.
    std::size_t painted_count() const;
    std::span<Primitive const> painted_since(std::size_t from) const;
    void repaint(std::span<Primitive const> primitives);
    // Nested clips intersect; an absent mask leaves the clip as it is.
    template<typename F>
    decltype(auto) with_content_mask(std::optional<Bounds> mask, F&& fn);
    std::optional<Bounds> content_mask() const;
    // Whether any of `bounds` lies inside the window and the current clip: what is not, an
    // element need not paint.
    bool is_visible(Bounds bounds) const;
    // Whether everything from `top` down lies below the window or the current clip, allowing
    // for the rounding of the sums that placed it.
    bool is_below_visible(Pixels top) const;
    // Storage for an element's resolved style, set to the defaults; it stays in place until the
    // next frame begins, and is reused then.
    Style& new_resolved_style();
    // For an element that hides its content this frame (clipped away, not prepainted): the
    // element state below the current global id lives on as if used.
    void keep_hidden_element_states();
    // Whether the element focused in the last frame lay below the current global id (a hash
    // that only seems to match says yes, so content holding the focus is never hidden).
    bool focus_below_current_id() const;
    // Content that paints outside every clip (deferred drawing) counts itself while layout is
    // requested, so that an element learns whether its subtree holds any.
    void note_unclipped_content() { ++m_unclipped_content; }
    std::uint64_t unclipped_content_count() const { return m_unclipped_content; }
    // Nested opacities multiply; an absent factor leaves the opacity as it is.
    template<typename F>
    decltype(auto) with_opacity(std::optional<float> factor, F&& fn);
    float opacity() const;
    // The scene of the last finished frame.
    Scene const& scene() const;
    // The scene of the frame before it, kept until the next frame starts: what a backend
    // compares the last frame with.
    Scene const& previous_scene() const;

    // Hitboxes, front to back when queried. The mouse position is the platform's last report.
    Hitbox insert_hitbox(Bounds bounds, HitboxBehavior behavior = HitboxBehavior::Normal);
    std::vector<HitboxId> hitboxes_at(Point<Pixels> point) const;
    bool is_hovered(HitboxId id) const;
    Point<Pixels> mouse_position() const { return m_mouse_position; }
    void set_mouse_position(Point<Pixels> position);

    // Paints `element` after the whole tree, above it; higher priorities paint later. The
    // element must stay alive until the frame ends (it lives in the frame's tree).
    void defer_draw(AnyElement& element, std::size_t priority);
    // Called where the deferred element's place in the tree paints: its content's dispatch
    // nodes hang under the node open there (the dispatch tree is built while painting, after
    // the deferral), so that keys reach the contexts and listeners around it.
    void place_deferred_dispatch(AnyElement const& element);

    // Asks for a frame one frame interval from now, for animations; the view being drawn is
    // rendered again rather than taken from the view cache.
    void request_animation_frame();
    static constexpr Duration animation_frame_interval { std::chrono::nanoseconds(1'000'000'000 / 60) };
    Instant now() const;

    // Device pixels per logical pixel; backends paint at this scale.
    float scale_factor() const { return m_scale_factor; }
    void set_scale_factor(float factor);
    // Of the last finished frame.
    FrameTimings const& frame_timings() const;
    // Called when the window wants a frame, so that a backend can schedule one.
    void set_frame_requested_callback(std::function<void()> callback);

    // State kept under an element's global id for as long as an element with that id is
    // rendered in consecutive frames; `make` creates it on the first frame.
    template<typename S, typename F>
    std::shared_ptr<S> element_state(GlobalElementId const& id, F&& make);

    // Frames.
    void refresh();
    bool needs_draw() const { return m_needs_draw; }
    void on_next_frame(std::function<void(Window&, App&)> callback);
    void draw();
    std::uint64_t frame_count() const { return m_frames; }
    bool is_drawing() const { return m_drawing; }

    // What the frame being built knows of an element with an id, for the queries below; kept
    // only while the App keeps element records.
    void record_element(RenderedElement element);
    // The same for a styled element at `bounds` under the global id in force, painting in the
    // inherited text style refined by `own_text`: copied into a slot the frame keeps from frame
    // to frame, so that the copy reuses the storage of the last one.
    void record_element(Bounds bounds, Style const& style, TextStyleRefinement const& own_text);
    // Paint: the element's node of the dispatch tree, which holds what it sets below until `fn`
    // returns; nodes nest as their elements do.
    template<typename F>
    decltype(auto) with_dispatch_node(F&& fn);
    void set_key_context(KeyContext context);
    void track_focus(FocusHandle const& handle);
    void on_key_down(DispatchPhase phase, std::shared_ptr<KeyListener const> listener);
    void on_key_up(DispatchPhase phase, std::shared_ptr<KeyUpListener const> listener);
    void on_action(std::type_index action, DispatchPhase phase, std::shared_ptr<ActionListener const> listener);
    // A listener of clicks synthesised from Enter and Space while the node's element (at
    // `bounds`) is focused.
    void on_keyboard_click(std::shared_ptr<ClickListener const> listener, Bounds bounds);
    void on_mouse_event(std::shared_ptr<MouseListener const> listener);
    // A press inside the hitbox focuses the handle, unless a listener prevents the default.
    void focus_on_press(HitboxId hitbox, FocusHandle const& handle);
    // A press inside the hitbox that nothing stopped, then a move, moves the window; a double
    // click there maximises or restores it.
    void add_window_drag_area(HitboxId hitbox);
    // Paint: the web view shows at these bounds once the frame ends, with holes where
    // occluders painted after it in the frame (overlays drawn above it) cover it; a web view
    // placed in the last frame and not in this one is hidden.
    void place_web_view(std::shared_ptr<PlatformWebView> view, Bounds bounds);
    // Whether the last frame of this window placed the view.
    bool shows_web_view(PlatformWebView const& view) const;
    void add_web_view_occluder(Bounds bounds);
    // The pointer's shape while over the hitbox (the front-most one that asks wins).
    void set_cursor_style(HitboxId hitbox, CursorStyle style);
    // The shape the pointer takes where it is now, by the last frame.
    CursorStyle cursor_style() const;
    // Whether the hitbox was under the pointer before the event being dispatched moved it.
    bool was_hovered(HitboxId id) const;
    // State styles (hover, pressed, group hover): an element that has one takes a key when its
    // layout is requested (its global id and its place among the elements asking under that
    // id) and ties the key to its hitbox in prepaint. Its states are read from the last frame
    // under the same key, so that a state style may change the element's size too; a frame
    // that drew an element hovered wrongly (the tree moved under a still pointer) asks for
    // another.
    std::uint64_t state_style_key();
    void record_state_hitbox(std::uint64_t key, HitboxId hitbox);
    // Prepaint: the element under `key` was drawn hovered or not.
    void note_state_drawn(std::uint64_t key, bool hovered);
    // Prepaint: an element has a focus-visible style, so that the frame changes with it.
    void note_focus_visible_style();
    // Whether the pointer is over the last frame's hitbox of the key, in front of what hides it.
    bool is_state_hovered(std::uint64_t key) const;
    // Whether the press being held began over that hitbox.
    bool is_state_pressed(std::uint64_t key) const;
    // The elements built inside `fn` belong to the group `name` of the element with `key`.
    template<typename F>
    decltype(auto) with_group(std::string_view name, std::uint64_t key, F&& fn);
    // The key of the innermost enclosing group of that name.
    std::optional<std::uint64_t> group_key(std::string_view name) const;
    // Whether focus shows as keyboard focus: the last key or press was a key.
    bool focus_visible() const;
    // The text input of the element while the handle is focused: typed text and input-method
    // compositions go to it.
    void handle_input(FocusHandle const& handle, std::shared_ptr<InputHandler> handler);
    // The focused element's handler in the last frame, if it has one.
    InputHandler* focused_input_handler() const;
    // Typed text (what a key typed that nothing took, or an input method committed) in place
    // of the marked text or the selection; whether a handler took it.
    bool dispatch_text(std::string_view text, std::optional<Utf16Range> range = std::nullopt);
    // An input method's composition: the text shown in place of the marked text or the
    // selection, marked; an empty one ends the composition and removes its text.
    bool dispatch_composition(std::string_view text, std::optional<Utf16Range> selected = std::nullopt);

    // Focus, found in the last frame's dispatch tree.
    void focus(FocusHandle const& handle);
    void blur();
    // The focus moves forward or back along the tab stops of the last frame (by tab index,
    // equal ones in tree order), wrapping; with nothing focused the first (or the last) is
    // taken; with no tab stop nothing happens.
    void focus_next();
    void focus_previous();
    // Scrolls an element into view with `margin` around it, as little as it takes, in each
    // `track_scroll` element that holds it: the one tracking `handle`, or the first drawn of
    // those marked with `anchor`. It happens after the next frame, which hides no content out of
    // view, so that the element is drawn wherever it lies; the window then draws again.
    void reveal(FocusHandle const& handle, Pixels margin = 0);
    void reveal(RevealAnchor const& anchor, Pixels margin = 0);
    // Whether the frame being built hides no content out of view, for an element to reveal.
    bool reveals_in_frame() const { return m_revealing; }
    std::optional<FocusId> focused() const { return m_focused; }
    // Whether the focused element lies inside (or is) the element that tracks `handle`.
    bool focus_within(FocusId handle) const;
    // Called when the handle becomes the focused element, and when it stops being it (the focus
    // moved elsewhere, also into an element inside it, or left the window).
    Subscription on_focus(FocusHandle const& handle, std::function<void(Window&, App&)> listener);
    Subscription on_blur(FocusHandle const& handle, std::function<void(Window&, App&)> listener);
    // Called when no element holds the focus any more: blurred, or the focused element was not
    // drawn in the frame that just ended.
    Subscription on_focus_lost(std::function<void(Window&, App&)> listener);
    // Whether the element tracking `inner` lies inside (or is) the one tracking `outer`, in
    // the last frame.
    bool focus_contains(FocusId outer, FocusId inner) const;
    // Asks for the platform's character (emoji) palette; Linux desktops have none that a
    // program can open, so this does nothing here.
    void show_character_palette() { }

    // Whether the window is the one the user works in (the platform tells it); observers hear
    // each change.
    bool is_window_active() const { return m_active; }
    void set_window_active(bool active);
    Subscription observe_window_activation(std::function<void(Window&, App&)> observer);
    // The key contexts from the window's root to the focused element.
    std::vector<KeyContext> context_path() const;

    // Dispatch along the focus path of the last frame: interceptors, capture-phase key
    // listeners, the key map's bindings (their actions capture then bubble), bubble-phase key
    // listeners. Whether something took the key.
    bool dispatch_key_down(KeyDownEvent const& event);
    // A release along the focus path, to its key-up listeners in both phases; whether one
    // stopped it.
    bool dispatch_key_up(KeyUpEvent const& event);
    // The action along the focus path, capture then bubble; whether a handler took it.
    bool dispatch_action(AnyAction const& action);
    // The same along the path to the element of that focus handle, wherever the focus is (the
    // usual path when the element was not painted last frame), without the App's own handlers:
    // one of those forwards actions here.
    bool dispatch_action_at(FocusId target, AnyAction const& action);
    // In a key listener or interceptor: nothing after it sees the key.
    void stop_propagation();
    // In an action handler: the action goes on to the next handler, as if this one had not
    // taken it.
    void propagate();

    // A mouse event at its position: listeners in the capture phase in paint order, then in
    // the bubble phase back to front; then, for a press nobody prevented, the focus goes to the
    // front-most element under the pointer that takes focus on press. A press gets its click
    // count here: within `double_click_interval` and `double_click_distance` of the last one,
    // with the same button, one more. Whether a listener stopped it.
    bool dispatch_mouse_event(MouseEvent event);
    // In a mouse listener: the default of the event (focus on press) does not happen.
    void prevent_default();
    bool default_prevented() const;
    // The press being held, and the hitboxes it was inside (front to back), for clicks.
    struct Press {
        MouseDownEvent event;
        std::vector<HitboxId> hitboxes;
        // The state-style keys of those hitboxes, which outlive the frame.
        std::vector<std::uint64_t> state_keys;
    };
    std::optional<Press> const& pressed() const;

    // Drag and drop inside the program: a typed value the pointer carries, with a view that
    // follows it. A press on a draggable element becomes a drag once the pointer moved
    // `drag_threshold` away; the release drops it.
    struct Drag {
        std::type_index type;
        std::shared_ptr<void const> value;
        AnyView preview;
        // The pointer's place within the preview.
        Point<Pixels> grab;
    };
    static constexpr Pixels drag_threshold = 3;
    // Paint: a press inside the hitbox may start this drag.
    void on_drag_start(HitboxId hitbox, std::function<Drag(Point<Pixels> pointer, Window&, App&)> start);
    bool has_active_drag() const { return active_drag().has_value(); }
    std::optional<Drag> const& active_drag() const;
    template<typename T>
    T const* dragged() const
    {
        auto const& drag = active_drag();
        return drag && drag->type == typeid(T) ? static_cast<T const*>(drag->value.get()) : nullptr;
    }
    // Paint: a drop of a value of `type` over the hitbox goes to `drop` when `accepts` says yes
    // (the front-most such target takes it).
    void on_drop(HitboxId hitbox, std::type_index type, std::function<bool(Drag const&, Window&, App&)> accepts,
        std::function<void(Drag const&, Window&, App&)> drop);
    // Files dragged from outside: while over the window they are the drag under way (without a
    // preview; drag-over styles and drag-move listeners see them); dropped, the front-most
    // target of `ExternalPaths` takes them. Whether a target took the drop.
    bool dispatch_file_drop(FileDropEvent const& event);
    // The desktop's double-click interval comes from its settings (500 ms by default).
    static constexpr Pixels double_click_distance = 4;

    // Elements of the last frame with this id as the last part of their global id (none unless
    // the App keeps element records).
    RenderedElement const* rendered(ElementId const& id) const;
    std::vector<RenderedElement const*> rendered_all(ElementId const& id) const;

private:
    friend class App;
    friend class detail::ViewElement;
    friend class detail::WindowInput;

    bool should_close() { return !m_should_close || m_should_close(*this, m_app); }

    // The paint context's stacks, behind the `with_...` scopes.
    void push_rem_size(Pixels size);
    void pop_rem_size();
    void push_text_style(TextStyleRefinement const& refinement);
    void pop_text_style();
    void push_element_id(ElementId const& id);
    void pop_element_id();
    void push_element_offset(Point<Pixels> offset);
    void pop_element_offset();
    void push_content_mask(Bounds mask);
    void pop_content_mask();
    void push_opacity(float factor);
    void pop_opacity();

    // The slot of an element state in the frame it belongs to: the frame being built while a
    // frame is built (taken over from the last one), else the last one.
    std::shared_ptr<void>& element_state_slot(GlobalElementId const& id, std::type_index type);

    // For the view element: the view cache and the stack of views being drawn.
    detail::ViewCache& view_cache() { return *m_view_cache; }
    void push_view(EntityId view, detail::CachedView* cache);
    void pop_view();
    void note_render_time(Duration duration);

    // For the App: entities read by the frame being built, and notifies of them.
    void record_access(EntityId id);
    void invalidate(EntityId id);

    Hsla faded(Hsla color) const { return color.opacity(opacity()); }
    void push_primitive(PrimitiveKind kind);
    void recycle(GlyphRun& run);
    void recycle_glyph_runs(Scene& scene);
    void keep_states_hidden_below();
    void prepaint_deferred();
    void invalidate_views();
    void in_deferred_context(detail::DeferredDraw const& draw, std::function<void()> const& fn);
    void schedule_animation_frame();
    // Moves the focus and tells the focus and blur listeners.
    void set_focus(std::optional<FocusId> focus);
    Subscription focus_listener(FocusHandle const& handle, std::function<void(Window&, App&)> listener, bool gained);
    void push_dispatch_node();
    void pop_dispatch_node();
    void push_group(std::string_view name, std::uint64_t key);
    void pop_group();
    // After a frame: its web views go where it placed them.
    void place_web_views();
    // The view moved to another window: this one no longer counts it as placed here.
    void forget_web_view(PlatformWebView const& view);
    // After a frame: a focused element that it did not draw holds the focus no more.
    void drop_focus_not_drawn();
    // After a frame: whether it drew an element's hover state wrongly.
    bool drew_states_wrongly() const;
    // The last frame's nodes from the root to the focused one (or the root alone).
    std::vector<std::size_t> focus_path() const;
    std::vector<std::size_t> focus_path_to(std::optional<FocusId> focus) const;

    App& m_app;
    [[no_unique_address]] ThreadCheck m_thread { "gui::Window" };
    WindowId m_id;
    PlatformWindow* m_native { nullptr };
    std::function<bool(Window&, App&)> m_should_close;
    Size<Pixels> m_size;
    AnyView m_root;
    Pixels m_rem_size { 16 };
    float m_scale_factor { 1 };
    Point<Pixels> m_mouse_position { -1, -1 };
    std::function<void()> m_frame_requested;
    std::vector<std::function<void(Window&, App&)>> m_next_frame_callbacks;
    // The last finished frame and the one being built, swapped when a frame ends.
    std::unique_ptr<detail::Frame> m_rendered_frame;
    std::unique_ptr<detail::Frame> m_next_frame;
    std::unique_ptr<detail::PaintContext> m_context;
    std::unique_ptr<detail::ViewCache> m_view_cache;
    // The last entities recorded as read and the sets they went into, as those sets then were: a
    // frame reads the same few globals for every cell of a table, and each insert costs a hash.
    struct RecentAccess {
        std::array<EntityId, 4> ids {};
        std::size_t count { 0 };
        std::size_t next { 0 };
        void const* frame { nullptr };
        void const* recording { nullptr };
        std::uint64_t frames { 0 };
        std::size_t frame_size { 0 };
        std::size_t recording_size { 0 };
    };
    RecentAccess m_recent_access;
    LayoutEngine m_layout;
    // The emptied vectors of glyph runs no longer in a scene, for `new_glyph_run`.
    std::vector<std::vector<std::uint32_t>> m_spare_glyphs;
    std::vector<std::vector<Point<Pixels>>> m_spare_positions;
    std::uint64_t m_frames { 0 };
    std::uint64_t m_unclipped_content { 0 };
    std::optional<FocusId> m_focused;
    // The focus handle or anchor whose element is scrolled into view after the next frame, with
    // the margin around it, and whether the frame being built is that frame.
    struct Reveal {
        std::uint64_t id { 0 };
        Pixels margin { 0 };
    };
    std::optional<Reveal> m_reveal;
    bool m_revealing { false };
    bool m_active { true };
    // The web views the last frame placed, where and with which holes: an unchanged placement
    // makes no native call.
    struct ShownWebView {
        std::weak_ptr<PlatformWebView> view;
        Bounds bounds;
        std::vector<Bounds> holes;
    };
    std::vector<ShownWebView> m_shown_web_views;
    // The last frame was drawn again because it drew a state wrongly: the next does not.
    bool m_state_redrawn { false };
    // What input carries from one event to the next (`src/input/window_input.h`).
    std::unique_ptr<detail::WindowInput> m_input;
    bool m_needs_draw { true };
    bool m_drawing { false };
    // From the start of the render to the swap: element state goes to the frame being built.
    bool m_building { false };
    bool m_animation_timer_pending { false };
    // Lets a pending animation timer find out that the window is gone.
    std::shared_ptr<Window*> m_self { std::make_shared<Window*>(this) };
};

template<typename F>
decltype(auto) Window::with_rem_size(std::optional<Pixels> size, F&& fn)
{
    if (!size)
        return std::forward<F>(fn)();
    push_rem_size(*size);
    detail::OnScopeExit pop { [this] { pop_rem_size(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_text_style(TextStyleRefinement const& refinement, F&& fn)
{
    // Most elements refine nothing: the style in scope stays as it is, uncopied.
    if (refinement.is_empty())
        return std::forward<F>(fn)();
    push_text_style(refinement);
    detail::OnScopeExit pop { [this] { pop_text_style(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_element_id(ElementId const* id, F&& fn)
{
    if (!id)
        return std::forward<F>(fn)();
    push_element_id(*id);
    detail::OnScopeExit pop { [this] { pop_element_id(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_element_offset(Point<Pixels> offset, F&& fn)
{
    push_element_offset(element_offset() + offset);
    detail::OnScopeExit pop { [this] { pop_element_offset(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_absolute_element_offset(Point<Pixels> origin, F&& fn)
{
    push_element_offset(origin);
    detail::OnScopeExit pop { [this] { pop_element_offset(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_content_mask(std::optional<Bounds> mask, F&& fn)
{
    if (!mask)
        return std::forward<F>(fn)();
    push_content_mask(*mask);
    detail::OnScopeExit pop { [this] { pop_content_mask(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_opacity(std::optional<float> factor, F&& fn)
{
    if (!factor)
        return std::forward<F>(fn)();
    push_opacity(*factor);
    detail::OnScopeExit pop { [this] { pop_opacity(); } };
    return std::forward<F>(fn)();
}

template<typename S, typename F>
std::shared_ptr<S> Window::element_state(GlobalElementId const& id, F&& make)
{
    auto& slot = element_state_slot(id, typeid(S));
    if (!slot)
        slot = std::make_shared<S>(std::forward<F>(make)());
    return std::static_pointer_cast<S>(slot);
}

template<typename F>
decltype(auto) Window::with_dispatch_node(F&& fn)
{
    push_dispatch_node();
    detail::OnScopeExit pop { [this] { pop_dispatch_node(); } };
    return std::forward<F>(fn)();
}

template<typename F>
decltype(auto) Window::with_group(std::string_view name, std::uint64_t key, F&& fn)
{
    push_group(name, key);
    detail::OnScopeExit pop { [this] { pop_group(); } };
    return std::forward<F>(fn)();
}

} // namespace gui
