// The application: it owns every entity, global and window, runs the UI thread's executor,
// and flushes effects (notifications, events, deferred calls, releases) after each update.
#pragma once

#include <gui/assets.h>
#include <gui/clipboard.h>
#include <gui/entity_id.h>
#include <gui/executor.h>
#include <gui/geometry.h>
#include <gui/image_cache.h>
#include <gui/keymap.h>
#include <gui/scene.h>
#include <gui/system.h>
#include <gui/text.h>
#include <gui/thread_check.h>
#include <gui/window_options.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace gui {

class App;
class AnyView;
class PlatformWebView;
struct WebViewOptions;
class Platform;
class Window;
template<typename T>
class Context;
template<typename T>
class Entity;
template<typename T>
class WeakEntity;

namespace detail {

class WindowInput;

struct AnyBox {
    virtual ~AnyBox() = default;
};

template<typename T>
struct TypedBox final : AnyBox {
    template<typename... Args>
    explicit TypedBox(Args&&... args)
        : value(std::forward<Args>(args)...)
    {
    }
    T value;
};

// The event type of release observers' handlers.
struct Released { };

struct Handler {
    EntityId emitter;
    std::optional<std::type_index> event_type; // none: an observer of notifications
    std::function<void(App&, void const* event)> call;
};

// What outlives the App for handles and tokens that are dropped after it: they check it
// through weak pointers and do nothing once it is gone.
struct AppShared {
    std::vector<EntityId> dropped;
    std::unordered_map<std::uint64_t, Handler> handlers;
    std::uint64_t next_handler { 1 };
};

struct EntityCore {
    EntityId id;
    std::weak_ptr<AppShared> shared;

    EntityCore(EntityId entity, std::weak_ptr<AppShared> app)
        : id(entity)
        , shared(std::move(app))
    {
    }
    EntityCore(EntityCore const&) = delete;
    EntityCore& operator=(EntityCore const&) = delete;
    ~EntityCore()
    {
        if (auto app = shared.lock())
            app->dropped.push_back(id);
    }
};

[[noreturn]] void fatal(char const* message);

// A small number of its own for each type used as a global, handed out in the order types are
// first read, so that an App finds a global by index rather than by hashing its type's name
// (views read the theme and the preferences for every cell they draw).
std::size_t new_global_type_index();
template<typename G>
std::size_t global_type_index()
{
    static std::size_t const index = new_global_type_index();
    return index;
}

// The window's id, for the templates below, which see the window as a declared type only.
WindowId window_id(Window const& window);

} // namespace detail

// An RAII token: the observation or subscription ends when it is dropped.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::AppShared> shared, std::uint64_t handler)
        : m_shared(std::move(shared))
        , m_handler(handler)
    {
    }
    Subscription(Subscription&& other) noexcept
        : m_shared(std::move(other.m_shared))
        , m_handler(std::exchange(other.m_handler, 0))
    {
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_shared = std::move(other.m_shared);
            m_handler = std::exchange(other.m_handler, 0);
        }
        return *this;
    }
    Subscription(Subscription const&) = delete;
    Subscription& operator=(Subscription const&) = delete;
    ~Subscription() { reset(); }

    // Keeps the handler registered for as long as the App lives.
    void detach() && { m_handler = 0; }
    void reset()
    {
        if (m_handler == 0)
            return;
        if (auto shared = m_shared.lock())
            shared->handlers.erase(m_handler);
        m_handler = 0;
    }

private:
    std::weak_ptr<detail::AppShared> m_shared;
    std::uint64_t m_handler { 0 };
};

// A strong handle: the entity lives while a strong handle to it exists.
template<typename T>
class Entity {
public:
    Entity() = default;

    EntityId id() const { return m_core ? m_core->id : EntityId {}; }
    explicit operator bool() const { return m_core != nullptr; }
    WeakEntity<T> downgrade() const;

    T const& read(App& app) const;
    // Reads without making the window being drawn depend on the entity (App::read_untracked).
    T const& read_untracked(App& app) const;
    template<typename F>
    decltype(auto) update(App& app, F&& fn) const;

    bool operator==(Entity const& other) const { return id() == other.id(); }

private:
    friend class App;
    template<typename>
    friend class WeakEntity;
    explicit Entity(std::shared_ptr<detail::EntityCore> core)
        : m_core(std::move(core))
    {
    }
    std::shared_ptr<detail::EntityCore> m_core;
};

