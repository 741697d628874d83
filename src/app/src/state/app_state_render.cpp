// The main window's whole tree: a little housekeeping the state asks for through its flags,
// then the root with the main window's actions, the title bar above the sign-in screen or the
// workspace, the settings page sliding in over it, the intro above everything while it runs,
// and the root's dialog and notification layers.
#include <kovex/app/program/app_handlers.h>
#include <kovex/app/shell/app_menu_panel.h>
#include <kovex/app/shell/dock_presets_anchor.h>
#include <kovex/app/shell/intro_layer.h>
#include <kovex/app/shell/main_window_actions.h>
#include <kovex/app/shell/title_bar_texts.h>
#include <kovex/app/state/account_operations.h>
#include <kovex/app/state/app_state.h>
#include <kovex/core/log.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/dialog.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/prim/select/select_dropdown.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/title_bar.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/stores.h>

#include <gui/animation.h>
#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>
#include <gui/platform.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::app {

namespace {

// The settings page's slide: stiff and quickly at rest.
constexpr gui::Spring settings_spring { 676.0f, 52.0f, 1.0f, 0.002f };

// The queued notifications go to the window's root, each with its sound first.
void post_pending_notifications(AppState& state, gui::Window& window, gui::App& app)
{
    // The queue is emptied before the loop, so a notification queued while these are being posted
    // waits for the next render and does not disturb the iteration.
    auto pending = std::exchange(state.pending_notifications, {});
    for (auto& entry : pending) {
        if (entry.sound != NotificationSound::Silent)
            if (auto* platform = app.platform())
                platform->beep();
        kit::push_notification(window, std::move(entry.notification), app);
    }
}

// Brings the title bar's picker in line with the account list and the selection, but only when
// something has set the dirty flag.
void refill_account_picker(AppState& state, gui::App& app)
{
    if (!state.account_picker_dirty)
        return;
    state.account_picker_dirty = false;
    auto labels = account_choice_labels(state.accounts);
    // Holds a copy of the label, and stays empty when no account is selected or the selected one
    // is no longer in the list.
    std::optional<std::string> chosen;
    for (auto const& account : state.accounts)
        if (state.selected_account && account.id == *state.selected_account)
            chosen = account.label;
    state.account_picker.update(app, [&](kit::SelectState& select, gui::Context<kit::SelectState>& scx) {
        // The new items go in first, so that the value below is looked for among them and not in
        // the old list.
        kit::select_set_items(select, std::move(labels), scx);
        if (chosen)
            kit::select_choose_value(select, *chosen, scx);
    });
}

// Replaces the main view after a Dock preset was loaded. It runs early in render, before the title
// bar and the workspace take their references to the view.
void rebuild_main_view_if_asked(AppState& state, gui::Context<AppState>& cx)
{
    if (!state.rebuild_main_view)
        return;
    // Cleared first, so a request made during the rebuild is kept for the next render.
    state.rebuild_main_view = false;
    auto& app = cx.app();
    // The old view is told of a sign-out although the session goes on: state.signed_in stays true
    // and the new view is signed in below.
    state.views.main_view->on_signed_out(app);
    // The factory sees a state that still holds the old main view, because the new one is
    // installed only further down. As at start-up, no factory or a null result gives a plain
    // MainViewPort.
    auto fresh = state.view_factories.main_view ? state.view_factories.main_view(state, app) : nullptr;
    if (!fresh)
        fresh = std::make_shared<MainViewPort>();
    // The assignment also drops the subscriptions to the old view, so its events no longer reach
    // the state.
    state.main_view_subscriptions = subscribe_main_view_events(*fresh, cx);
    // The new view has missed the earlier calls, so the account and then the sign-in are repeated
    // for it before it is installed.
    if (state.selected_account)
        fresh->set_active_account(app, core::account_selection(state.accounts, *state.selected_account));
    if (state.signed_in)
        fresh->on_signed_in(app);
    state.views.main_view = std::move(fresh);
    // Without this the global would go on sharing the old view, keep it alive and lead the code
    // that uses it there.
    app.set_global(MainViewGlobal { state.views.main_view });
    // Taken out of the state as it is used, so that a later rebuild does not feed the same symbol
    // again.
    if (auto symbol = std::exchange(state.pending_primary_symbol, std::nullopt))
        state.views.main_view->feed_primary_symbol(app, *symbol);
    state.views.settings_view->sync_settings_from_prefs(app);
    cx.notify();
}

bool any_context(std::vector<gui::KeyContext> const& contexts, std::string_view name)
{
    return std::any_of(contexts.begin(), contexts.end(), [&](gui::KeyContext const& c) { return c.contains(name); });
}

// Whether a dialog, a popup menu, a popover or an open list has the focus.
bool overlay_open(gui::Window& window, gui::App& app)
{
    if (kit::root_has_open_dialog(window, app))
        return true;
    auto const contexts = window.context_path();
    // A combobox counts only together with a list on the path, since its field may have the focus
    // while the list is closed.
    return any_context(contexts, "PopupMenu") || any_context(contexts, "Popover")
        || (any_context(contexts, "Combobox") && any_context(contexts, "List"));
}

// Turns two kinds of change into actions, a moved focus and a toggled settings page, then tells
// the main view on each render whether the page or an overlay is up.
void watch_focus_and_settings(AppState& state, gui::Window& window, gui::Context<AppState>& cx)
{
    auto const focused = window.focused();
    // The new focus is stored before the refresh, so one change asks for one refresh and not for
    // one on each frame.
    if (focused != state.last_focused) {
        state.last_focused = focused;
        window.refresh();
    }
    // On the very first render the overlay check is skipped and counts as false.
    bool const overlay = state.rendered_once && overlay_open(window, cx.app());
    state.rendered_once = true;

    // settings_open is what the user asked for, settings_motion is how far the page has got; the
    // block runs only on the render where the two part.
    if (state.settings_open != state.settings_motion.open) {
        // Read before set_presence_target, which may change it.
        bool const was_present = state.settings_motion.present;
        auto const change = kit::set_presence_target(state.settings_motion, state.settings_open);
        // The slide starts from the beginning only if the page was out of the tree. Opened again
        // while still sliding out, it carries on from where the spring stands.
        state.settings_restart = state.settings_open && !was_present;
        // A closing page must stay in the tree until its slide is over, so its removal is
        // scheduled for later; opening needs no such step.
        if (change.closing)
            kit::schedule_presence_settle<AppState>(
                true, change.generation, cx, [](AppState& s) -> kit::Presence& { return s.settings_motion; });
    }
    // Passes present and not open, so the main view treats the page as shown until it has fully
    // left.
    state.views.main_view->apply_shell_state(cx.app(), state.settings_motion.present, overlay);
}

// A view port without a view gives no element, and slot then leaves its div in place but empty.
std::optional<gui::AnyElement> view_element(std::optional<gui::AnyView> view)
{
    if (!view)
        return std::nullopt;
    return gui::AnyElement(std::move(*view));
}

gui::Div slot(gui::Div div, std::optional<gui::AnyElement> content)
{
    if (content)
        div.child(std::move(*content));
    return div;
}

gui::AnyElement separator(gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .w(gui::px(1))
                               .h(kit::design_px(20))
                               .ml(kit::design_px(4))
                               .mr(kit::design_px(4))
                               .bg(kit::theme_color(&kit::ThemePalette::divider, app)));
}

