// Chart exit clicks into the order ticket.
#include <kovex/features/main_view/chart_exits.h>

#include <kovex/features/main_view/popout_windows.h>

#include <kovex/features/order_ticket/chart_exit.h>
#include <kovex/features/order_ticket/order_ticket.h>

#include <kovex/kit/prim/notification.h>

#include <optional>
#include <string>

namespace kovex::features {

namespace {

// The window that holds the chart: its pop-out window while it is out, else the main window.
gui::Window* chart_window(MainView const& view, WidgetRef const& ref, gui::App& app)
{
    if (auto* window = app.window(widget_window(view, ref)))
        return window;
    return app.window(view.window);
}

// Whether the user can see the ticket now: its own window, or the main window that holds it.
bool ticket_in_sight(MainView const& view, gui::App& app)
{
    auto const* window = view.ticket_window ? app.window(*view.ticket_window) : app.window(view.window);
    return window && !window_hidden_or_minimized(*window);
}

// None: taken. An empty text: refused without a word.
std::optional<std::string> hand_to_ticket(
    MainView& view, std::string_view symbol, double price, core::ExitKind kind, gui::App& app)
{
    auto* home = app.window(view.window);
    if (!view.ticket || !home)
        return std::string();
    return view.ticket->update(
        app, [&](order_ticket::OrderTicket& ticket, gui::Context<order_ticket::OrderTicket>& tcx) {
            return order_ticket::set_exit_from_chart(ticket, kind, symbol, price, *home, tcx);
        });
}

} // namespace

bool window_hidden_or_minimized(gui::Window const& window)
{
    return !window.is_visible() || window.is_minimized();
}

void set_exits_from_chart(MainView& view, WidgetRef const& ref, std::string_view symbol, double price,
    core::ExitKind kind, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto refusal = ticket_in_sight(view, app) ? hand_to_ticket(view, symbol, price, kind, app)
                                              : std::optional<std::string>(restore_for_chart_exits_text);
    if (!refusal || refusal->empty())
        return;
    if (auto* window = chart_window(view, ref, app))
        kit::push_notification(*window, kit::warning_notification(std::move(*refusal)), app);
}

} // namespace kovex::features
