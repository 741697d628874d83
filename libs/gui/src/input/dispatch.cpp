// Key dispatch of a window: the dispatch tree painted by its frames, focus, and the path a key
// and an action take along it.
#include <gui/window.h>

#include "frame.h"
#include "window_input.h"

#include <algorithm>

namespace gui {

namespace {

// The listeners of one kind and phase along the path (root first for capture, the target
// first for bubble), copied: one may draw the window, which replaces the frame.
template<typename Listener>
std::vector<std::shared_ptr<Listener const>> listeners_along(std::vector<detail::DispatchNode> const& nodes,
    std::span<std::size_t const> path, DispatchPhase phase,
    std::vector<std::pair<DispatchPhase, std::shared_ptr<Listener const>>> detail::DispatchNode::*member)
{
    std::vector<std::shared_ptr<Listener const>> found;
    auto add = [&](std::size_t node) {
        for (auto const& [listener_phase, listener] : nodes[node].*member) {
            if (listener_phase == phase)
                found.push_back(listener);
        }
    };
    if (phase == DispatchPhase::Capture)
        std::for_each(path.begin(), path.end(), add);
    else
        std::for_each(path.rbegin(), path.rend(), add);
    return found;
}

bool keystroke_is_tab(Keystroke const& keystroke)
{
    auto const& modifiers = keystroke.modifiers;
    return keystroke.key == "tab" && !modifiers.control && !modifiers.alt && !modifiers.platform && !modifiers.function;
}

// Whether a listener of the action type lies along the path: what an action raised inside an
// entity's update answers, since it goes along the path only after that update.
bool listened_along(
    std::vector<detail::DispatchNode> const& nodes, std::span<std::size_t const> path, std::type_index type)
{
    return std::any_of(path.begin(), path.end(), [&](std::size_t node) {
        auto const& listeners = nodes[node].action_listeners;
        return std::any_of(listeners.begin(), listeners.end(), [&](auto const& entry) { return entry.type == type; });
    });
}

// The frame's own handle of one of its input handlers, to hold it while it runs.
std::shared_ptr<InputHandler> find_input_handler(detail::Frame const& frame, InputHandler const* handler)
{
    for (auto const& [focus, candidate] : frame.input_handlers) {
        if (candidate.get() == handler)
            return candidate;
    }
    return nullptr;
}

} // namespace

void Window::push_dispatch_node()
{
    auto& nodes = m_next_frame->dispatch;
    auto& stack = m_context->dispatch_nodes;
    auto const& deferred = m_context->deferred_depths;
    m_next_frame->add_dispatch_node(stack.back()).deferred_root = !deferred.empty() && stack.size() == deferred.back();
    stack.push_back(nodes.size() - 1);
}

void Window::pop_dispatch_node()
{
    m_context->dispatch_nodes.pop_back();
}

void Window::set_key_context(KeyContext context)
{
    m_thread.check();
    m_next_frame->dispatch[m_context->dispatch_nodes.back()].context = std::move(context);
}

void Window::track_focus(FocusHandle const& handle)
{
    m_thread.check();
    auto& node = m_next_frame->dispatch[m_context->dispatch_nodes.back()];
    node.focus = handle.id();
    if (m_focused == handle.id()) {
        auto& prefixes = m_next_frame->focused_prefixes;
        prefixes.clear();
        std::size_t hash = detail::path_hash_start;
        prefixes.push_back(hash);
        for (auto const& part : global_id().path)
            prefixes.push_back(hash = detail::path_hash_add(hash, part));
    }
    if (handle.tab_stop())
        node.tab_index = handle.tab_index();
    else
        node.tab_index.reset();
}

void detail::WindowInput::record_focus_bounds(Window& window, Bounds bounds)
{
    window.m_next_frame->dispatch[window.m_context->dispatch_nodes.back()].bounds = bounds;
}

void detail::WindowInput::record_reveal_anchor(Window& window, RevealAnchor const& anchor, Bounds bounds)
{
    auto& node = window.m_next_frame->dispatch[window.m_context->dispatch_nodes.back()];
    node.reveal_anchor = anchor.id();
    node.bounds = bounds;
}

void detail::WindowInput::record_scroller(Window& window, ScrollHandle const& handle, Bounds viewport)
{
    window.m_next_frame->dispatch[window.m_context->dispatch_nodes.back()].scroller
        = DispatchNode::Scroller { handle, viewport };
}

void Window::on_key_down(DispatchPhase phase, std::shared_ptr<KeyListener const> listener)
{
    m_thread.check();
    m_next_frame->dispatch[m_context->dispatch_nodes.back()].key_listeners.emplace_back(phase, std::move(listener));
}

void Window::on_key_up(DispatchPhase phase, std::shared_ptr<KeyUpListener const> listener)
{
    m_thread.check();
    m_next_frame->dispatch[m_context->dispatch_nodes.back()].key_up_listeners.emplace_back(phase, std::move(listener));
}

bool Window::dispatch_key_up(KeyUpEvent const& event)
{
    m_thread.check();
    return m_input->dispatch_key_up(event);
}

bool detail::WindowInput::dispatch_key_up(KeyUpEvent const& event)
{
    auto const path = m_window.focus_path();
    auto const& nodes = last_frame().dispatch;
    auto listeners = listeners_along(nodes, path, DispatchPhase::Capture, &detail::DispatchNode::key_up_listeners);
    auto const bubble = listeners_along(nodes, path, DispatchPhase::Bubble, &detail::DispatchNode::key_up_listeners);
    listeners.insert(listeners.end(), bubble.begin(), bubble.end());
    app().begin_batch();
    detail::OnScopeExit end { [this] { app().end_batch(); } };
    m_propagation_stopped = false;
    for (auto const& listener : listeners) {
        (*listener)(event, m_window, app());
        if (m_propagation_stopped) {
            m_keyboard_click.reset();
            return true;
        }
    }
    return finish_keyboard_click(event);
}

void Window::on_action(std::type_index action, DispatchPhase phase, std::shared_ptr<ActionListener const> listener)
{
    m_thread.check();
    m_next_frame->dispatch[m_context->dispatch_nodes.back()].action_listeners.push_back(
        { action, phase, std::move(listener) });
}

void Window::on_keyboard_click(std::shared_ptr<ClickListener const> listener, Bounds bounds)
{
    m_thread.check();
    auto& node = m_next_frame->dispatch[m_context->dispatch_nodes.back()];
    node.click_listeners.push_back(std::move(listener));
    node.bounds = bounds;
}

namespace {

// The keys under which focus, blur and activation listeners are kept with the App's handlers.
struct FocusListeners { };
struct ActivationObservers { };

// The window is named by its identity cell, which a listener's weak pointer keeps from being
// reused by a later window.
struct FocusChange {
    Window* const* window;
    std::optional<FocusId> blurred;
    std::optional<FocusId> focused;
};

} // namespace

void Window::handle_input(FocusHandle const& handle, std::shared_ptr<InputHandler> handler)
{
    m_thread.check();
    m_next_frame->input_handlers.emplace_back(handle.id(), std::move(handler));
}

InputHandler* Window::focused_input_handler() const
{
    if (!m_focused)
        return nullptr;
    for (auto const& [focus, handler] : m_rendered_frame->input_handlers) {
        if (focus == m_focused)
            return handler.get();
    }
    return nullptr;
}

bool Window::dispatch_text(std::string_view text, std::optional<Utf16Range> range)
{
    m_thread.check();
    auto* handler = focused_input_handler();
    if (!handler || (text.empty() && !range) || !handler->accepts_text_input(*this, m_app))
        return false;
    // Held: the handler may draw the window, which replaces the frame that owns it.
    auto const keep = find_input_handler(*m_rendered_frame, handler);
    m_app.begin_batch();
    handler->replace_text_in_range(range, text, *this, m_app);
    m_app.end_batch();
    return true;
}

bool Window::dispatch_composition(std::string_view text, std::optional<Utf16Range> selected)
{
    m_thread.check();
    auto* handler = focused_input_handler();
    if (!handler)
        return false;
    auto const keep = find_input_handler(*m_rendered_frame, handler);
    m_app.begin_batch();
    if (text.empty()) {
        if (handler->marked_text_range(*this, m_app))
            handler->replace_text_in_range(std::nullopt, "", *this, m_app);
    } else {
        handler->replace_and_mark_text_in_range(std::nullopt, text, selected, *this, m_app);
    }
    m_app.end_batch();
    return true;
}

void Window::focus(FocusHandle const& handle)
{
    m_thread.check();
    set_focus(handle.id());
}

void Window::reveal(FocusHandle const& handle, Pixels margin)
{
    m_thread.check();
    m_reveal = Reveal { handle.id().value, margin };
    refresh();
}

void Window::reveal(RevealAnchor const& anchor, Pixels margin)
{
    m_thread.check();
    m_reveal = Reveal { anchor.id(), margin };
    refresh();
}

void Window::blur()
{
    m_thread.check();
    set_focus(std::nullopt);
}

void Window::set_focus(std::optional<FocusId> focus)
{
    if (m_focused == focus)
        return;
    FocusChange const change { m_self.get(), m_focused, focus };
    m_focused = focus;
    refresh();
    m_app.run_handlers_when_free(m_app.global_key(typeid(FocusListeners)), change);
}

Subscription Window::focus_listener(FocusHandle const& handle, std::function<void(Window&, App&)> listener, bool gained)
{
    m_thread.check();
    detail::Handler handler { m_app.global_key(typeid(FocusListeners)), typeid(FocusChange),
        [self = std::weak_ptr<Window*>(m_self), id = handle.id(), listener = std::move(listener), gained](
            App& app, void const* event) {
            auto const& change = *static_cast<FocusChange const*>(event);
            auto const window = self.lock();
            if (window && window.get() == change.window && (gained ? change.focused : change.blurred) == id)
                listener(**window, app);
        } };
    return Subscription(m_app.m_shared, m_app.add_handler(std::move(handler)));
}

Subscription Window::on_focus(FocusHandle const& handle, std::function<void(Window&, App&)> listener)
{
    return focus_listener(handle, std::move(listener), true);
}

Subscription Window::on_blur(FocusHandle const& handle, std::function<void(Window&, App&)> listener)
{
    return focus_listener(handle, std::move(listener), false);
}

void Window::set_window_active(bool active)
{
    m_thread.check();
    if (m_active == active)
        return;
    m_active = active;
    refresh();
    Window* const* self = m_self.get();
    m_app.run_handlers_when_free(m_app.global_key(typeid(ActivationObservers)), self);
}

Subscription Window::observe_window_activation(std::function<void(Window&, App&)> observer)
{
    m_thread.check();
    detail::Handler handler { m_app.global_key(typeid(ActivationObservers)), typeid(Window* const*),
        [self = std::weak_ptr<Window*>(m_self), observer = std::move(observer)](App& app, void const* event) {
            auto const window = self.lock();
            if (window && window.get() == *static_cast<Window* const* const*>(event))
                observer(**window, app);
        } };
    return Subscription(m_app.m_shared, m_app.add_handler(std::move(handler)));
}

std::vector<std::size_t> Window::focus_path() const
{
    return focus_path_to(m_focused);
}

std::vector<std::size_t> Window::focus_path_to(std::optional<FocusId> focus) const
{
    auto const& nodes = m_rendered_frame->dispatch;
    std::vector<std::size_t> path;
    if (nodes.empty())
        return path;
    // The focus's element node; without one (or when it was not painted), the outermost
    // element's that takes input, below the window's own.
    auto found = nodes.end();
    if (focus)
        found = std::find_if(
            nodes.begin(), nodes.end(), [&](detail::DispatchNode const& node) { return node.focus == focus; });
    if (found == nodes.end())
        found = std::find_if(
            nodes.begin(), nodes.end(), [](detail::DispatchNode const& node) { return node.parent == 0; });
    std::size_t const target = found == nodes.end() ? 0 : static_cast<std::size_t>(found - nodes.begin());
    for (auto node = target; node != detail::kNoDispatchParent; node = nodes[node].parent)
        path.push_back(node);
    std::reverse(path.begin(), path.end());
    return path;
}

bool Window::focus_contains(FocusId outer, FocusId inner) const
{
    auto const& nodes = m_rendered_frame->dispatch;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].focus != inner)
            continue;
        for (auto node = i; node != detail::kNoDispatchParent; node = nodes[node].parent) {
            if (nodes[node].focus == outer)
                return true;
        }
    }
    return false;
}

