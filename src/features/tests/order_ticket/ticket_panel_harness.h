// The order ticket drawn as its own panel in a headless window, for the view tests of its
// screens.
#pragma once

#include "kit_harness.h"
#include "ticket_harness.h"

#include "../shared/drawn_text.h"

#include <kovex/features/order_ticket/ticket_staging.h>

#include <kovex/core/accounts/balances.h>

#include <string>

namespace kovex::features::order_ticket::testing {

// A ticket drawn as its own panel, AAPL staged as a limit buy of 100 at 12.50.
struct PanelHarness : TicketHarness {
    PanelHarness()
    {
        kit::testing::load_fonts_and_icons(t);
        window->resize({ 340, 1400 });
        draw_panel = true;
        act([](OrderTicket& t, gui::Window& w, auto& cx) {
            stage_order(t, { .symbol = "AAPL", .price = 12.5, .quantity = 100 }, w, cx);
        });
        redraw();
    }

    void redraw()
    {
        window->refresh();
        t.run_until_parked();
    }

    bool drew(std::string const& text) { return features::testing::drew_text(*window, app(), text); }
    bool shows(gui::ElementId const& id) { return t.element(*window, id) != nullptr; }

    void balance(double stock_power)
    {
        core::AccountBalance record;
        record.account_number = "12346789";
        record.stock_buying_power = stock_power;
        record.option_buying_power = stock_power;
        stores.balance.update(app(), [&](app::AccountBalanceStore& store, gui::Context<app::AccountBalanceStore>& cx) {
            app::set_balances(store, record, cx);
        });
        redraw();
    }
};

} // namespace kovex::features::order_ticket::testing