// A weak handle: upgrades to an Entity while the entity lives.
template<typename T>
class WeakEntity {
public:
    WeakEntity() = default;

    EntityId id() const { return m_id; }
    std::optional<Entity<T>> upgrade() const
    {
        if (auto core = m_core.lock())
            return Entity<T>(std::move(core));
        return std::nullopt;
    }
    bool is_alive() const { return !m_core.expired(); }

    // Runs `fn` in an update when the entity still lives; returns whether it ran.
    template<typename F>
    bool update(App& app, F&& fn) const;

    bool operator==(WeakEntity const& other) const { return m_id == other.m_id; }

private:
    template<typename>
    friend class Entity;
    WeakEntity(EntityId id, std::weak_ptr<detail::EntityCore> core)
        : m_id(id)
        , m_core(std::move(core))
    {
    }
    EntityId m_id;
    std::weak_ptr<detail::EntityCore> m_core;
};

template<typename T>
WeakEntity<T> Entity<T>::downgrade() const
{
    return WeakEntity<T>(id(), m_core);
}

namespace detail {

template<typename T, typename = void>
struct DeclaresEvent : std::false_type {
};
template<typename T>
struct DeclaresEvent<T, std::void_t<typename T::Event>> : std::true_type {
};

} // namespace detail

// An entity type that declares the event type it emits with `using Event = ...;`.
template<typename T>
concept EmitsEvents = detail::DeclaresEvent<T>::value;

// A function that builds the state of a new entity of type T from its context. (In parentheses,
// clang-format reads the template arguments as such.)
template<typename F, typename T>
concept EntityBuilder = (std::is_invocable_r_v<T, F, Context<T>&>);

// Used on the thread that made it (debug builds check; see thread_check.h), except
// `foreground().post_from_any_thread(...)`, which any thread may call.
class App {
public:
    App();
    explicit App(std::shared_ptr<Clock const> clock);
    ~App();
    App(App const&) = delete;
    App& operator=(App const&) = delete;

    // Entities. The builder receives the new entity's context and returns its state.
    template<typename T, EntityBuilder<T> F>
    Entity<T> new_entity(F&& build);
    template<typename T>
    Entity<std::decay_t<T>> new_entity(T&& state)
    {
        using V = std::decay_t<T>;
        return new_entity<V>([&](Context<V>&) -> V { return std::forward<T>(state); });
    }
    template<typename T>
    T const& read(Entity<T> const& entity);
    // A read that the window being drawn does not record: a notify of the entity redraws no
    // window for it. For a view that follows the entity through an observer of its own, which
    // notifies the view only for the changes it shows (a widget reading a few symbols of the
    // market store that changes with every quote).
    template<typename T>
    T const& read_untracked(Entity<T> const& entity);
    template<typename T, typename F>
    decltype(auto) update(Entity<T> const& entity, F&& fn);
    std::size_t entity_count() const;

    // Marks the entity changed: its observers run once when effects flush, and windows that
    // showed it are drawn again.
    void notify(EntityId id);
    template<typename E>
    void emit(EntityId emitter, E event);

    // Observers receive the observed entity; subscribers also receive each event, in order.
    template<typename U, typename F>
    Subscription observe(Entity<U> const& target, F&& fn);
    template<typename E, typename U, typename F>
    Subscription subscribe(Entity<U> const& emitter, F&& fn);
    template<EmitsEvents U, typename F>
    Subscription subscribe(Entity<U> const& emitter, F&& fn)
    {
        return subscribe<typename U::Event>(emitter, std::forward<F>(fn));
    }

    // Runs after the current update (or at once when no update is running).
    void defer(std::function<void(App&)> fn);
    // Whether an entity's update is running: its state is out of its slot, so a callback that
    // reached it now could neither read nor update it.
    bool is_updating() const { return m_leased_entities > 0; }

    // Heard once when the entity is released (its state already destroyed), during the effect
    // flush that releases it; a subscription held in the entity's own state still hears it.
    Subscription observe_release(EntityId id, std::function<void(App&)> fn);