Subscription Window::on_focus_lost(std::function<void(Window&, App&)> listener)
{
    m_thread.check();
    detail::Handler handler { m_app.global_key(typeid(FocusListeners)), typeid(FocusChange),
        [self = std::weak_ptr<Window*>(m_self), listener = std::move(listener)](App& app, void const* event) {
            auto const& change = *static_cast<FocusChange const*>(event);
            auto const window = self.lock();
            if (window && window.get() == change.window && change.blurred && !change.focused)
                listener(**window, app);
        } };
    return Subscription(m_app.m_shared, m_app.add_handler(std::move(handler)));
}

void Window::drop_focus_not_drawn()
{
    if (!m_focused)
        return;
    auto const& nodes = m_rendered_frame->dispatch;
    if (std::none_of(nodes.begin(), nodes.end(), [&](auto const& node) { return node.focus == m_focused; }))
        set_focus(std::nullopt);
}

bool Window::focus_within(FocusId handle) const
{
    auto const& nodes = m_rendered_frame->dispatch;
    for (auto node : focus_path()) {
        if (nodes[node].focus == handle)
            return true;
    }
    return false;
}

std::vector<KeyContext> Window::context_path() const
{
    auto const& nodes = m_rendered_frame->dispatch;
    std::vector<KeyContext> contexts;
    for (auto node : focus_path()) {
        if (nodes[node].context)
            contexts.push_back(*nodes[node].context);
    }
    return contexts;
}

