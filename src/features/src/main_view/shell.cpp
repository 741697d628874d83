// The main view's render: the per-frame upkeep, the workspace, and the row of the AI chat slot,
// the workspace and the order-ticket slot around it.
#include <kovex/features/ai_chat/chat_panel.h>
#include <kovex/features/main_view/shell.h>

#include <kovex/app/perf/perf_element.h>
#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/app/perf/perf_thread.h>
#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/canvas_input.h>
#include <kovex/features/main_view/canvas_render.h>
#include <kovex/features/main_view/chart_maximize.h>
#include <kovex/features/main_view/dock_root.h>
#include <kovex/features/main_view/dock_split.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/order_entry_routing.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/web_page_covers.h>
#include <kovex/features/main_view/widget_factory.h>
#include <kovex/features/main_view/widget_navigation.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/window_click_watch.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <gui/animation.h>
#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Stiff, critically damped and quickly at rest.
constexpr gui::Spring slot_spring { 676.0f, 52.0f, 1.0f, 0.002f };
// Builds the main view's frame and slides the chat and the order ticket in and out beside the
// workspace. render_shell first brings the view's state up to date, then lays out the row from it.
// Each side slot has a SlotPresence: open is the end its spring moves towards, mounted says
// whether it is in the tree, and set_slot_open delays the unmounting so that the closing slide can
// be seen. The pointer listeners change the view through a weak reference and ask for a redraw
// where something changed.
constexpr float ticket_slot_width = 340;
constexpr float notification_width = 448;
constexpr float notification_margin = 16;
// A card of a title and a one-line message is 70 px high; the stack leaves 12 px between cards.
constexpr float notification_step = 82;
constexpr float notification_gap = 12;

// Turns a handler written for MainView into an element's listener. It holds the view weakly, so
// the element tree does not own the view it belongs to. Event has to be named at each use because
// it cannot be deduced from fn.
template<typename Event, typename F>
auto in_view(gui::WeakEntity<MainView> self, F fn)
{
    return [self = std::move(self), fn = std::move(fn)](Event const& event, gui::Window& window, gui::App& app) {
        self.update(app, [&](MainView& view, gui::Context<MainView>& cx) { fn(view, event, window, cx); });
    };
}

void show_sync_warning(MainView& view, gui::Window& window, gui::App& app)
{
    // The text is taken out of the view as it is read, so the warning is pushed once and not again
    // on every frame.
    auto text = std::exchange(view.sync_warning, std::nullopt);
    if (!text)
        return;
    auto notification = kit::new_notification();
    notification.title = "Not synced";
    notification.message = std::move(*text);
    kit::push_notification(window, std::move(notification), app);
}

// Counts every notification in the list, which can be more than are drawn; notification_rect_for
// applies that limit. A window without a kit root counts as having none.
std::size_t notification_count(gui::Window& window, gui::App& app)
{
    auto const root = kit::root_of(window, app);
    if (!root)
        return 0;
    return root->read(app).notification_list.read(app).notifications.size();
}

// Runs every frame but subscribes once, and tries again on the next frame while the window has no
// root. The observer redraws the main view when the list changes, and that redraw is what brings
// notification_rect up to date.
void observe_notifications(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    if (view.notification_observer)
        return;
    auto const root = kit::root_of(window, cx.app());
    if (!root)
        return;
    view.notification_observer = cx.observe(root->read(cx.app()).notification_list,
        [](MainView&, gui::Entity<kit::NotificationList>, gui::Context<MainView>& vcx) { vcx.notify(); });
}

void follow_font_scale(MainView& view)
{
    float const scale = main_view_font_scale(view);
    // The tolerance keeps rounding differences from passing for a change of scale.
    if (std::abs(scale - view.font_scale_seen) < 0.001f)
        return;
    view.font_scale_seen = scale;
    // The sizes are enforced on the left of the condition, so this happens even without stores;
    // the layout is saved only when the call reports a change and there is somewhere to save it.
    if (core::enforce_min_window_sizes(view.canvas, scale) && view.files)
        storage::save_canvas_layout(view.canvas, view.files->sync_channel(), view.files->clock());
}

