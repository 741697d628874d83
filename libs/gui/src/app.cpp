// Entity storage, effect flushing, globals and windows of the App.
#include <gui/app.h>

#include <gui/platform.h>
#include <gui/window.h>

#include "input/window_input.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace gui {

namespace detail {

void fatal(char const* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

} // namespace detail

App::App()
    : App(std::make_shared<SystemClock>())
{
}

App::App(std::shared_ptr<Clock const> clock)
    : m_clock(std::move(clock))
    , m_foreground(std::make_unique<ForegroundExecutor>(*m_clock))
    , m_background(std::make_unique<BackgroundExecutor>())
    , m_shared(std::make_shared<detail::AppShared>())
    , m_text_system(std::make_unique<TextSystem>())
{
}

App::~App()
{
    // Windows, globals and entities go while the executor still stands: a task an entity keeps
    // ends with it and cancels its timer in the executor. The background work is joined next,
    // then the executor frees the tasks left (their frames may hold entity handles, which only
    // mark their entity dropped in the shared record, which goes last).
    m_windows.clear();
    m_shared->handlers.clear();
    m_globals.clear();
    m_global_slots.clear();
    for (auto& slot : m_slots)
        slot.state.reset();
    m_background.reset();
    m_foreground.reset();
    m_shared.reset();
}

std::shared_ptr<detail::EntityCore> App::reserve_slot(std::type_index type)
{
    std::uint32_t index;
    if (!m_free_slots.empty()) {
        index = m_free_slots.back();
        m_free_slots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    auto& slot = m_slots[index];
    slot.occupied = true;
    slot.type = type;
    auto core = std::make_shared<detail::EntityCore>(EntityId::from_halves(index, slot.generation), m_shared);
    slot.core = core;
    return core;
}

App::Slot& App::slot_of(EntityId id)
{
    if (id.lower() >= m_slots.size())
        detail::fatal("gui: an entity id that was never handed out");
    auto& slot = m_slots[id.lower()];
    if (!slot.occupied || slot.generation != id.upper())
        detail::fatal("gui: an entity was used after it was released");
    return slot;
}

std::size_t App::entity_count() const
{
    m_thread.check();
    return static_cast<std::size_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](Slot const& slot) { return slot.occupied; }));
}

void App::record_access(EntityId id)
{
    if (m_drawing_window)
        m_drawing_window->record_access(id);
}

void App::notify(EntityId id)
{
    m_thread.check();
    if (m_pending_notifies.insert(id).second)
        m_effects.push_back({ Effect::Kind::Notify, id, std::nullopt, {}, {} });
    flush_if_outermost();
}

void App::defer(std::function<void(App&)> fn)
{
    m_thread.check();
    m_effects.push_back({ Effect::Kind::Defer, EntityId {}, std::nullopt, {}, std::move(fn) });
    flush_if_outermost();
}

void App::end_batch()
{
    m_thread.check();
    --m_update_depth;
    flush_if_outermost();
}

void App::flush_if_outermost()
{
    if (m_update_depth == 0)
        flush_effects();
}

namespace {

// The key under which keystroke interceptors are kept with the other handlers.
struct KeystrokeInterceptors { };

struct InterceptedKey {
    KeyDownEvent const* event;
    Window* window;
};

} // namespace

void App::bind_keys(std::vector<KeyBinding> bindings)
{
    m_thread.check();
    m_keymap.add_bindings(std::move(bindings));
}

Subscription App::intercept_keystrokes(KeyListener interceptor)
{
    m_thread.check();
    detail::Handler handler { global_key(typeid(KeystrokeInterceptors)), typeid(InterceptedKey),
        [interceptor = std::move(interceptor)](App& app, void const* event) {
            auto const& key = *static_cast<InterceptedKey const*>(event);
            interceptor(*key.event, *key.window, app);
        } };
    return Subscription(m_shared, add_handler(std::move(handler)));
}

namespace {
struct AppActionHandlers { };
} // namespace

Subscription App::on_any_action(std::type_index type, std::function<void(AnyAction const&, App&)> handler)
{
    m_thread.check();
    detail::Handler entry { global_key(typeid(AppActionHandlers)), type,
        [handler = std::move(handler)](
            App& app, void const* action) { handler(*static_cast<AnyAction const*>(action), app); } };
    auto const id = add_handler(std::move(entry));
    m_app_action_handlers[type].push_back(id);
    return Subscription(m_shared, id);
}

bool App::dispatch_app_action(AnyAction const& action)
{
    m_thread.check();
    auto listed = m_app_action_handlers.find(action.type());
    if (listed == m_app_action_handlers.end())
        return false;
    auto& ids = listed->second;
    // Those whose subscription went are dropped; the newest one left takes it.
    std::erase_if(ids, [&](std::uint64_t id) { return !m_shared->handlers.contains(id); });
    if (!ids.empty()) {
        auto handler = m_shared->handlers.find(ids.back());
        // Copied: the handler may drop its own subscription or add others.
        auto call = handler->second.call;
        // Dispatched from inside an entity's update: the handler may update that entity, so it
        // runs after the update.
        if (is_updating()) {
            defer([call = std::move(call), action](App& app) { call(app, &action); });
            return true;
        }
        begin_batch();
        call(*this, &action);
        end_batch();
        return true;
    }
    return false;
}