bool detail::WindowInput::dispatch_action_along(
    AnyAction const& action, std::span<std::size_t const> path, bool then_app)
{
    // The listeners are copied first: one may draw the window, which replaces the frame.
    struct Step {
        DispatchPhase phase;
        std::shared_ptr<ActionListener const> listener;
    };
    std::vector<Step> steps;
    auto const& nodes = last_frame().dispatch;
    for (auto node : path) {
        for (auto const& entry : nodes[node].action_listeners) {
            if (entry.phase == DispatchPhase::Capture && entry.type == action.type())
                steps.push_back({ DispatchPhase::Capture, entry.listener });
        }
    }
    for (auto node = path.rbegin(); node != path.rend(); ++node) {
        for (auto const& entry : nodes[*node].action_listeners) {
            if (entry.phase == DispatchPhase::Bubble && entry.type == action.type())
                steps.push_back({ DispatchPhase::Bubble, entry.listener });
        }
    }
    for (auto const& step : steps) {
        m_action_passed_on = false;
        (*step.listener)(action, m_window, app());
        if (!m_action_passed_on)
            return true;
    }
    // Still going after the whole path: the App's own handler, if it has one.
    return then_app && app().dispatch_app_action(action);
}

bool Window::dispatch_action_at(FocusId target, AnyAction const& action)
{
    m_thread.check();
    auto const path = focus_path_to(target);
    // Raised inside an entity's update, where a listener could update that very entity: the
    // action goes along the path after the update; whether one listens is known now.
    if (m_app.is_updating()) {
        m_app.defer([window = m_id, target, action](App& app) {
            if (auto* open = app.window(window))
                open->dispatch_action_at(target, action);
        });
        return listened_along(m_rendered_frame->dispatch, path, action.type());
    }
    m_app.begin_batch();
    bool const handled = m_input->dispatch_action_along(action, path, false);
    m_app.end_batch();
    return handled;
}