// Tells upkeep whether an open link menu still has its widget on screen: a canvas widget needs
// canvas mode and a window among the current ones, any other needs dock mode and its tab shown. A
// ref that is not a canvas one must have a dock tab, since the result of dock_tab_of is
// dereferenced.
bool link_menu_widget_visible(MainView const& view, WidgetRef const& ref)
{
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
        return view.mode == core::WorkspaceMode::Canvas
            && std::any_of(view.canvas.windows.begin(), view.canvas.windows.end(),
                [&](core::CanvasWindow const& w) { return w.id == canvas->window; });
    return view.mode == core::WorkspaceMode::Dock && core::dock_tab_is_shown(view.dock, *dock_tab_of(ref));
}

// Runs before any element is built, so that the whole tree of a frame is drawn from the same
// updated state.
void upkeep(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    view.viewport_height = window.viewport_size().height;
    show_sync_warning(view, window, app);
    // A maximized chart that went is restored before the focus upkeep reads it.
    drawable_maximized_chart(view);
    run_focus_upkeep(view, window, cx);
    observe_notifications(view, window, cx);
    follow_font_scale(view);
    view.notification_rect = notification_rect_for(notification_count(window, app), window.viewport_size());
    view.open_menu_rects = kit::collect_menu_bounds(window);
    if (view.link_menu_for && !link_menu_widget_visible(view, *view.link_menu_for))
        view.link_menu_for.reset();
    sync_order_entry_link_colors(view, app);
    build_web_chart_pages(view, window, app);
}

// The sidebar follows the ticket's open flag while the ticket lives in the sidebar; a floating
// ticket never takes it.
void follow_ticket_slot(MainView& view, gui::Context<MainView>& cx)
{
    bool const floating = ticket_hosted_floating(view);
    auto& slot = view.ticket_slot_presence;
    // In this phase the slot takes the ticket's state directly. Open and mounted are set together,
    // so nothing slides and no removal is scheduled.
    if (slot.phase == 2) {
        bool const open = view.ticket_open && !floating;
        slot = SlotPresence { 0, open, open, 0 };
        return;
    }
    // A floating ticket empties the sidebar at once, without the closing slide.
    if (floating) {
        slot = SlotPresence { 0, false, false, 0 };
        return;
    }
    if (view.ticket_open != slot.open) {
        // Has to be worked out before set_slot_open, which sets mounted. A ticket reopened while
        // it is still sliding out is mounted already, so its spring turns round from where it is
        // instead of starting from closed.
        view.ticket_slot_entering = view.ticket_open && !slot.mounted;
        set_slot_open(slot, view.ticket_open, &MainView::ticket_slot_presence, cx);
    }
}

void check_chat_terms(MainView& view, gui::App& app)
{
    // No check is asked for until the chat is open. After that this runs every frame, but calls on
    // the panel only while its terms are Unknown.
    if (!view.chat_open)
        return;
    view.chat.update(app, [](ai_chat::ChatPanel& panel, gui::Context<ai_chat::ChatPanel>& pcx) {
        if (std::holds_alternative<ai_chat::terms::Unknown>(panel.terms))
            ai_chat::ensure_terms_checked(panel, pcx);
    });
}

// The slot's spring this frame; a slot that just came into the tree opens from closed.
float slot_value(SlotPresence const& slot, bool& entering, char const* id, gui::Window& window)
{
    float target = slot.open ? 1.0f : 0.0f;
    // The exchange clears the flag, so the target is 0 for one frame only. That gives the spring a
    // closed position to start from, and the requested frame then sends it towards 1.
    if (std::exchange(entering, false)) {
        target = 0.0f;
        window.request_animation_frame();
    }
    return std::clamp(gui::spring_value(window, gui::ElementId(id), target, slot_spring), 0.0f, 1.0f);
}

// A cubic ease-out that is complete at 0.7 of the way, so the content is fully visible before the
// slot has its full width. A value of 0 gives 0, 0.35 gives 1 - 0.5 * 0.5 * 0.5 = 0.875, and
// anything from 0.7 up gives 1.
float slot_opacity(float value)
{
    float const rest = 1.0f - std::min(value / 0.7f, 1.0f);
    return 1.0f - rest * rest * rest;
}