// An icon-only button of the title bar, with its tooltip, kept from moving the window.
gui::AnyElement icon_button(gui::Window& window, gui::App& app, char const* id, char const* tooltip_id,
    std::string tooltip, std::string icon, bool selected, gui::ClickListener on_click)
{
    auto button = kit::new_button(id)
                      .with_icon(gui::AnyElement(gui::svg().path(std::move(icon)).size(kit::design_px(16))))
                      .with_tooltip(std::move(tooltip))
                      .with_variant(kit::ButtonVariant::Ghost)
                      .with_size(kit::ControlSize::Sm)
                      .with_selected(selected)
                      .with_on_click(std::move(on_click));
    // Set after the control size, so that each icon button is a 32 by 32 square whatever the Sm
    // size would give.
    button.style().width = kit::design_px(32);
    button.style().height = kit::design_px(32);
    // The tooltip's id belongs to a wrapper div, separate from the id of the button inside it.
    return gui::AnyElement(
        kit::no_drag(gui::AnyElement(gui::div().id(tooltip_id).child(std::move(button).into_element(window, app)))));
}

template<typename F>
gui::ClickListener in_state(gui::WeakEntity<AppState> state, F fn)
{
    // The click event is dropped and the window handed on instead; like the listeners for view
    // events, this holds the state weakly.
    return [state = std::move(state), fn = std::move(fn)](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
        state.update(app, [&](AppState& s, gui::Context<AppState>& cx) { fn(s, window, cx); });
    };
}