bool Window::dispatch_action(AnyAction const& action)
{
    m_thread.check();
    auto const path = focus_path();
    if (m_app.is_updating()) {
        m_app.defer([window = m_id, action](App& app) {
            if (auto* open = app.window(window))
                open->dispatch_action(action);
        });
        auto const& app_handlers = m_app.m_app_action_handlers;
        auto const listed = app_handlers.find(action.type());
        return listened_along(m_rendered_frame->dispatch, path, action.type())
            || (listed != app_handlers.end()
                && std::any_of(listed->second.begin(), listed->second.end(),
                    [&](std::uint64_t id) { return m_app.m_shared->handlers.contains(id); }));
    }
    m_app.begin_batch();
    bool const handled = m_input->dispatch_action_along(action, path);
    m_app.end_batch();
    return handled;
}

bool detail::WindowInput::dispatch_bindings(std::vector<KeystrokeDispatch> const& dispatches,
    std::span<KeyDownEvent const> keys, std::span<std::size_t const> path, bool last_is_current)
{
    bool handled = false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < dispatches.size(); ++i) {
        auto const& dispatch = dispatches[i];
        handled = std::any_of(dispatch.bindings.begin(), dispatch.bindings.end(),
            [&](KeyBinding const* binding) { return dispatch_action_along(binding->action, path); });
        // Held keys that no binding took go on as they would have unheld; the key being
        // dispatched goes on in its own dispatch.
        std::size_t const count = dispatch.keystrokes.size();
        if (!handled) {
            std::size_t const held = last_is_current && i + 1 == dispatches.size() ? count - 1 : count;
            for (std::size_t k = 0; k < held && at + k < keys.size(); ++k)
                finish_key_down(keys[at + k], path);
        }
        at += count;
    }
    return handled;
}

