// The connection light and its tooltip.
#include <kovex/features/main_view/connection_indicator.h>

#include <kovex/core/log.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <string>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Shows the connection state as a coloured dot with a tooltip, two views that each run a
// one-second style loop through every_second. The light stores its status and redraws only when
// that changes, whereas the tooltip evaluates afresh on each render. Both read the time of the
// last reconnect request through one shared cell, so a click on the light also changes what an
// open tooltip says. The loop holds its view weakly and ends once an update reports that the view
// is gone.
template<typename V, typename F>
gui::Task<void> every_second(gui::WeakEntity<V> view, F step, gui::App& app)
{
    // The coroutine owns view and step because they are passed by value; references would dangle
    // after the first suspension. It waits before it steps, so a caller that needs a state at once
    // must set it itself.
    for (;;) {
        co_await gui::timer(connection_refresh_period);
        if (!view.update(app, [&](V& v, gui::Context<V>& cx) { step(v, cx); }))
            co_return;
    }
}

// A radius of half the side makes the square a circle, 4 for a size of 8, and flex_none keeps a
// tight row from squeezing it.
gui::AnyElement dot(float size, ConnStatus status, gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .w(gui::px(size))
                               .h(gui::px(size))
                               .flex_none()
                               .rounded(gui::px(size / 2))
                               .bg(theme_color(conn_status_role(status), app)));
}

gui::AnyElement line(std::string text, std::uint32_t ThemePalette::*role, gui::App& app)
{
    return gui::AnyElement(
        gui::div().text_size(gui::px(12)).text_color(theme_color(role, app)).child(std::string(std::move(text))));
}

gui::AnyElement socket_block(ConnRow const& row, gui::App& app)
{
    auto name = gui::div();
    name.text_size(gui::px(12)).font_weight(500).text_color(theme_color(&ThemePalette::text, app));
    // Kind 0 is the market socket and any other value the account socket, matching the order in
    // which summarize_connection numbers its rows.
    name.child(std::string(row.kind == 0 ? "Market data" : "Account"));
    auto state = gui::div();
    state.flex()
        .flex_row()
        .items_center()
        .gap(gui::px(4))
        .text_size(gui::px(12))
        .text_color(theme_color(conn_status_role(row.status), app))
        .child(dot(6, row.status, app))
        .child(std::string(std::string(conn_status_word(row.status))));
    auto head = gui::div();
    head.flex().flex_row().items_center().justify_between().child(std::move(name)).child(std::move(state));
    auto block = gui::div();
    block.id(gui::ElementId(row.kind == 0 ? "conn-row-market" : "conn-row-account"))
        .flex()
        .flex_col()
        .gap(gui::px(2))
        .child(std::move(head))
        .child(line(row.detail, &ThemePalette::text_muted, app));
    // A socket without a recorded drop has no text here, and its block is one line shorter.
    if (row.drops)
        block.child(line(*row.drops, &ThemePalette::text_muted, app));
    return gui::AnyElement(std::move(block));
}

} // namespace

gui::Entity<ConnectionIndicator> connection_indicator_new(ConnectionServices services, gui::App& app)
{
    return app.new_entity<ConnectionIndicator>([&](gui::Context<ConnectionIndicator>& cx) {
        // The shared cell is created once, holding an empty optional that means no reconnect was
        // requested. The pointer itself must stay non-null, since later code dereferences it
        // unchecked.
        ConnectionIndicator indicator { std::move(services), std::make_shared<std::optional<app::HealthInstant>>(),
            ConnStatus::NotConnected, {} };
        // Evaluated right away because the loop's first step comes a full period later; until then
        // the light would show Not connected whatever the sockets do.
        indicator.status
            = evaluate_connection(indicator.services.health, std::nullopt, indicator.services.now()).overall;
        indicator.refresh = app.foreground().spawn(every_second<ConnectionIndicator>(
            cx.weak_entity(),
            [](ConnectionIndicator& v, gui::Context<ConnectionIndicator>& vcx) {
                refresh_connection_indicator(v, vcx);
            },
            app));
        return indicator;
    });
}

gui::Entity<ConnTooltip> conn_tooltip_new(
    app::ConnectionHealthPort health, HealthClock now, ReconnectRequestCell cell, gui::App& app)
{
    return app.new_entity<ConnTooltip>([&](gui::Context<ConnTooltip>& cx) {
        ConnTooltip tooltip { std::move(health), std::move(now), std::move(cell), {} };
        // Redraws on each tick even when no status changed, because the texts contain ages such as
        // "last message 5s ago" that keep growing.
        tooltip.refresh = app.foreground().spawn(every_second<ConnTooltip>(
            cx.weak_entity(), [](ConnTooltip&, gui::Context<ConnTooltip>& vcx) { vcx.notify(); }, app));
        return tooltip;
    });
}

