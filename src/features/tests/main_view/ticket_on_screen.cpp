// The ticket on screen's members, compiled once for the tests that use it.
#include "ticket_on_screen.h"

#include <kovex/kit/theme/theme_presets.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace kovex::features::testing {

// The result becomes part of gtest parameter names, so it must hold only letters, digits or
// underscores and differ between hosts. Any value but Sidebar gives "window".
std::string host_name(TicketHost host)
{
    return host == TicketHost::Sidebar ? "sidebar" : "window";
}

TicketOnScreen::TicketOnScreen(gui::Size<float> screen, TicketHost host_, kit::ThemePreset theme, float font_scale)
    : w(WorkspaceOptions { .dock = {},
        .size = screen,
        .seed = [font_scale](storage::Stores& files) { storage::set_font_scale(font_scale, files.prefs_store()); } })
    , host(host_)
{
    kit::set_theme_preset(theme, w.app());
    w.sign_in();
    // Written before the ticket is staged below, so the preference for its own window is already
    // in the store when the ticket opens.
    storage::set_ticket_floating(host == TicketHost::OwnWindow, w.files->prefs_store());
    constexpr char const* account = "KVX10001";
    w.harness->deliver(
        net::event::AccountsLoaded { { core::AccountListEntry { account, account, false } }, std::string(account) });
    core::AccountBalance balance;
    balance.account_number = account;
    // The larger font test expects this figure less one share at the last price: 2,569,126.54 -
    // 188.91 = 2,568,937.63. Change either number and that text must change too.
    balance.stock_buying_power = 2'569'126.54;
    balance.option_buying_power = 1'284'563.27;
    w.harness->deliver(net::event::BalancesSnapshot { balance, account });
    // An empty snapshot differs from none at all: the account is known to hold nothing, so an OCO
    // order is refused for want of a position and not because positions are still loading.
    w.harness->deliver(net::event::PositionsSnapshot { {}, account });
    w.harness->deliver(net::event::OrdersSnapshot { {}, account });
    stage_from_watchlist(w, "AAPL", false);
    core::Quote quote;
    quote.symbol = "AAPL";
    quote.bid = 188.9;
    quote.ask = 188.92;
    quote.last = 188.91;
    quote.last_trade = 188.91;
    w.harness->deliver(net::event::QuoteUpdate { quote });
    // The sidebar's spring and the workspace's fade come to rest.
    for (int step = 0; step < 30; ++step) {
        w.test().advance_clock(std::chrono::milliseconds(100));
        w.redraw();
    }
    if (host == TicketHost::OwnWindow) {
        // A failure here does not stop the constructor; window() then falls back to the main
        // window, and the resize below lands on that one.
        EXPECT_TRUE(w.view().ticket_window) << "the ticket floats in its own window";
        window().resize({ 340, 640 });
    }
    redraw();
}

// Looked up anew on each call. The main window is returned for the sidebar, and also when no
// ticket window is open or the app no longer knows its id.
gui::Window& TicketOnScreen::window()
{
    if (host == TicketHost::OwnWindow && w.view().ticket_window)
        if (auto* own = w.app().window(*w.view().ticket_window))
            return *own;
    return w.window();
}

order_ticket::OrderTicket const& TicketOnScreen::ticket()
{
    return w.view().ticket->read(w.app());
}

void TicketOnScreen::act(
    std::function<void(order_ticket::OrderTicket&, gui::Window&, gui::Context<order_ticket::OrderTicket>&)> fn)
{
    auto& shown = window();
    w.view().ticket->update(
        w.app(), [&](order_ticket::OrderTicket& t, gui::Context<order_ticket::OrderTicket>& cx) { fn(t, shown, cx); });
    redraw();
}

void TicketOnScreen::type_into(gui::Entity<kit::InputState> const& field, std::string_view text)
{
    field.update(w.app(), [&](kit::InputState& state, gui::Context<kit::InputState>& cx) {
        // The text is set only if it differs, but the change event goes out regardless, so typing
        // "" into an already empty field still runs whatever listens for Change.
        kit::set_input_text_if_changed(state, text, cx);
        cx.emit(kit::InputEvent { kit::input_event::Change {} });
    });
    redraw();
}

void TicketOnScreen::redraw()
{
    // Twice: bounds recorded in the first frame lay out the second.
    for (int frame = 0; frame < 2; ++frame) {
        window().refresh();
        w.test().run_until_parked();
    }
}

void TicketOnScreen::scroll_form(bool to_end)
{
    // ticket() gives const access, so the handle is copied first; this relies on copies of a
    // handle sharing one scroll position.
    gui::ScrollHandle form = ticket().form_scroll;
    // Offsets go negative towards the end. One million pixels is far beyond the form's length, so
    // the end need not be measured.
    form.set_offset({ 0, to_end ? -1e6f : 0.0f });
    redraw();
}

bool TicketOnScreen::inside_form(gui::Bounds bounds)
{
    // A form that is not drawn has no bounds and gives false. Touching an edge still counts as
    // inside.
    auto const form = w.test().bounds(window(), "oet-scroll");
    return form && bounds.top() >= form->top() && bounds.bottom() <= form->bottom() && bounds.left() >= form->left()
        && bounds.right() <= form->right();
}

} // namespace kovex::features::testing