bool Window::dispatch_key_down(KeyDownEvent const& event)
{
    m_thread.check();
    return m_input->dispatch_key_down(event);
}

bool detail::WindowInput::dispatch_key_down(KeyDownEvent const& event)
{
    // From a key on, the focus shows as keyboard focus.
    set_focus_visible(true);
    auto const path = m_window.focus_path();
    app().begin_batch();
    detail::OnScopeExit end { [this] { app().end_batch(); } };
    m_propagation_stopped = false;
    if (app().run_keystroke_interceptors(event, m_window))
        return true;

    for (auto const& listener :
        listeners_along(last_frame().dispatch, path, DispatchPhase::Capture, &detail::DispatchNode::key_listeners)) {
        (*listener)(event, m_window, app());
        if (m_propagation_stopped)
            return true;
    }

    auto const dispatches = m_keystrokes.push(event.keystroke, app().keymap(), m_window.context_path(), m_window.now());
    // The keys the dispatches settle, in order, and those still held.
    auto keys = std::move(m_held_keys);
    m_held_keys.clear();
    keys.push_back(event);
    std::size_t settled = 0;
    for (auto const& dispatch : dispatches)
        settled += dispatch.keystrokes.size();
    settled = std::min(settled, keys.size());
    m_held_keys.assign(keys.begin() + static_cast<std::ptrdiff_t>(settled), keys.end());
    keys.resize(settled);
    if (!m_held_keys.empty()) {
        // It may begin a longer binding: the key map waits for the next keystroke.
        dispatch_bindings(dispatches, keys, path, false);
        schedule_keystroke_expiry();
        return true;
    }
    if (dispatch_bindings(dispatches, keys, path, true))
        return true;
    return finish_key_down(event, path);
}

bool detail::WindowInput::finish_key_down(KeyDownEvent const& event, std::span<std::size_t const> path)
{
    m_propagation_stopped = false;
    for (auto const& listener :
        listeners_along(last_frame().dispatch, path, DispatchPhase::Bubble, &detail::DispatchNode::key_listeners)) {
        (*listener)(event, m_window, app());
        if (m_propagation_stopped)
            return true;
    }

    // Text the key types goes to the focused element's text input.
    if (!event.text.empty() && m_window.dispatch_text(event.text))
        return true;

    // Tab and Shift+Tab move the focus along the tab stops.
    auto const& keystroke = event.keystroke;
    if (keystroke_is_tab(keystroke)) {
        focus_next_tab_stop(keystroke.modifiers.shift ? -1 : 1);
        return true;
    }

    // Enter or Space alone on a focused element that takes clicks is one click, when the key
    // is released; held down, it repeats nothing.
    if (m_window.m_focused && (keystroke.key == "enter" || keystroke.key == "space") && keystroke.modifiers.none()
        && !path.empty()) {
        auto const& focused = last_frame().dispatch[path.back()];
        if (focused.focus == m_window.m_focused && !focused.click_listeners.empty()) {
            if (!event.is_held)
                m_keyboard_click = KeyboardClick { keystroke.key, *m_window.m_focused };
            return true;
        }
    }
    return false;
}

