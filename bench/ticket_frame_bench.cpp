// An order ticket's frame while its quote changes every frame: a limit buy of AAPL with both
// exits on, drawn as its panel (form, exits card, cost line, footer), the quote moved between
// frames. The frame works out MID/NAT, the estimate, the exit plan and the footer once and every
// section reads them (goal: a frame at most 1 ms). A second case draws an OTOCO ticket with its
// three linked children, whose group checks are likewise made once per frame.
#include "ticket_harness.h"

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_staging.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kovex;
using namespace kovex::features::order_ticket;

struct TicketFrame {
    testing::TicketHarness h;
    double step { 0 };

    explicit TicketFrame(bool linked)
    {
        for (char const* face : { "Regular", "SemiBold" })
            (void)h.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        h.window->resize({ 340, 1400 });
        h.draw_panel = true;
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            stage_order(t, { .symbol = "AAPL", .price = 150.0, .quantity = 100 }, w, cx);
            if (linked) {
                set_order_class(t, core::LinkKind::Otoco, w, cx);
                add_linked_child(t, w, cx);
            } else {
                set_exit_enabled(t, ExitKind::TakeProfit, true, w, cx);
                set_exit_enabled(t, ExitKind::StopLoss, true, w, cx);
            }
        });
        tick();
        frame();
    }

    void tick()
    {
        step += 1;
        double const moved = static_cast<double>(static_cast<int>(step) % 20) * 0.01;
        h.quote("AAPL", 149.90 + moved, 150.10 + moved, 150.0 + moved);
    }

    void frame()
    {
        h.window->refresh();
        h.t.run_until_parked();
    }
};

void run(benchmark::State& state, bool linked)
{
    TicketFrame ticket(linked);
    for (auto _ : state) {
        state.PauseTiming();
        ticket.tick();
        state.ResumeTiming();
        ticket.frame();
    }
}

void BM_TicketFrameWhileTheQuoteMoves(benchmark::State& state)
{
    run(state, false);
}
BENCHMARK(BM_TicketFrameWhileTheQuoteMoves)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_LinkedTicketFrameWhileTheQuoteMoves(benchmark::State& state)
{
    run(state, true);
}
BENCHMARK(BM_LinkedTicketFrameWhileTheQuoteMoves)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