// The two chat-edge listeners: the drag's moves resize the panel, the release stores the width.
gui::AnyElement chat_edge_listeners(gui::WeakEntity<MainView> self)
{
    return window_pointer_layer([self](gui::MouseEvent const& event, gui::App& app) {
        self.update(app, [&](MainView& view, gui::Context<MainView>& cx) {
            // The listener stays in the tree for as long as the slot does, so moves and releases
            // that belong to no drag are dropped here.
            if (!view.chat_resize)
                return;
            if (auto const* move = std::get_if<gui::MouseMoveEvent>(&event)) {
                // The width comes from where the drag began and not from the last width, so moves
                // skipped for being under half a pixel do not add up to an error.
                float const width = chat_width_at(*view.chat_resize, move->position.x);
                if (std::abs(width - view.chat_width) >= 0.5f) {
                    view.chat_width = width;
                    cx.notify();
                }
            } else if (auto const* up = std::get_if<gui::MouseUpEvent>(&event);
                       up && up->button == gui::MouseButton::Left) {
                view.chat_resize.reset();
                if (view.files)
                    storage::set_ai_chat_width(view.chat_width, view.files->prefs_store());
                cx.notify();
            }
        });
    });
}

// The panel keeps its full width and is held to the right edge of a clipping box whose width
// follows the spring, so the chat slides in without being laid out anew at each width. With a chat
// width of 400 and a value of 0.5, the slot takes 200 px and shows the right half of the panel.
gui::AnyElement chat_slot(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    float const value = slot_value(view.chat_slot_presence, view.chat_slot_entering, "ai-chat-spring", window);
    auto panel = gui::div();
    panel.id("ai-chat-fade")
        .absolute()
        .top(gui::px(0))
        .bottom(gui::px(0))
        .right(gui::px(0))
        .w(gui::px(view.chat_width))
        .border_r(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .opacity(slot_opacity(value))
        .child(gui::AnyElement(gui::AnyView(view.chat)));
    // A closing panel stays in the tree until its removal, and the overlay keeps the pointer from
    // its controls during that time.
    if (!view.chat_slot_presence.open)
        panel.child(kit::blocking_overlay());
    auto slot = gui::div();
    slot.id("ai-chat-slot")
        .relative()
        .h_full()
        .flex_shrink_0()
        .w(gui::px(value * view.chat_width))
        .child(gui::div().absolute().inset(gui::px(0)).overflow_hidden().child(std::move(panel)));
    if (view.chat_slot_presence.open) {
        auto const accent = theme_color(&ThemePalette::accent, app).opacity(0.35f);
        // The handle is 6 px wide and reaches 3 px past the slot, so the edge can be grabbed from
        // both sides. It is a child of the slot and not of the clipping box, which would cut off
        // the outer half.
        auto handle = gui::div();
        handle.id("ai-chat-resize")
            .absolute()
            .top(gui::px(0))
            .bottom(gui::px(0))
            .right(gui::px(-3))
            .w(gui::px(6))
            .cursor(gui::CursorStyle::ResizeLeftRight)
            .hover(gui::styled().bg(accent))
            .on_mouse_down(gui::MouseButton::Left,
                in_view<gui::MouseDownEvent>(self,
                    [](MainView& v, gui::MouseDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                        // Keeps the pointer's position and the width at the press, the two values
                        // from which chat_width_at works out every width of the drag.
                        v.chat_resize = ChatResize { event.position.x, v.chat_width };
                        w.stop_propagation();
                        vcx.notify();
                    }));
        // Keeps the handle lit for the whole drag, as the pointer may leave its narrow hover area.
        if (view.chat_resize)
            handle.bg(accent);
        slot.child(std::move(handle));
    }
    slot.child(chat_edge_listeners(self));
    return gui::AnyElement(std::move(slot));
}

// The sidebar slot with the order ticket in it, while the ticket is docked.
std::optional<gui::AnyElement> ticket_slot(MainView& view, gui::Window& window, gui::App& app)
{
    // Mounted decides here and not open, so a closing ticket is still drawn while it slides out.
    if (!view.ticket_slot_presence.mounted)
        return std::nullopt;
    float const value
        = slot_value(view.ticket_slot_presence, view.ticket_slot_entering, "order-sidebar-spring", window);
    auto panel = kit::column_box();
    panel.size_full()
        .border_l(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .bg(theme_color(&ThemePalette::surface, app));
    if (auto content = ticket_sidebar_content(view))
        panel.child(std::move(*content));
    // The mirror image of the chat slot: the ticket is held to the left edge of its clipping box,
    // so the slot uncovers it from the left as it widens.
    auto fade = gui::div();
    fade.id("order-sidebar-fade")
        .absolute()
        .top(gui::px(0))
        .bottom(gui::px(0))
        .left(gui::px(0))
        .w(gui::px(ticket_slot_width))
        .opacity(slot_opacity(value))
        .child(std::move(panel));
    if (!view.ticket_slot_presence.open)
        fade.child(kit::blocking_overlay());
    return gui::AnyElement(
        gui::div()
            .id("order-sidebar-slot")
            .relative()
            .h_full()
            .flex_shrink_0()
            .w(gui::px(value * ticket_slot_width))
            .child(gui::div().absolute().inset(gui::px(0)).overflow_hidden().child(std::move(fade))));
}

gui::AnyElement workspace_content(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    // Before the pages draw: those under floating interface give way to their pictures.
    sync_web_page_covers(view, window, cx.app());
    // Asked for before the mode is looked at, so a maximized chart takes the place of the dock and
    // the canvas alike.
    if (auto maximized = render_maximized_chart(view, cx.app()))
        return std::move(*maximized);
    if (view.mode == core::WorkspaceMode::Dock)
        return render_dock_root(view, window, cx);
    return render_main_canvas(view, window, cx);
}

gui::AnyElement workspace(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto body = gui::div();
    body.relative().size_full().child(
        app::perf_wrap_element(app::perf_name::body, workspace_content(view, window, cx)));
    // The enter animation plays again whenever the content changes: dock, canvas, a maximized chart.
    auto const key = view.maximized_chart ? 2 : static_cast<std::uint64_t>(view.mode);
    // The key is 2 for a maximized chart and the mode's own value otherwise, so no workspace mode
    // may have the value 2, or the switch between the two would not play. The content starts 8 px
    // low and fully transparent; at an eased 0.5 it is 4 px low and half opaque.
    auto entering = gui::with_animation(std::move(body), gui::ElementId("workspace-enter", key),
        gui::Animation { std::chrono::milliseconds(200) }.with_easing(gui::ease_out_cubic),
        [](gui::Div shown, float e) { return std::move(shown).top(gui::px((1.0f - e) * 8.0f)).opacity(e); });
    return gui::AnyElement(gui::div()
                               .id("workspace-area")
                               .flex_1()
                               .min_w(gui::px(0))
                               .h_full()
                               .overflow_hidden()
                               .child(gui::AnyElement(std::move(entering))));
}

// The drag listeners of the window: a held split handle follows the pointer wherever it goes and
// is let go anywhere.
gui::AnyElement window_listeners(gui::WeakEntity<MainView> self)
{
    return window_pointer_layer([self](gui::MouseEvent const& event, gui::App& app) {
        // A move counts only while the left button is held, but the release of any button ends the
        // drag.
        if (auto const* move = std::get_if<gui::MouseMoveEvent>(&event)) {
            if (move->pressed_button == gui::MouseButton::Left)
                self.update(app,
                    [&](MainView& view, gui::Context<MainView>& cx) { resize_split_drag(view, move->position, cx); });
        } else if (std::holds_alternative<gui::MouseUpEvent>(event)) {
            self.update(app, [](MainView& view, gui::Context<MainView>& cx) { end_split_drag(view, cx); });
        }
    });
}

} // namespace

// Works out the area of the notification stack in the window's lower right corner from the count
// alone, without measuring the cards. The count is capped at the number the kit draws.
std::optional<gui::Bounds> notification_rect_for(std::size_t count, gui::Size<float> viewport)
{
    if (count == 0)
        return std::nullopt;
    float const shown = static_cast<float>(std::min<std::size_t>(count, kit::max_drawn_notifications));
    // The last card has no gap after it, so one card gives 82 - 12 = 70 px, two give 152 and three
    // give 234, up to the height of the viewport.
    float const height = std::min(shown * notification_step - notification_gap, viewport.height);
    // A viewport narrower than 464 px, the width and the margin together, would give a negative
    // position; the rectangle then starts at the left edge and keeps its full width.
    float const x = std::max(viewport.width - notification_margin - notification_width, 0.0f);
    float const y = std::max(viewport.height - kit::notification_bottom_inset - height, 0.0f);
    return gui::Bounds { { x, y }, { notification_width, height } };
}

// A drag begun at x 400 with a width of 360 gives 390 once the pointer is at 430, within the two
// limits. Past a limit the width stands still until the pointer has come back to where the limit
// was reached.
float chat_width_at(ChatResize const& resize, float pointer_x)
{
    return std::clamp(pointer_x - resize.pointer_x + resize.width, min_chat_width, max_chat_width);
}

// Opening mounts the slot at once; closing leaves it mounted and schedules its removal. The slot
// passed in must be the member that which points to, because the scheduled call finds it again
// through the view instead of keeping a reference.
void set_slot_open(SlotPresence& slot, bool open, SlotPresence MainView::*which, gui::Context<MainView>& cx)
{
    if (slot.open == open)
        return;
    slot.open = open;
    slot.phase = 1;
    // The counter marks a removal scheduled by an earlier close as out of date. After a close at
    // 5, a reopening at 6 and a close at 7, the timer of 5 does nothing and only that of 7
    // unmounts the slot.
    ++slot.counter;
    if (open) {
        slot.mounted = true;
        return;
    }
    auto& app = cx.app();
    // With animations off there is no slide to wait for, yet the removal still goes through the
    // scheduler, with a delay of zero.
    auto const delay = app.animations_enabled() ? gui::Duration(kit::presence_settle_delay) : gui::Duration(0);
    app.foreground().schedule_at(
        app.clock().now() + delay, [self = cx.weak_entity(), counter = slot.counter, which, &app] {
            self.update(app, [&](MainView& view, gui::Context<MainView>& vcx) {
                auto& current = view.*which;
                if (current.counter != counter || current.open || !current.mounted)
                    return;
                current.mounted = false;
                vcx.notify();
            });
        });
}

void toggle_ai_chat_panel(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    bool const open = !view.chat_open;
    view.chat_open = open;
    // A toggle ends a drag of the chat's edge, so later pointer moves no longer change the width.
    view.chat_resize.reset();
    if (view.files)
        storage::set_ai_chat_open(open, view.files->prefs_store());
    if (open != view.chat_slot_presence.open) {
        view.chat_slot_entering = open && !view.chat_slot_presence.mounted;
        set_slot_open(view.chat_slot_presence, open, &MainView::chat_slot_presence, cx);
    }
    auto& app = cx.app();
    if (!open) {
        // The focus is dropped only if it was inside the chat; when another element has it,
        // closing the chat leaves it there.
        if (view.chat.read(app).focus_handle.contains_focused(window))
            window.blur();
    } else {
        view.chat.update(app, [&](ai_chat::ChatPanel& panel, gui::Context<ai_chat::ChatPanel>& pcx) {
            ai_chat::focus_chat_composer(panel, window, pcx);
        });
    }
    cx.notify();
}

gui::AnyElement render_shell(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // The main view renders at every frame of its window, so its render marks where a frame
    // starts; the report element at the end of the tree marks where it ends.
    app::perf_frame_begin(app.clock());
    auto scope = app::perf_scope_start(app::perf_name::main, app.clock());
    auto const self = cx.weak_entity();
    // The upkeep, the ticket slot and the terms check come before the row is built, since the row
    // reads what they change, such as whether the ticket slot is mounted.
    upkeep(view, window, cx);
    follow_ticket_slot(view, cx);
    check_chat_terms(view, app);

    auto row = kit::row_box();
    row.id("main-row").size_full();
    if (view.chat_slot_presence.mounted)
        row.child(chat_slot(view, window, cx));
    row.child(workspace(view, window, cx));
    if (auto sidebar = ticket_slot(view, window, app))
        row.child(std::move(*sidebar));

    auto root = gui::div();
    root.id("main-view")
        .relative()
        .size_full()
        .capture_any_mouse_down(in_view<gui::MouseDownEvent>(self,
            [](MainView& v, gui::MouseDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                // Seen before any control: the press that activated the window is recorded, so
                // that the order buttons it lands on ignore it.
                order_ticket::note_watched_window_press(v.click_watch, event, w, vcx.app());
                unfocus_chart_webviews(v, vcx.app());
            }))
        .capture_key_down(in_view<gui::KeyDownEvent>(self,
            [](MainView& v, gui::KeyDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                // The key is seen in the capture phase, before the focused element gets it. It is
                // stopped only when the canvas has used it, so other keys still reach their
                // target.
                if (handle_canvas_key(v, event, vcx))
                    w.stop_propagation();
            }))
        .child(std::move(row))
        .child(window_listeners(self))
        .child(render_widget_nav_sink(view, window, cx))
        .child(app::perf_report_element());
    // The scope ends once the tree has been put together, so it covers the upkeep and the building
    // of the elements but not their later layout and paint.
    app::perf_scope_finish(scope);
    return app::perf_wrap_element(app::perf_name::main, gui::AnyElement(std::move(root)));
}

gui::AnyElement MainView::render(gui::Window& window, gui::Context<MainView>& cx)
{
    return render_shell(*this, window, cx);
}

} // namespace kovex::features