void refresh_connection_indicator(ConnectionIndicator& indicator, gui::Context<ConnectionIndicator>& cx)
{
    auto const status
        = evaluate_connection(indicator.services.health, *indicator.last_reconnect_request, indicator.services.now())
              .overall;
    // Leaving early on an unchanged status spares a log line and a redraw on each tick.
    if (status == indicator.status)
        return;
    core::logger("kovex::ui::connection")->debug("connection light: {}", conn_status_word(status));
    indicator.status = status;
    cx.notify();
}

void request_reconnect(ConnectionIndicator& indicator, gui::Context<ConnectionIndicator>& cx)
{
    // Tests the stored status, which is also Reconnecting just after a request, so a quick second
    // click sends nothing while that holds.
    if (indicator.status != ConnStatus::Disconnected)
        return;
    indicator.services.net.send(net::command::ReconnectSockets {});
    *indicator.last_reconnect_request = indicator.services.now();
    // Runs after the cell is stamped, so the evaluation sees the request and can turn the light to
    // Reconnecting now instead of at the next tick. With the network link down it stays
    // Disconnected.
    refresh_connection_indicator(indicator, cx);
}

gui::AnyElement ConnectionIndicator::render(gui::Window& window, gui::Context<ConnectionIndicator>& cx)
{
    auto& app = cx.app();
    bool const red = status == ConnStatus::Disconnected;
    auto light = gui::div();
    light.id("conn-indicator")
        .w(kit::design_px(22))
        .h(kit::design_px(22))
        .rounded(gui::px(6))
        .flex()
        .items_center()
        .justify_center()
        .child(dot(8, status, app));
    // The click handler and hover colour exist only on a red light. The status can still change
    // between this render and the click, which is why request_reconnect tests it again.
    if (red) {
        light.cursor(gui::CursorStyle::PointingHand)
            .on_click([self = cx.weak_entity()](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                self.update(a,
                    [](ConnectionIndicator& v, gui::Context<ConnectionIndicator>& vcx) { request_reconnect(v, vcx); });
            });
        light = kit::hover_bg(std::move(light), app);
    }
    // The builder captures copies of the port and clock plus the shared cell, not the indicator,
    // so a tooltip built later needs no access to this view and still sees new requests.
    auto trigger = kit::tooltip_trigger_new(
        window, gui::ElementId("conn-indicator"),
        [health = services.health, now = services.now, cell = last_reconnect_request](
            gui::Window&, gui::App& a) { return gui::AnyView(conn_tooltip_new(health, now, cell, a)); },
        app);
    kit::wire_tooltip_trigger(light, trigger, app);
    return gui::AnyElement(std::move(light));
}

gui::AnyElement ConnTooltip::render(gui::Window&, gui::Context<ConnTooltip>& cx)
{
    auto& app = cx.app();
    // One evaluation feeds the heading, the rows and the hint, so they agree on the same moment.
    auto const summary = evaluate_connection(health, *last_reconnect_request, now());
    auto heading = gui::div();
    heading.flex()
        .flex_row()
        .items_center()
        .gap(gui::px(6))
        .text_size(gui::px(13))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::text, app))
        .child(dot(8, summary.overall, app))
        .child(std::string(std::string(conn_status_heading(summary.overall))));
    auto column = gui::div();
    column.id("conn-tooltip")
        .flex()
        .flex_col()
        .p(gui::rems(0.75f))
        .gap(gui::rems(0.5f))
        .min_w(gui::px(240))
        .max_w(gui::px(320))
        .rounded(gui::px(6))
        .bg(theme_color(&ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .shadow(kit::popover_shadows(gui::Hsla { 0, 0, 0, 0.1f }))
        .child(std::move(heading));
    if (summary.no_network)
        column.child(line("No network connection", &ThemePalette::down, app));
    for (auto const& row : summary.rows)
        column.child(socket_block(row, app));
    // Uses the overall status, so the hint disappears while a fresh request counts as
    // Reconnecting, just when a click would be ignored.
    if (summary.overall == ConnStatus::Disconnected)
        column.child(line("Click to reconnect now", &ThemePalette::text_muted, app));
    return gui::AnyElement(std::move(column));
}

} // namespace kovex::features