    // Globals: one value per type, observable like entities.
    template<typename G>
    void set_global(G value);
    template<typename G>
    bool has_global() const;
    template<typename G>
    G& global();
    template<typename G>
    G* try_global();
    // The global is taken out while `fn` runs, so `fn` may reach the App freely; a global that
    // is missing makes this do nothing and return false.
    template<typename G, typename F>
    bool update_global(F&& fn);
    template<typename G>
    void remove_global();
    template<typename G, typename F>
    Subscription observe_global(F&& fn);

    // The UI thread's executor (other threads reach it for `post_from_any_thread`), the
    // background pool and the clock.
    ForegroundExecutor& foreground() { return *m_foreground; }
    BackgroundExecutor& background() { return *m_background; }
    Clock const& clock() const { return *m_clock; }
    // Starts a task: `fn(App&)` returns a Task.
    template<typename F>
    auto spawn(F&& fn);

    // The text system shared by every window, and the assets loaded by path through the
    // asset source (null when the source has no such asset or no source was given).
    TextSystem& text_system()
    {
        m_thread.check();
        return *m_text_system;
    }
    void set_asset_source(std::shared_ptr<AssetSource> source);
    std::shared_ptr<AssetData const> asset(std::string const& path);

    // The platform that gives windows their native windows and the system's services (set by
    // the platform itself); none for an App without one, whose windows are headless.
    void set_platform(Platform* platform) { m_platform = platform; }
    Platform* platform() const { return m_platform; }

    // Windows. `open_window(options, build)` makes the window, runs `build(window, app)` for
    // its root view, then gives it a native window with the options when there is a platform;
    // none while the App quits. `open_window(size)` makes a headless window alone.
    Window* open_window(WindowOptions const& options, std::function<AnyView(Window&, App&)> const& build);
    Window& open_window(Size<float> size);
    Window* window(WindowId id) const;
    std::vector<Window*> windows() const;
    // Closes the window at once (its native window follows).
    void close_window(Window& window);
    // Closes the window unless its close handler refuses; whether it closed.
    bool request_close(Window& window);
    // Heard once for every window closed, whoever closed it, after the current update.
    Subscription on_window_closed(std::function<void(WindowId, App&)> listener);
    // The desktop's settings (the defaults without a platform).
    SystemSettings system_settings() const;
    // Opens a web or mail address with the desktop's opener: only http, https and mailto
    // addresses, anything else is refused with a log line; whether the opener took it.
    bool open_url(std::string const& url);
    // Decoded pictures by their source, for `cached_img(key)`.
    ImageCache& image_cache() { return m_image_cache; }
    // The notification-area icon; none without a platform.
    TrayIcon* tray();
    // File dialogs; without a platform the answer is an error at once.
    void prompt_for_paths(OpenDialogOptions const& options, DialogCallback answer);
    void prompt_for_new_path(SaveDialogOptions const& options, DialogCallback answer);
    // A web view over the window (`web_view.h`); none without a platform, or where the
    // platform cannot load its web engine.
    std::shared_ptr<PlatformWebView> create_web_view(Window& window, WebViewOptions options);
    // The application-wide animations switch: while off, keyed one-shot animations show their
    // end at once, repeating ones stand still at their start, and springs are at their target;
    // none asks for frames. Turning it on or off redraws every window.
    bool animations_enabled() const { return m_animations_enabled; }
    void set_animations_enabled(bool enabled);

    // From now on windows fail to open, and the platform's event loop ends. The first call runs
    // the on-quit callbacks, oldest first, before the loop is told to end.
    void quit();
    // Heard once, when the App quits; for the App's life.
    void on_quit(std::function<void(App&)> callback);
    bool is_quitting() const { return m_quitting; }
    // Draws every window that asked for a frame; returns whether any was drawn.
    bool draw_windows();

    // Runs pending effects and releases entities whose last handle is gone; the event loop
    // calls it after each event it handles outside an update.
    void flush()
    {
        m_thread.check();
        flush_if_outermost();
    }

    // Effects are held while a batch runs (a frame is one batch) and flushed at its end.
    void begin_batch()
    {
        m_thread.check();
        ++m_update_depth;
    }
    void end_batch();

    // The window whose frame is being built, if any.
    Window* drawing_window() const { return m_drawing_window; }