bool detail::WindowInput::finish_keyboard_click(KeyUpEvent const& event)
{
    // Another key's release leaves the click waiting for its own.
    if (!m_keyboard_click || m_keyboard_click->key != event.keystroke.key)
        return false;
    auto const click = std::exchange(m_keyboard_click, std::nullopt);
    if (m_window.m_focused != click->focus)
        return false;
    auto const path = m_window.focus_path();
    if (path.empty())
        return false;
    auto const& focused = last_frame().dispatch[path.back()];
    if (focused.focus != m_window.m_focused)
        return false;
    // Copied: a listener may draw the window, which replaces the frame.
    auto const listeners = focused.click_listeners;
    // Both events sit at the middle of the element.
    auto const middle = focused.bounds.center();
    ClickEvent clicked;
    clicked.keyboard = true;
    clicked.down.position = middle;
    clicked.down.click_count = 1;
    clicked.up.position = middle;
    clicked.up.click_count = 1;
    m_propagation_stopped = false;
    for (auto const& listener : listeners) {
        (*listener)(clicked, m_window, app());
        if (m_propagation_stopped)
            break;
    }
    return true;
}

void Window::focus_next()
{
    m_input->focus_next_tab_stop(1);
}

void Window::focus_previous()
{
    m_input->focus_next_tab_stop(-1);
}

void Window::stop_propagation()
{
    m_input->stop_propagation();
}

void Window::propagate()
{
    m_input->propagate();
}

namespace {

// The tab stop after (1) or before (-1) the focused node along the stops of a frame (by tab index,
// equal ones in tree order), and whether the step wrapped round the ends; none without stops.
struct TabStep {
    std::size_t node { 0 };
    bool wrapped { false };
};
std::optional<TabStep> next_tab_stop(
    std::span<detail::DispatchNode const> nodes, std::optional<FocusId> focused, int direction)
{
    std::vector<std::size_t> stops;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].focus && nodes[i].tab_index)
            stops.push_back(i);
    }
    if (stops.empty())
        return std::nullopt;
    std::stable_sort(stops.begin(), stops.end(),
        [&](std::size_t a, std::size_t b) { return *nodes[a].tab_index < *nodes[b].tab_index; });
    auto const current = std::find_if(
        stops.begin(), stops.end(), [&](std::size_t node) { return focused && nodes[node].focus == focused; });
    auto const count = static_cast<std::ptrdiff_t>(stops.size());
    if (current == stops.end())
        return TabStep { stops[direction > 0 ? 0 : stops.size() - 1], false };
    auto const onward = (current - stops.begin()) + direction;
    return TabStep { stops[static_cast<std::size_t>((onward + count) % count)], onward < 0 || onward >= count };
}

std::optional<std::size_t> focused_node(std::span<detail::DispatchNode const> nodes, std::optional<FocusId> focused)
{
    if (!focused)
        return std::nullopt;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].focus == focused)
            return i;
    }
    return std::nullopt;
}

// The innermost element above the node that scrolls its content; none above deferred content,
// which paints outside them.
std::optional<std::size_t> scroller_of(std::span<detail::DispatchNode const> nodes, std::size_t node)
{
    for (auto i = node; !nodes[i].deferred_root && nodes[i].parent != detail::kNoDispatchParent;) {
        i = nodes[i].parent;
        if (nodes[i].scroller)
            return i;
    }
    return std::nullopt;
}

bool lies_in(std::span<detail::DispatchNode const> nodes, std::size_t node, std::size_t ancestor)
{
    for (auto i = nodes[node].parent; i != detail::kNoDispatchParent; i = nodes[i].parent) {
        if (i == ancestor)
            return true;
    }
    return false;
}

// How far a span from `start` to `end` moves to lie inside the view from `view_start` to
// `view_end`; a span larger than the view shows its start.
Pixels move_into_view(Pixels start, Pixels end, Pixels view_start, Pixels view_end)
{
    if (start < view_start || end - start > view_end - view_start)
        return view_start - start;
    if (end > view_end)
        return view_end - end;
    return 0;
}

// Scrolls `target`, the bounds of the node's element, into view as little as it takes in each
// scrolled element that holds the node, the innermost first; whether one moved.
bool scroll_into_view(std::span<detail::DispatchNode const> nodes, std::size_t node, Bounds target)
{
    if (target.size.width <= 0 && target.size.height <= 0)
        return false;
    bool moved = false;
    for (auto i = scroller_of(nodes, node); i; i = scroller_of(nodes, *i)) {
        auto [handle, view] = *nodes[*i].scroller;
        auto const before = handle.offset();
        handle.set_offset(before
            + Point<Pixels> { move_into_view(target.left(), target.right(), view.left(), view.right()),
                move_into_view(target.top(), target.bottom(), view.top(), view.bottom()) });
        moved = moved || handle.offset() != before;
        target.origin = target.origin + (handle.offset() - before);
    }
    return moved;
}

} // namespace