bool App::run_keystroke_interceptors(KeyDownEvent const& event, Window& window)
{
    auto it = m_handlers_by_emitter.find(global_key(typeid(KeystrokeInterceptors)));
    if (it == m_handlers_by_emitter.end())
        return false;
    // Newest first; one may drop itself or others (a menu that closes): each is looked up
    // before it is called.
    auto const ids = it->second;
    InterceptedKey const key { &event, &window };
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        auto handler = m_shared->handlers.find(*id);
        if (handler == m_shared->handlers.end())
            continue;
        auto call = handler->second.call;
        call(*this, &key);
        if (window.m_input->propagation_stopped())
            return true;
    }
    return false;
}

void App::set_animations_enabled(bool enabled)
{
    m_thread.check();
    if (enabled == m_animations_enabled)
        return;
    m_animations_enabled = enabled;
    for (auto* window : windows())
        window->refresh();
}

Subscription App::observe_release(EntityId id, std::function<void(App&)> fn)
{
    m_thread.check();
    detail::Handler handler { id, std::type_index(typeid(detail::Released)),
        [fn = std::move(fn)](App& app, void const*) { fn(app); } };
    return Subscription(m_shared, add_handler(std::move(handler)));
}

std::uint64_t App::add_handler(detail::Handler handler)
{
    auto const id = m_shared->next_handler++;
    m_handlers_by_emitter[handler.emitter].push_back(id);
    m_shared->handlers.emplace(id, std::move(handler));
    return id;
}

void App::run_handlers(EntityId emitter, std::optional<std::type_index> type, void const* event)
{
    auto it = m_handlers_by_emitter.find(emitter);
    if (it == m_handlers_by_emitter.end())
        return;
    // A handler may add or drop handlers: walk a copy and look each one up before calling it.
    auto ids = it->second;
    std::vector<std::uint64_t> live;
    live.reserve(ids.size());
    for (auto id : ids) {
        auto handler = m_shared->handlers.find(id);
        if (handler == m_shared->handlers.end())
            continue;
        live.push_back(id);
        if (handler->second.event_type != type)
            continue;
        auto call = handler->second.call;
        call(*this, event);
    }
    // Forget the ids of dropped handlers, keeping any added while the handlers ran.
    auto& current = m_handlers_by_emitter[emitter];
    std::erase_if(current, [&](std::uint64_t id) { return !m_shared->handlers.contains(id); });
    if (current.empty())
        m_handlers_by_emitter.erase(emitter);
}

void App::release_dropped()
{
    while (!m_shared->dropped.empty()) {
        auto dropped = std::move(m_shared->dropped);
        m_shared->dropped.clear();
        for (auto id : dropped) {
            if (id.lower() >= m_slots.size())
                continue;
            auto& slot = m_slots[id.lower()];
            if (!slot.occupied || slot.generation != id.upper() || !slot.core.expired())
                continue;
            // Destroying the state may drop further handles; they join the next round.
            auto state = std::move(slot.state);
            slot.occupied = false;
            ++slot.generation;
            m_free_slots.push_back(id.lower());
            m_pending_notifies.erase(id);
            // Release observers are taken out before the state goes, since a subscription kept in
            // the state ends with it.
            std::vector<std::function<void(App&, void const*)>> on_release;
            if (auto handlers = m_handlers_by_emitter.find(id); handlers != m_handlers_by_emitter.end()) {
                for (auto handler : handlers->second) {
                    auto found = m_shared->handlers.find(handler);
                    if (found != m_shared->handlers.end() && found->second.event_type == typeid(detail::Released))
                        on_release.push_back(std::move(found->second.call));
                    m_shared->handlers.erase(handler);
                }
                m_handlers_by_emitter.erase(handlers);
            }
            state.reset();
            for (auto& call : on_release)
                call(*this, nullptr);
        }
    }
}

void App::flush_effects()
{
    if (m_flushing || !m_shared)
        return;
    m_flushing = true;
    for (;;) {
        if (m_effects.empty()) {
            release_dropped();
            if (m_effects.empty())
                break;
        }
        auto effect = std::move(m_effects.front());
        m_effects.pop_front();
        switch (effect.kind) {
        case Effect::Kind::Notify:
            m_pending_notifies.erase(effect.id);
            for (auto& window : m_windows) {
                window->invalidate(effect.id);
            }
            run_handlers(effect.id, std::nullopt, nullptr);
            break;
        case Effect::Kind::Emit: run_handlers(effect.id, effect.type, effect.event.get()); break;
        case Effect::Kind::Defer: effect.deferred(*this); break;
        case Effect::Kind::NotifyGlobal:
            for (auto& window : m_windows)
                window->invalidate(effect.id);
            run_handlers(effect.id, std::nullopt, nullptr);
            break;
        }
    }
    m_flushing = false;
}