    // Key bindings, in one call each set (at equal depth a later binding wins), and the
    // actions known by name.
    void bind_keys(std::vector<KeyBinding> bindings);
    Keymap const& keymap() const { return m_keymap; }
    ActionRegistry& actions() { return m_actions; }
    // Application-level handlers of an action, for actions no element takes: a window's
    // dispatch reaches them after the whole focus path (the late, bubbling phase), and
    // `dispatch_app_action` reaches them with no window at all (a menu, the tray). The newest
    // handler of the action's type takes it; it ends with its subscription.
    template<ActionType A>
    Subscription on_action(std::function<void(A const&, App&)> handler)
    {
        return on_any_action(typeid(A), [handler = std::move(handler)](AnyAction const& action, App& app) {
            handler(*action.template get<A>(), app);
        });
    }
    Subscription on_any_action(std::type_index type, std::function<void(AnyAction const&, App&)> handler);
    // Runs the application-level handler of the action; whether there was one.
    bool dispatch_app_action(AnyAction const& action);
    // Sees every key pressed in a window before anything else, the newest interceptor first;
    // one that calls `window.stop_propagation()` keeps the key from everything after it.
    Subscription intercept_keystrokes(KeyListener interceptor);

    // Plain text on the clipboard: the system's once a platform gave it, else the App's own.
    void write_to_clipboard(std::string text) { m_clipboard->write_text(std::move(text)); }
    std::optional<std::string> read_from_clipboard() { return m_clipboard->read_text(); }
    void set_clipboard(std::unique_ptr<Clipboard> clipboard) { m_clipboard = std::move(clipboard); }

    // Whether frames keep what they knew of each element with an id (`Window::rendered`): the
    // test harness queries it, the program does not, and the copies cost every frame.
    bool keeps_element_records() const { return m_element_records; }
    void set_keeps_element_records(bool keep) { m_element_records = keep; }

private:
    friend class Window;
    friend class detail::WindowInput;
    template<typename>
    friend class Context;

    struct Slot {
        std::uint32_t generation { 1 };
        bool occupied { false };
        std::unique_ptr<detail::AnyBox> state; // null while leased to an update
        std::weak_ptr<detail::EntityCore> core;
        std::type_index type { typeid(void) };
    };
    struct Effect {
        enum class Kind : std::uint8_t { Notify, Emit, Defer, NotifyGlobal };
        Kind kind;
        EntityId id;
        std::optional<std::type_index> type;
        std::shared_ptr<void const> event;
        std::function<void(App&)> deferred;
    };

    std::shared_ptr<detail::EntityCore> reserve_slot(std::type_index type);
    Slot& slot_of(EntityId id);
    void record_access(EntityId id);
    void flush_if_outermost();
    void flush_effects();
    void release_dropped();
    void run_handlers(EntityId emitter, std::optional<std::type_index> type, void const* event);
    // Runs the handlers of an event a window raises at once (a focus change, an activation),
    // or, while an entity is being updated, after that update: a handler may update the very
    // entity whose update changed the focus.
    template<typename E>
    void run_handlers_when_free(EntityId emitter, E event);
    std::uint64_t add_handler(detail::Handler handler);
    template<typename T>
    Entity<T> strong_handle(EntityId id);
    EntityId global_key(std::type_index type);
    // What a global's reads need, by the type's index: its key, and its entry in `m_globals`
    // while it has one (entries of an unordered map stay in place until erased); the entry is
    // made, and removed, only together with the slot's pointer to it.
    struct GlobalSlot {
        EntityId key;
        bool keyed { false };
        std::unique_ptr<detail::AnyBox>* box { nullptr };
    };
    template<typename G>
    GlobalSlot& global_slot();
    // Whether an interceptor stopped the key.
    bool run_keystroke_interceptors(KeyDownEvent const& event, Window& window);