void detail::WindowInput::focus_next_tab_stop(int direction)
{
    auto step = next_tab_stop(last_frame().dispatch, m_window.m_focused, direction);
    // A frame leaves out what lies beyond a scrolled element's viewport, stops too: while the
    // focus sits in one that can scroll on and the next stop lies outside it, it scrolls a
    // viewport on and the window draws again, until a stop of its own comes into the frame.
    std::optional<ScrollHandle> stepped;
    Point<Pixels> start;
    while (step) {
        auto const nodes = std::span(last_frame().dispatch);
        auto const current = focused_node(nodes, m_window.m_focused);
        auto const scroller = current ? scroller_of(nodes, *current) : std::nullopt;
        if (!scroller || (!step->wrapped && lies_in(nodes, step->node, *scroller)))
            break;
        auto handle = nodes[*scroller].scroller->handle;
        auto const before = handle.offset();
        if (!stepped) {
            stepped = handle;
            start = before;
        }
        handle.set_offset(
            { before.x, before.y - static_cast<float>(direction) * std::max(1.0f, handle.viewport_size().height) });
        auto const frames = m_window.frame_count();
        if (handle.offset() == before)
            break;
        m_window.draw();
        if (m_window.frame_count() == frames)
            break;
        step = next_tab_stop(last_frame().dispatch, m_window.m_focused, direction);
    }
    if (!step)
        return;
    auto const nodes = std::span(last_frame().dispatch);
    auto target = nodes[step->node].bounds;
    if (stepped) {
        // Back where the steps began, a stop they found in the scrolled element comes into view
        // by as little as it takes; the focus leaving it leaves it as it was.
        auto const shift = stepped->offset() - start;
        stepped->set_offset(start);
        auto const current = focused_node(nodes, m_window.m_focused);
        auto const scroller = current ? scroller_of(nodes, *current) : std::nullopt;
        if (scroller && lies_in(nodes, step->node, *scroller))
            target.origin = target.origin - shift;
    }
    scroll_into_view(nodes, step->node, target);
    m_window.set_focus(*nodes[step->node].focus);
}

bool detail::WindowInput::reveal(std::uint64_t id, Pixels margin)
{
    auto const nodes = std::span(last_frame().dispatch);
    auto const found = std::find_if(nodes.begin(), nodes.end(), [&](detail::DispatchNode const& node) {
        return node.reveal_anchor == id || (node.focus && node.focus->value == id);
    });
    if (found == nodes.end())
        return false;
    auto const node = static_cast<std::size_t>(found - nodes.begin());
    auto const& bounds = found->bounds;
    return scroll_into_view(nodes, node,
        { { bounds.left() - margin, bounds.top() - margin },
            { bounds.size.width + 2 * margin, bounds.size.height + 2 * margin } });
}

void detail::WindowInput::schedule_keystroke_expiry()
{
    auto const deadline = m_keystrokes.deadline();
    if (!deadline || m_keystroke_timer_pending)
        return;
    m_keystroke_timer_pending = true;
    std::weak_ptr<Window*> self = m_window.m_self;
    app().foreground().schedule_at(*deadline, [self] {
        if (auto window = self.lock())
            (*window)->m_input->expire_keystrokes();
    });
}

void detail::WindowInput::expire_keystrokes()
{
    m_keystroke_timer_pending = false;
    auto const dispatches = m_keystrokes.expire(app().keymap(), m_window.context_path(), m_window.now());
    if (dispatches.empty()) {
        // Still pending: a later keystroke moved the deadline on.
        schedule_keystroke_expiry();
        return;
    }
    auto const path = m_window.focus_path();
    auto const keys = std::move(m_held_keys);
    m_held_keys.clear();
    app().begin_batch();
    dispatch_bindings(dispatches, keys, path, false);
    app().end_batch();
}

} // namespace gui