gui::AnyElement update_button(
    AppState const&, ReadyVersion const& version, gui::WeakEntity<AppState> self, gui::Window& window, gui::App& app)
{
    auto button
        = kit::new_button("update-restart")
              .with_label(update_button_label(version))
              .with_tooltip("A new version is ready. Restart Kovex to install it.")
              .with_size(kit::ControlSize::Sm)
              .with_variant(kit::ButtonVariant::Primary)
              .with_on_click(in_state(std::move(self), [](AppState& s, gui::Window&, gui::Context<AppState>& cx) {
                  // The updater is looked up at the click and may be absent, in which case nothing
                  // happens.
                  if (s.views.updater)
                      s.views.updater->restart_to_update(cx.app());
              }));
    return gui::AnyElement(
        kit::no_drag(gui::AnyElement(gui::div().id("tt-update").child(std::move(button).into_element(window, app)))));
}

// Builds the bar from left to right: logo, menu, then either the canvas tabs or the symbol search,
// and the group of buttons on the right. Before sign-in it stops after the menu, adding only the
// update button when a version is ready.
std::vector<gui::AnyElement> title_bar_children(AppState& state, gui::Window& window, gui::Context<AppState>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    std::vector<gui::AnyElement> children;
    children.emplace_back(gui::svg()
                              .path("logo/lockup.svg")
                              .w(kit::design_px(71.6154f))
                              .h(kit::design_px(14))
                              .flex_none()
                              .text_color(kit::theme_color(&kit::ThemePalette::accent, app)));
    // The application's menus (this desktop has no menu bar for them).
    children.push_back(
        icon_button(window, app, "app-menu-toggle", "tt-app-menu", "Menu", "icons/list.svg", state.app_menu_open,
            in_state(self, [](AppState& s, gui::Window&, gui::Context<AppState>& scx) { toggle_app_menu(s, scx); })));
    // Asked once, and used by both the signed-out bar and the signed-in one. Without an updater
    // there is no version and no button.
    auto const ready = state.views.updater ? state.views.updater->ready_version(app) : std::nullopt;

    if (!state.signed_in) {
        if (ready) {
            // The growing spacer pushes the update button to the right end.
            children.emplace_back(gui::div().flex_1());
            children.push_back(update_button(state, *ready, self, window, app));
        }
        return children;
    }

    auto& main_view = *state.views.main_view;
    // Read once, so the tabs, the spacer, the mode icon and the presets button all agree within a
    // frame.
    bool const canvas = main_view.workspace_mode(app) == WorkspaceMode::Canvas;
    if (canvas)
        children.emplace_back(
            slot(gui::div().id("canvas-tabs").flex_1().min_w(gui::px(0)).h_full().flex().items_center(),
                main_view.render_canvas_tabs(window, app)));
    else
        // The search gives way down to its least width where the bar is short of room (a larger
        // font size on a small screen), so that the window controls stay in the bar.
        children.emplace_back(kit::no_drag(gui::AnyElement(slot(gui::div().id("symbol-search-slot").w_full(),
                                               view_element(state.views.symbol_search->view(app)))))
                                  .flex_shrink(1)
                                  .w(kit::design_px(340))
                                  .min_w(kit::design_px(160)));
    // The canvas tabs already take up the free width. The search does not, so a spacer moves the
    // right-hand group to the end.
    if (!canvas)
        children.emplace_back(gui::div().flex_1());

    // The group does not shrink, which leaves the tabs or the search to give way when room is
    // short.
    auto group = gui::div().id("title-bar-right").flex().flex_row().items_center().gap(kit::design_px(4)).flex_none();
    group
        .child(kit::no_drag(gui::AnyElement(slot(gui::div(), view_element(state.views.market_status_pill->view(app))))))
        .child(
            kit::no_drag(gui::AnyElement(slot(gui::div(), view_element(state.views.connection_indicator->view(app))))))
        .child(separator(app))
        .child(icon_button(window, app, "toggle-mode", "tt-mode",
            std::string(mode_tooltip_text(main_view.workspace_mode(app))),
            canvas ? "icons/layout-canvas.svg" : "icons/layout-dock.svg", false,
            in_state(self,
                [](AppState& s, gui::Window&, gui::Context<AppState>& scx) {
                    // Goes through the state and not through the main_view reference above,
                    // because the view may have been rebuilt between this frame and the click.
                    s.views.main_view->toggle_workspace_mode(scx.app());
                })))
        .child(icon_button(window, app, "oet-toggle", "tt-oet", "Order Ticket", "icons/widget-order-ticket.svg",
            main_view.order_ticket_shown(app),
            in_state(self,
                [](AppState& s, gui::Window&, gui::Context<AppState>& scx) {
                    toggle_order_ticket(*s.views.main_view, scx.app());
                })))
        .child(icon_button(window, app, "ai-chat-toggle", "tt-ai-chat", "AI Chat", "icons/sparkles.svg",
            main_view.ai_chat_open(app), in_state(self, [](AppState& s, gui::Window&, gui::Context<AppState>& scx) {
                s.views.main_view->toggle_ai_chat_panel(scx.app());
            })));
    // With no accounts the picker is left out together with its separator.
    if (!state.accounts.empty()) {
        auto picker
            = kit::select_size(kit::new_select(state.account_picker), kit::ControlSize::Sm).with_placeholder("Account");
        group.child(separator(app))
            .child(kit::no_drag(
                gui::AnyElement(gui::div().w(kit::design_px(184)).child(std::move(picker).into_element(window, app)))));
    }
    if (ready)
        group.child(separator(app)).child(update_button(state, *ready, self, window, app));
    // The debug log tells where the settings button lies whenever it moves (for the tests that
    // drive the real window).
    auto settings_probe = gui::canvas(
        [](gui::Bounds bounds, gui::Window&, gui::App&) {
            // A static, so it outlasts the frame and is shared by every call: a line is written on
            // the first draw and then only when the centre differs from the last one logged.
            static std::optional<gui::Point<gui::Pixels>> logged;
            auto const centre = bounds.center();
            if (logged != centre) {
                logged = centre;
                core::logger("kovex::app::title_bar")->debug("title bar settings at {:.0f},{:.0f}", centre.x, centre.y);
            }
            // The value has no use of its own; it is what the second callback receives as its int.
            return 0;
        },
        [](gui::Bounds, int&, gui::Window&, gui::App&) {});
    // Stretched over the relative wrapper below, so the bounds it sees are those of the settings
    // button.
    settings_probe.absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    group.child(gui::div()
                    .relative()
                    .child(icon_button(window, app, "settings-toggle", "tt-settings", "Settings", "icons/settings.svg",
                        state.settings_open, in_state(self, toggle_settings_page)))
                    .child(std::move(settings_probe)));
    // Presets belong to the Dock layout, so the canvas layout shows neither the button nor the
    // separator before it.
    if (!canvas) {
        // The slot records where it was drawn, for the presets menu to line up with it.
        auto recorder
            = gui::canvas([](gui::Bounds bounds, gui::Window&, gui::App&) { dock_presets_button_bounds() = bounds; },
                [](gui::Bounds, gui::Window&, gui::App&) {});
        // Taken out of the flow and as large as the wrapper, so it measures the button without
        // moving it.
        recorder.absolute().top(gui::px(0)).left(gui::px(0)).w(gui::relative(1)).h(gui::relative(1));
        group.child(separator(app))
            .child(gui::div()
                       .relative()
                       .child(std::move(recorder))
                       .child(icon_button(window, app, "dock-presets-toggle", "tt-dock-presets", "Dock presets",
                           "icons/layout-grid.svg", main_view.presets_menu_open(app),
                           in_state(self, [](AppState& s, gui::Window&, gui::Context<AppState>& scx) {
                               s.views.main_view->open_dock_presets(scx.app(), false);
                           }))));
    }
    children.emplace_back(std::move(group));
    return children;
}