    [[no_unique_address]] ThreadCheck m_thread { "gui::App" };
    bool m_animations_enabled { true };
    std::shared_ptr<Clock const> m_clock;
    std::unique_ptr<ForegroundExecutor> m_foreground;
    std::unique_ptr<BackgroundExecutor> m_background;
    std::shared_ptr<detail::AppShared> m_shared;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free_slots;
    std::deque<Effect> m_effects;
    std::unordered_set<EntityId> m_pending_notifies;
    std::unordered_map<EntityId, std::vector<std::uint64_t>> m_handlers_by_emitter;
    std::unordered_map<std::type_index, std::unique_ptr<detail::AnyBox>> m_globals;
    std::unordered_map<std::type_index, EntityId> m_global_keys;
    std::vector<GlobalSlot> m_global_slots;
    std::unique_ptr<TextSystem> m_text_system;
    std::shared_ptr<AssetSource> m_asset_source;
    std::unordered_map<std::string, std::shared_ptr<AssetData const>> m_assets;
    std::vector<std::unique_ptr<Window>> m_windows;
    std::uint64_t m_next_window { 1 };
    Platform* m_platform { nullptr };
    bool m_quitting { false };
    std::vector<std::function<void(App&)>> m_quit_callbacks;
    // The application-level action handlers by action type, oldest first (ids of handlers; one
    // whose subscription went is dropped when a dispatch meets it).
    std::unordered_map<std::type_index, std::vector<std::uint64_t>> m_app_action_handlers;
    Window* m_drawing_window { nullptr };
    Keymap m_keymap;
    ActionRegistry m_actions;
    ImageCache m_image_cache;
    std::unique_ptr<Clipboard> m_clipboard { std::make_unique<MemoryClipboard>() };
    bool m_element_records { false };
    int m_update_depth { 0 };
    int m_leased_entities { 0 };
    bool m_flushing { false };
};

// The context of the entity being built or updated.
template<typename T>
class Context {
public:
    Context(App& app, Entity<T> entity)
        : m_app(app)
        , m_entity(std::move(entity))
    {
    }

    App& app() { return m_app; }
    EntityId entity_id() const { return m_entity.id(); }
    Entity<T> const& entity() const { return m_entity; }
    WeakEntity<T> weak_entity() const { return m_entity.downgrade(); }

    void notify() { m_app.notify(m_entity.id()); }
    template<typename E>
    void emit(E event)
    {
        m_app.emit(m_entity.id(), std::move(event));
    }

    // `fn(T&, Entity<U>, Context<T>&)`, skipped once this entity or the observed one is gone.
    template<typename U, typename F>
    Subscription observe(Entity<U> const& target, F&& fn)
    {
        auto self = weak_entity();
        return m_app.observe(target, [self, fn = std::forward<F>(fn)](Entity<U> observed, App& app) mutable {
            self.update(app, [&](T& state, Context<T>& cx) { fn(state, observed, cx); });
        });
    }
    // `fn(T&, Entity<U>, E const&, Context<T>&)`, skipped once either side is gone.
    template<typename E, typename U, typename F>
    Subscription subscribe(Entity<U> const& emitter, F&& fn)
    {
        auto self = weak_entity();
        return m_app.subscribe<E>(
            emitter, [self, fn = std::forward<F>(fn)](Entity<U> source, E const& event, App& app) mutable {
                self.update(app, [&](T& state, Context<T>& cx) { fn(state, source, event, cx); });
            });
    }
    template<EmitsEvents U, typename F>
    Subscription subscribe(Entity<U> const& emitter, F&& fn)
    {
        return subscribe<typename U::Event>(emitter, std::forward<F>(fn));
    }

    // The same with the window the callback acts in (a focus to move, an element to show):
    // held by its id, and skipped once the window is closed as well.
    // `fn(T&, Entity<U>, Window&, Context<T>&)`.
    template<typename U, typename F>
    Subscription observe_in(Entity<U> const& target, Window& window, F&& fn)
    {
        auto self = weak_entity();
        return m_app.observe(target,
            [self, window_id = detail::window_id(window), fn = std::forward<F>(fn)](
                Entity<U> observed, App& app) mutable {
                if (auto* open = app.window(window_id))
                    self.update(app, [&](T& state, Context<T>& cx) { fn(state, observed, *open, cx); });
            });
    }
    // `fn(T&, Entity<U>, E const&, Window&, Context<T>&)`.
    template<typename E, typename U, typename F>
    Subscription subscribe_in(Entity<U> const& emitter, Window& window, F&& fn)
    {
        auto self = weak_entity();
        return m_app.subscribe<E>(emitter,
            [self, window_id = detail::window_id(window), fn = std::forward<F>(fn)](
                Entity<U> source, E const& event, App& app) mutable {
                if (auto* open = app.window(window_id))
                    self.update(app, [&](T& state, Context<T>& cx) { fn(state, source, event, *open, cx); });
            });
    }
    template<EmitsEvents U, typename F>
    Subscription subscribe_in(Entity<U> const& emitter, Window& window, F&& fn)
    {
        return subscribe_in<typename U::Event>(emitter, window, std::forward<F>(fn));
    }

