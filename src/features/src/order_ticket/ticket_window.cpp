// The floating ticket window: its title bar (the title of the ticket's target, pin, dock to the
// sidebar, close), the ticket's panel below it and the root's layers, and its opening.
#include <kovex/features/order_ticket/ticket_window.h>

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_view_style.h>
#include <kovex/features/order_ticket/ticket_view_texts.h>
#include <kovex/features/order_ticket/window_click_watch.h>
#include <kovex/features/shared/position_log_probe.h>

#include <kovex/app/actions/app_actions.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/dialog.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/elements/div.h>
#include <gui/log.h>
#include <gui/platform.h>
#include <gui/view.h>
#include <gui/window_options.h>

namespace kovex::features::order_ticket {

namespace {

using kit::ThemePalette;
using namespace view_style;

// Shared by the title buttons' position probes and the warnings and errors of this window, so one
// log filter catches them all.
constexpr char const* log_target = "kovex::features::order_ticket::ticket_window";

// A title-bar button; its probe tells the debug log where it lies in the window.
gui::AnyElement title_button(char const* id, gui::AnyElement icon, std::string tooltip, gui::ClickListener click,
    gui::Window& window, gui::App& app)
{
    // The probe lies in the same relative box as the button, so the position it logs is the
    // button's. The wrapper keeps a press on the button from travelling on to the elements around
    // it.
    return stop_left_press_wrapper(gui::AnyElement(
        gui::div()
            .relative()
            .child(kit::button_size(kit::new_button(id).with_icon(std::move(icon)), kit::ControlSize::Sm)
                       .with_variant(kit::ButtonVariant::Ghost)
                       .with_tooltip(std::move(tooltip))
                       .with_on_click(std::move(click))
                       .into_element(window, app))
            .child(position_log_probe(log_target, "ticket window " + std::string(id)))));
}

// Removes the window once the event that asked for it is over (never inside its dispatch).
void close_later(gui::Window& window)
{
    window.request_close();
}

// The new window's own set-up: brought forward with the keyboard, where the platform gave it a
// native window.
void prepare_ticket_native_window(gui::Window& window)
{
    // A missing native window is logged and not treated as a failure; activation is still asked
    // for.
    if (!window.native())
        gui::log(gui::LogLevel::Warn, log_target, "order ticket window: no native window to style");
    window.activate();
}

} // namespace

// The handler sits on the outer box, so the content sees the press first and only its further
// bubbling is stopped. Handlers in the capture phase, such as the click watch on the window's
// root, have run by then and are not affected.
gui::AnyElement stop_left_press_wrapper(gui::AnyElement content)
{
    return gui::AnyElement(
        gui::div()
            .flex_none()
            .child(std::move(content))
            .on_mouse_down(gui::MouseButton::Left,
                [](gui::MouseDownEvent const&, gui::Window& window, gui::App&) { window.stop_propagation(); }));
}

// An id whose window is gone is ignored. A hidden window is shown before it is activated, so that
// the activation has something visible to bring forward.
void raise_ticket_window(gui::WindowId id, gui::App& app)
{
    auto* window = app.window(id);
    if (!window)
        return;
    if (!window->is_visible())
        window->set_visible(true);
    window->activate();
}

// Uses the work area of each display, not its full bounds, so a placement keeps clear of space the
// system reserves. Without a platform the list is empty, which place_ticket_window answers with a
// fixed fallback area.
std::vector<DisplayArea> platform_display_areas(gui::App& app)
{
    std::vector<DisplayArea> areas;
    if (!app.platform())
        return areas;
    for (auto const& display : app.platform()->displays())
        areas.push_back({ display.id.value,
            { display.work_area.origin.x, display.work_area.origin.y, display.work_area.size.width,
                display.work_area.size.height },
            display.primary });
    return areas;
}

// Writes through the cell, so whoever shares it sees the new placement. With no display or an
// empty cell nothing is written and the last known placement stays.
void record_ticket_placement(PlacementCell const& cell, gui::Window& window)
{
    auto const display = window.display();
    if (!display || !cell)
        return;
    auto const bounds = window.screen_bounds();
    *cell = TicketPlacement { display->value,
        { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height } };
}

// The preference store holds the only state; nothing is redrawn from here, so the caller has to
// notify its view. Without a store the call does nothing.
void toggle_ticket_pinned(storage::PrefsStore* prefs)
{
    if (prefs)
        storage::set_ticket_pinned(!storage::prefs_ticket_pinned(*prefs), *prefs);
}

// Besides drawing, each render claims the focus if nobody has it and records the window's
// placement. The pin state is read afresh from the preferences and is not kept in the view.
gui::AnyElement TicketWindow::render(gui::Window& window, gui::Context<TicketWindow>& cx)
{
    auto& app = cx.app();
    // Keys and actions travel along the focus path, so some element in the window must hold the
    // focus for CloseWindow to arrive. The test keeps a redraw from taking the focus away from a
    // field being typed in.
    if (!window.focused())
        focus_handle.focus(window);
    record_ticket_placement(last_placement, window);
    auto const& state = ticket.read(app);
    // Without a preference store the window counts as unpinned.
    bool const pinned = state.prefs && storage::prefs_ticket_pinned(*state.prefs);
    auto* prefs = state.prefs;
    auto const self = cx.weak_entity();
    auto pin_icon = kit::new_blank_icon().with_path("icons/pin.svg");
    if (pinned)
        pin_icon.with_color(color(&ThemePalette::accent, app));
    // The group does not shrink; in a narrow window the title gives way instead.
    auto buttons = kit::row_box();
    buttons.flex_none()
        .gap(gui::rems(0.25f))
        .pr(gui::rems(0.5f))
        .child(title_button(
            "oet-pin", gui::AnyElement(kit::render_icon(std::move(pin_icon))),
            pinned ? "Keep open after placing" : "Close after placing",
            [self, prefs](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                // The handler keeps a plain pointer to the store, which must therefore outlive the
                // window's elements. The view is held weakly, so the handler does not keep it
                // alive, and is notified to redraw the pin's colour and tooltip.
                toggle_ticket_pinned(prefs);
                self.update(a, [](TicketWindow&, gui::Context<TicketWindow>& wcx) { wcx.notify(); });
            },
            window, app))
        .child(title_button(
            "oet-dock", kit::new_button_icon(kit::IconName::PanelRight), "Dock to sidebar",
            [](gui::ClickEvent const&, gui::Window& w, gui::App&) {
                // Docking is sent out as an action and not carried out here, so this view needs no
                // knowledge of the sidebar.
                w.dispatch_action(gui::AnyAction(app::actions::ToggleTicketFloating {}));
            },
            window, app))
        .child(title_button(
            "oet-close", kit::new_button_icon(kit::IconName::Close), "Close",
            [ticket = ticket](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
                // Closing the window ends the staged order, as Cancel does.
                ticket.update(a, [&](OrderTicket& t, gui::Context<OrderTicket>& tcx) { cancel_ticket(t, w, tcx); });
                // Comes after the cancel, which still needs the window it is given.
                close_later(w);
            },
            window, app));
    auto title = gui::div();
    title.id("ticket-window-title")
        .min_w(gui::px(0))
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(kit::design_px(13))
        .font_weight(600)
        .text_color(color(&ThemePalette::text, app))
        .child(std::string(ticket_title(state.target)));
    auto bar = kit::row_box();
    // The window is opened frameless, so this bar stands in for the system's caption. Only the
    // growing part with the title is a drag area; the buttons lie beside it, so pressing one does
    // not start a window move.
    bar.flex_none()
        .w_full()
        .h(kit::design_px(34))
        .bg(color(&ThemePalette::title_bar, app))
        .border_b(gui::px(1))
        .border_color(color(&ThemePalette::title_bar_border, app))
        .child(gui::div()
                   .flex_grow(1)
                   .min_w(gui::px(0))
                   .h_full()
                   .flex()
                   .items_center()
                   .pl(kit::design_px(12))
                   .window_control_area(gui::WindowControlArea::Drag)
                   .child(std::move(title)))
        .child(std::move(buttons));
    auto root = gui::div();
    // The press is watched in the capture phase, before any child handles it. In the bubble phase
    // the watch would miss presses that a child stops, such as those on the title buttons.
    root.id("ticket-window")
        .key_context("TicketWindow")
        .track_focus(focus_handle)
        .capture_any_mouse_down([self](gui::MouseDownEvent const& event, gui::Window& w, gui::App& a) {
            self.update(a, [&](TicketWindow& v, gui::Context<TicketWindow>&) {
                note_watched_window_press(v.click_watch, event, w, a);
            });
        })
        .size_full()
        .flex()
        .flex_col()
        .bg(color(&ThemePalette::surface, app))
        .on_action<app::actions::CloseWindow>(
            [](app::actions::CloseWindow const&, gui::Window& w, gui::App&) { close_later(w); })
        .child(std::move(bar))
        .child(gui::div().flex_grow(1).min_h(gui::px(0)).w_full().child(gui::AnyView(ticket)));
    // The layers are added after the content so that they paint over it, and notifications after
    // dialogs so that a message stays visible above an open dialog. Either layer may be absent.
    if (auto dialogs = kit::root_dialog_layer(window, app))
        root.child(std::move(*dialogs));
    if (auto notifications = kit::root_notification_layer(window, app))
        root.child(std::move(*notifications));
    return gui::AnyElement(std::move(root));
}

// Returns the new window's id, or nothing if the platform refuses to open it. The cell is shared
// with the view and the close handler, so the last placement is still there for the caller once
// the window is gone.
std::optional<gui::WindowId> open_ticket_window(gui::Entity<OrderTicket> const& ticket, PlacementCell const& cell,
    PlacedTicketWindow const& placed, std::optional<gui::WindowId> owner, gui::App& app)
{
    gui::WindowOptions options;
    options.owner = owner;
    options.title = std::string(ticket_window_os_title);
    options.origin = gui::Point<gui::Pixels> { placed.bounds.x, placed.bounds.y };
    options.size = { placed.bounds.width, placed.bounds.height };
    // With no display in the placement the option stays unset and the choice is left to the
    // platform.
    if (placed.display)
        options.display = gui::DisplayId { *placed.display };
    options.min_size = gui::Size<gui::Pixels> { ticket_window_min_width, ticket_window_min_height };
    options.frameless = true;
    // This callback borrows the function's arguments by reference, so it may run only while
    // open_window is running.
    auto* window = app.open_window(options, [&](gui::Window& opened, gui::App& a) {
        auto view = a.new_entity(TicketWindow { gui::FocusHandle(), ticket, cell });
        // Where the platform tells the window's activations, a press soon after one may be the
        // click that only brought the window forward.
        view.update(a, [&](TicketWindow& v, gui::Context<TicketWindow>& vcx) {
            // The subscription is stored in the view, so the watching ends together with it.
            v.subscriptions.push_back(watch_window_activations(opened, vcx.weak_entity(), &TicketWindow::click_watch));
        });
        // A first record is made now, so the cell has a value even if the window closes before it
        // draws a frame.
        record_ticket_placement(cell, opened);
        // A move that draws no frame is still remembered when the window closes.
        opened.on_should_close([cell](gui::Window& closing, gui::App&) {
            // The handler holds its own copy of the cell because it outlives this function.
            // Returning true lets the close go ahead.
            record_ticket_placement(cell, closing);
            return true;
        });
        // The wrapping root is what the dialog and notification layers asked for in render belong
        // to.
        return gui::AnyView(kit::window_root(gui::AnyView(view), opened, a));
    });
    if (!window) {
        gui::log(gui::LogLevel::Error, log_target, "failed to open the order ticket window: the platform refused it");
        return std::nullopt;
    }
    prepare_ticket_native_window(*window);
    return window->id();
}

} // namespace kovex::features::order_ticket