// Draws the main view or the login view, and lays the settings page over it for as long as the
// page is present, which includes its way out.
gui::Div workspace_area(AppState& state, gui::Window& window, gui::Context<AppState>& cx)
{
    auto& app = cx.app();
    auto area = slot(gui::div().id("workspace").relative().size_full().min_h(gui::px(0)).flex_1(),
        view_element(state.signed_in ? state.views.main_view->view(app) : state.views.login_view->view(app)));
    if (!state.settings_motion.present)
        return area;
    // The spring starts from closed when the page comes into the tree.
    float target = state.settings_motion.open ? 1.0f : 0.0f;
    // On the first frame the target is held at 0 so that the spring begins there, and the flag is
    // cleared. The requested frame then aims for 1; without that request the page could stay
    // invisible until something else caused a redraw.
    if (std::exchange(state.settings_restart, false)) {
        target = 0.0f;
        window.request_animation_frame();
    }
    float v = 0;
    window.with_element_id(nullptr, [&] {
        // Clamped so that the offset and the opacity computed from it stay within their ranges
        // even if the spring overshoots.
        v = std::clamp(
            gui::spring_value(window, gui::ElementId("settings-spring"), target, settings_spring), 0.0f, 1.0f);
    });
    // The page is fully opaque at v = 0.7, before it stops moving. At v = 0.35 rise is 0.5, so the
    // opacity is 1 - 0.125 = 0.875 with the top still 5.2 px low; at v = 0 it is fully transparent
    // and 8 px low.
    float const rise = 1.0f - std::min(v / 0.7f, 1.0f);
    auto layer = slot(gui::div()
                          .id("settings-page")
                          .absolute()
                          .top(gui::px((1.0f - v) * 8.0f))
                          .left(gui::px(0))
                          .right(gui::px(0))
                          .bottom(gui::px(0))
                          .opacity(1.0f - rise * rise * rise)
                          // The workspace's native web pages would stand above the page.
                          .occlude_web_views(),
        view_element(state.views.settings_view->view(app)));
    // A page on its way out gets the blocking overlay as its last child, above its content; an
    // opening page does not.
    if (!state.settings_motion.open)
        layer.child(kit::blocking_overlay());
    return std::move(area).child(std::move(layer));
}

} // namespace