    // `fn(T&, Context<T>&)` after the current update, when the entity still lives.
    template<typename F>
    void defer(F&& fn)
    {
        auto self = weak_entity();
        m_app.defer([self, fn = std::forward<F>(fn)](App& app) mutable { self.update(app, fn); });
    }
    // `fn(T&, Window&, Context<T>&)` after the current update, when the entity still lives and
    // the window is still open.
    template<typename F>
    void defer_in(WindowId window, F&& fn)
    {
        auto self = weak_entity();
        m_app.defer([self, window, fn = std::forward<F>(fn)](App& app) mutable {
            if (auto* open = app.window(window))
                self.update(app, [&](T& state, Context<T>& cx) { fn(state, *open, cx); });
        });
    }
    template<typename F>
    void defer_in(Window& window, F&& fn)
    {
        defer_in(detail::window_id(window), std::forward<F>(fn));
    }

    // Starts a task: `fn(WeakEntity<T>, App&)` returns a Task. The task reaches the entity only
    // through the weak handle.
    template<typename F>
    auto spawn(F&& fn)
    {
        return m_app.foreground().spawn(std::forward<F>(fn)(weak_entity(), m_app));
    }

    template<typename U, EntityBuilder<U> F>
    Entity<U> new_entity(F&& build)
    {
        return m_app.new_entity<U>(std::forward<F>(build));
    }

private:
    App& m_app;
    Entity<T> m_entity;
};

// --- implementation ---

template<typename T>
T const& Entity<T>::read(App& app) const
{
    return app.read(*this);
}

template<typename T>
T const& Entity<T>::read_untracked(App& app) const
{
    return app.read_untracked(*this);
}

template<typename T>
template<typename F>
decltype(auto) Entity<T>::update(App& app, F&& fn) const
{
    return app.update(*this, std::forward<F>(fn));
}

template<typename T>
template<typename F>
bool WeakEntity<T>::update(App& app, F&& fn) const
{
    auto entity = upgrade();
    if (!entity)
        return false;
    app.update(*entity, std::forward<F>(fn));
    return true;
}

template<typename T, EntityBuilder<T> F>
Entity<T> App::new_entity(F&& build)
{
    m_thread.check();
    Entity<T> entity(reserve_slot(typeid(T)));
    ++m_update_depth;
    ++m_leased_entities;
    {
        Context<T> cx(*this, entity);
        auto box = std::make_unique<detail::TypedBox<T>>(std::forward<F>(build)(cx));
        slot_of(entity.id()).state = std::move(box);
    }
    --m_leased_entities;
    --m_update_depth;
    flush_if_outermost();
    return entity;
}

template<typename T>
T const& App::read(Entity<T> const& entity)
{
    auto const& value = read_untracked(entity);
    record_access(entity.id());
    return value;
}

template<typename T>
T const& App::read_untracked(Entity<T> const& entity)
{
    m_thread.check();
    auto& slot = slot_of(entity.id());
    if (!slot.state)
        detail::fatal("gui: an entity was read while it is being updated");
    return static_cast<detail::TypedBox<T>&>(*slot.state).value;
}

template<typename T, typename F>
decltype(auto) App::update(Entity<T> const& entity, F&& fn)
{
    m_thread.check();
    auto const id = entity.id();
    auto leased = std::move(slot_of(id).state);
    if (!leased)
        detail::fatal("gui: an entity was updated while it is already being updated");
    record_access(id);
    ++m_update_depth;
    ++m_leased_entities;
    // Returns the state to its slot and flushes, also when `fn` returns a value.
    struct Restore {
        App& app;
        EntityId id;
        std::unique_ptr<detail::AnyBox>& box;
        ~Restore()
        {
            app.slot_of(id).state = std::move(box);
            --app.m_leased_entities;
            --app.m_update_depth;
            app.flush_if_outermost();
        }
    } restore { *this, id, leased };
    Context<T> cx(*this, entity);
    return std::forward<F>(fn)(static_cast<detail::TypedBox<T>&>(*leased).value, cx);
}

template<typename E>
void App::emit(EntityId emitter, E event)
{
    m_thread.check();
    Effect effect { Effect::Kind::Emit, emitter, std::type_index(typeid(E)),
        std::make_shared<E const>(std::move(event)), {} };
    m_effects.push_back(std::move(effect));
    flush_if_outermost();
}