std::size_t detail::new_global_type_index()
{
    static std::atomic<std::size_t> next { 0 };
    return next.fetch_add(1, std::memory_order_relaxed);
}

EntityId App::global_key(std::type_index type)
{
    // Globals are observed through the same handler lists as entities, under ids from a range
    // that entity slots never reach.
    auto it = m_global_keys.find(type);
    if (it == m_global_keys.end()) {
        auto const key = EntityId::from_halves(static_cast<std::uint32_t>(m_global_keys.size()), 0xFFFFFFFFu);
        it = m_global_keys.emplace(type, key).first;
    }
    return it->second;
}

void App::set_asset_source(std::shared_ptr<AssetSource> source)
{
    m_thread.check();
    m_asset_source = std::move(source);
    m_assets.clear();
}

std::shared_ptr<AssetData const> App::asset(std::string const& path)
{
    m_thread.check();
    if (auto found = m_assets.find(path); found != m_assets.end())
        return found->second;
    std::shared_ptr<AssetData const> data;
    if (m_asset_source) {
        if (auto bytes = m_asset_source->load(path))
            data = std::make_shared<AssetData const>(AssetData { path, std::move(*bytes) });
    }
    // Missing assets are remembered too, so a view asking every frame costs one lookup.
    m_assets.emplace(path, data);
    return data;
}

Window& App::open_window(Size<float> size)
{
    m_thread.check();
    m_windows.push_back(std::make_unique<Window>(*this, size));
    m_windows.back()->m_id = WindowId { m_next_window++ };
    return *m_windows.back();
}

Window* App::open_window(WindowOptions const& options, std::function<AnyView(Window&, App&)> const& build)
{
    m_thread.check();
    if (m_quitting)
        return nullptr;
    auto& window = open_window(options.size);
    window.set_root_view(build(window, *this));
    if (m_platform)
        m_platform->open_native_window(window, options);
    return &window;
}

Window* App::window(WindowId id) const
{
    m_thread.check();
    for (auto const& window : m_windows) {
        if (window->id() == id)
            return window.get();
    }
    return nullptr;
}

namespace {

// The key under which window-closed listeners are kept with the App's handlers.
struct WindowClosedListeners { };
struct WindowClosed {
    WindowId id;
};

} // namespace

bool App::request_close(Window& window)
{
    m_thread.check();
    if (!window.should_close())
        return false;
    close_window(window);
    return true;
}

Subscription App::on_window_closed(std::function<void(WindowId, App&)> listener)
{
    m_thread.check();
    detail::Handler handler { global_key(typeid(WindowClosedListeners)), typeid(WindowClosed),
        [listener = std::move(listener)](
            App& app, void const* event) { listener(static_cast<WindowClosed const*>(event)->id, app); } };
    return Subscription(m_shared, add_handler(std::move(handler)));
}

void App::quit()
{
    m_thread.check();
    if (!std::exchange(m_quitting, true)) {
        // A callback may register another or quit again: each is taken out before it runs.
        for (std::size_t i = 0; i < m_quit_callbacks.size(); ++i) {
            auto callback = std::move(m_quit_callbacks[i]);
            if (callback)
                callback(*this);
        }
        m_quit_callbacks.clear();
    }
    if (m_platform)
        m_platform->quit();
}

void App::on_quit(std::function<void(App&)> callback)
{
    m_thread.check();
    m_quit_callbacks.push_back(std::move(callback));
}

std::vector<Window*> App::windows() const
{
    m_thread.check();
    std::vector<Window*> windows;
    for (auto const& window : m_windows)
        windows.push_back(window.get());
    return windows;
}

void App::close_window(Window& window)
{
    m_thread.check();
    auto const id = window.id();
    // Taken out first: what its destruction sets off finds the window gone.
    auto const found
        = std::find_if(m_windows.begin(), m_windows.end(), [&](auto const& owned) { return owned.get() == &window; });
    if (found == m_windows.end())
        return;
    auto closing = std::move(*found);
    m_windows.erase(found);
    closing.reset();
    emit(global_key(typeid(WindowClosedListeners)), WindowClosed { id });
}

bool App::draw_windows()
{
    m_thread.check();
    bool drew = false;
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        if (m_windows[i]->needs_draw()) {
            m_windows[i]->draw();
            drew = true;
        }
    }
    // One frame of the shaped-line cache and the image cache for all windows drawn together.
    if (drew) {
        m_text_system->finish_frame();
        m_image_cache.end_frame();
    }
    return drew;
}

} // namespace gui