// Names the layout in use and then the one a click leads to; every mode other than Canvas reads as
// Dock.
std::string_view mode_tooltip_text(WorkspaceMode mode)
{
    return mode == WorkspaceMode::Canvas ? "Canvas layout — switch to Dock" : "Dock layout — switch to Canvas";
}

std::string update_button_label(ReadyVersion const& version)
{
    auto text
        = std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
    if (!version.pre_release.empty())
        text += "-" + version.pre_release;
    if (!version.build.empty())
        text += "+" + version.build;
    return "Restart to Update (" + text + ")";
}

// Runs the housekeeping steps first and builds the tree afterwards, so that the elements show what
// those steps changed.
gui::AnyElement AppState::render(gui::Window& window, gui::Context<AppState>& cx)
{
    auto& app = cx.app();
    post_pending_notifications(*this, window, app);
    refill_account_picker(*this, app);
    // Has to come before watch_focus_and_settings, so that a new main view gets the shell state in
    // the same frame, and before the tree, which reads from the main view.
    rebuild_main_view_if_asked(*this, cx);
    watch_focus_and_settings(*this, window, cx);

    auto column = gui::div()
                      .id("main-column")
                      .flex()
                      .flex_col()
                      .size_full()
                      .child(kit::title_bar(gui::Pixels(42), title_bar_children(*this, window, cx), window))
                      .child(workspace_area(*this, window, cx));
    auto stack = gui::div().id("stack").relative().size_full().child(std::move(column));
    // The intro layer is drawn until the phase is Gone, even after its animation has come to rest.
    if (intro_phase != IntroPhase::Gone) {
        auto const now = app.clock().now();
        // Stays empty until a fade has started, which tells the intro functions that there is none
        // yet.
        std::optional<gui::Duration> since_fade;
        if (intro_fade_started)
            since_fade = now - *intro_fade_started;
        // Frames while something moves; the finished animation holds its last frame.
        if (intro_animating(now - intro_created_at, since_fade))
            window.request_animation_frame();
        stack.child(render_intro_layer(intro_frame(now - intro_created_at, since_fade)));
    }

    auto root = gui::div().id("app-root").key_context("Kovex").track_focus(root_focus).relative().size_full();
    // The capture phase comes before the handlers of the elements inside, so the hook hears of a
    // press even if a child handles it. Without a hook set, nothing happens.
    root.capture_any_mouse_down([](gui::MouseDownEvent const& event, gui::Window& w, gui::App& a) {
        // Copied: the hook may replace itself.
        if (auto* hook = a.try_global<ActivationPressGlobal>(); hook && hook->note) {
            auto const note = hook->note;
            note(event, w, a);
        }
    });
    // The actions get a weak handle to the state and, when the program runs without stores, a null
    // preferences store.
    root = with_main_window_actions(std::move(root), cx.weak_entity(), stores ? &stores->prefs_store() : nullptr);
    // The order of the children is the order of painting: the workspace stack lowest, then the
    // application menu, the dialogs, and the notifications above them all. A layer with nothing to
    // show adds no child.
    root.child(std::move(stack));
    if (auto menu = render_app_menu_panel(*this, window, cx))
        root.child(std::move(*menu));
    if (auto dialogs = kit::root_dialog_layer(window, app))
        root.child(std::move(*dialogs));
    if (auto notifications = kit::root_notification_layer(window, app))
        root.child(std::move(*notifications));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::app