template<typename E>
void App::run_handlers_when_free(EntityId emitter, E event)
{
    if (is_updating()) {
        emit(emitter, std::move(event));
        return;
    }
    ++m_update_depth;
    run_handlers(emitter, std::type_index(typeid(E)), &event);
    --m_update_depth;
    flush_if_outermost();
}

template<typename T>
Entity<T> App::strong_handle(EntityId id)
{
    auto& slot = slot_of(id);
    return Entity<T>(slot.core.lock());
}

template<typename U, typename F>
Subscription App::observe(Entity<U> const& target, F&& fn)
{
    m_thread.check();
    auto weak = target.downgrade();
    detail::Handler handler { target.id(), std::nullopt,
        [weak, fn = std::forward<F>(fn)](App& app, void const*) mutable {
            if (auto observed = weak.upgrade())
                fn(*observed, app);
        } };
    return Subscription(m_shared, add_handler(std::move(handler)));
}

template<typename E, typename U, typename F>
Subscription App::subscribe(Entity<U> const& emitter, F&& fn)
{
    m_thread.check();
    auto weak = emitter.downgrade();
    detail::Handler handler { emitter.id(), std::type_index(typeid(E)),
        [weak, fn = std::forward<F>(fn)](App& app, void const* event) mutable {
            if (auto source = weak.upgrade())
                fn(*source, *static_cast<E const*>(event), app);
        } };
    return Subscription(m_shared, add_handler(std::move(handler)));
}

template<typename G>
void App::set_global(G value)
{
    m_thread.check();
    auto& entry = m_globals[typeid(G)];
    entry = std::make_unique<detail::TypedBox<G>>(std::move(value));
    global_slot<G>().box = &entry;
    m_effects.push_back({ Effect::Kind::NotifyGlobal, global_key(typeid(G)), std::nullopt, {}, {} });
    flush_if_outermost();
}

template<typename G>
bool App::has_global() const
{
    m_thread.check();
    auto it = m_globals.find(typeid(G));
    return it != m_globals.end() && it->second;
}

template<typename G>
App::GlobalSlot& App::global_slot()
{
    auto const index = detail::global_type_index<G>();
    if (index >= m_global_slots.size())
        m_global_slots.resize(index + 1);
    auto& slot = m_global_slots[index];
    if (!slot.keyed) {
        slot.key = global_key(typeid(G));
        slot.keyed = true;
    }
    return slot;
}

template<typename G>
G* App::try_global()
{
    m_thread.check();
    auto& slot = global_slot<G>();
    // A frame that reads a global is drawn again when the global changes.
    record_access(slot.key);
    // Every entry of `m_globals` is made through its slot, so a slot without one has no global.
    if (!slot.box || !*slot.box)
        return nullptr;
    return &static_cast<detail::TypedBox<G>&>(**slot.box).value;
}

template<typename G>
G& App::global()
{
    auto* value = try_global<G>();
    if (!value)
        detail::fatal("gui: a global was read that is not set");
    return *value;
}

template<typename G, typename F>
bool App::update_global(F&& fn)
{
    m_thread.check();
    auto it = m_globals.find(typeid(G));
    if (it == m_globals.end() || !it->second)
        return false;
    auto taken = std::move(it->second);
    ++m_update_depth;
    std::forward<F>(fn)(static_cast<detail::TypedBox<G>&>(*taken).value, *this);
    auto& slot = m_globals[typeid(G)];
    if (!slot)
        slot = std::move(taken);
    global_slot<G>().box = &slot;
    m_effects.push_back({ Effect::Kind::NotifyGlobal, global_key(typeid(G)), std::nullopt, {}, {} });
    --m_update_depth;
    flush_if_outermost();
    return true;
}

template<typename G>
void App::remove_global()
{
    m_thread.check();
    global_slot<G>().box = nullptr;
    m_globals.erase(typeid(G));
}

template<typename G, typename F>
Subscription App::observe_global(F&& fn)
{
    m_thread.check();
    detail::Handler handler { global_key(typeid(G)), std::nullopt,
        [fn = std::forward<F>(fn)](App& app, void const*) mutable { fn(app); } };
    return Subscription(m_shared, add_handler(std::move(handler)));
}

template<typename F>
auto App::spawn(F&& fn)
{
    m_thread.check();
    return m_foreground->spawn(std::forward<F>(fn)(*this));
}

} // namespace gui
