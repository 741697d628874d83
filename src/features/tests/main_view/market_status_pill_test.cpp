// The market pill: the phase by the order of its tests, the since text in the server's own
// offset, and the pill over a market store (no redraw for an equal status).
#include "kit_harness.h"

#include "../shared/drawn_text.h"

#include <kovex/features/main_view/market_status_pill.h>
#include <kovex/kit/prim/root.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using namespace std::chrono;

// A status with the fields the cases vary. The two flags come before the time here, though the
// time comes second in MarketStatus, so that most cases can leave the time out.
MarketStatus status(
    std::string market, bool early = false, bool after = false, std::string server_time = "2025-06-06T16:00:00-04:00")
{
    return MarketStatus { std::move(market), std::move(server_time), early, after };
}

// Friday 6 June 2025, 18:30 in New York (22:30 UTC).
system_clock::time_point const friday_evening = sys_days(year(2025) / June / 6) + 22h + 30min;

TEST(MarketPhase, TheOpenTestComesFirstAndComparisonsAreExact)
{
    struct Case {
        char const* name;
        std::optional<MarketStatus> status;
        std::optional<MarketPhase> phase;
    };
    // The flags count only while the market is "closed": the early one gives PreMarket and the
    // after one AfterHours, while "open" stays Open even with the after flag set. A word that is
    // not matched exactly, such as "Open" or "halted", gives no phase, as does a missing status.
    std::vector<Case> const cases {
        { "none", std::nullopt, std::nullopt },
        { "open with after hours", status("open", false, true), MarketPhase::Open },
        { "closed with early hours", status("closed", true), MarketPhase::PreMarket },
        { "closed with after hours", status("closed", false, true), MarketPhase::AfterHours },
        { "closed", status("closed"), MarketPhase::Closed },
        { "extended hours", status("extended-hours"), MarketPhase::ExtendedHours },
        { "capital O", status("Open"), std::nullopt },
        { "unknown", status("halted"), std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(market_phase(c.status), c.phase) << c.name;
    EXPECT_EQ(market_phase_word(MarketPhase::Open), "Open");
    EXPECT_EQ(market_phase_word(MarketPhase::ExtendedHours), "Extended hours");
    // The role is a pointer to a member of the palette, so these lines check which colour is
    // chosen without depending on any theme's values.
    EXPECT_EQ(market_phase_role(MarketPhase::ExtendedHours), &kit::ThemePalette::warning);
    EXPECT_EQ(market_phase_role(MarketPhase::Closed), &kit::ThemePalette::text_muted);
    EXPECT_EQ(market_phase_role(MarketPhase::Open), &kit::ThemePalette::up);
}

// The text gives the time alone when the status and the present fall on the same day at the
// server's offset, and adds the weekday and date otherwise.
TEST(MarketTooltipText, SaysSinceWhenInTheServersOwnOffset)
{
    struct Case {
        char const* server_time;
        system_clock::time_point now;
        std::string text;
    };
    // In the fourth row the present is 03:30 UTC on 7 June, which less four hours is 23:30 on 6
    // June, the status's own day, so no date is added. A fraction of a second is read and not
    // shown. A time that cannot be read, or one without an offset, leaves the whole "Since" part
    // out.
    for (auto const& c : std::array<Case, 6> { {
             { "2025-06-06T16:00:00-04:00", friday_evening, "US market closed · Since 4:00 PM ET" },
             { "2025-06-06T09:30:00.123-04:00", friday_evening, "US market closed · Since 9:30 AM ET" },
             // Monday 9 June, 01:00 in New York: Friday is another day there, though not in UTC.
             { "2025-06-06T16:00:00-04:00", sys_days(year(2025) / June / 9) + 5h,
                 "US market closed · Since Fri, Jun 6, 4:00 PM ET" },
             // 23:30 UTC is still 6 June at -04:00: the offset decides the day.
             { "2025-06-06T12:05:00-04:00", sys_days(year(2025) / June / 7) + 3h + 30min,
                 "US market closed · Since 12:05 PM ET" },
             { "not a time", friday_evening, "US market closed" },
             { "2025-06-06T16:00:00", friday_evening, "US market closed" },
         } })
        EXPECT_EQ(market_tooltip_text(MarketPhase::Closed, c.server_time, c.now), c.text) << c.server_time;
}

TEST(MarketStatusPillView, ShowsThePhaseAndRedrawsOnlyWhenTheStatusChanges)
{
    gui::TestApp t;
    kit::testing::load_fonts_and_icons(t);
    auto store = t.app().new_entity(app::new_market_store());
    // The clock is handed in as a function, which lets the test hold the present at one fixed
    // moment.
    auto pill = market_status_pill_new(
        store, [] { return friday_evening; }, t.app());
    auto& window
        = t.draw({ 300, 100 }, [&] { return gui::AnyElement(gui::div().flex().flex_row().child(gui::AnyView(pill))); });
    window.set_rem_size(kit::root_rem_size(1)); // as the window root gives at the default font size
    t.run_until_parked();
    // Before any status arrives the element is still laid out, but with no width, so presence and
    // size are checked separately.
    auto const empty = t.bounds(window, gui::ElementId("market-status"));
    ASSERT_TRUE(empty) << "kept in the title bar without a status";
    EXPECT_EQ(empty->size.width, 0);

    auto set = [&](MarketStatus s) {
        // Sets the status through the store, as the pill would meet it in use, and runs the
        // pending work so that the checks after each call see its effect.
        store.update(t.app(), [&](app::MarketStore& m, gui::Context<app::MarketStore>& cx) {
            app::set_market_status(m, std::move(s), cx);
        });
        t.run_until_parked();
    };
    set(status("open", false, true));
    EXPECT_TRUE(testing::drew_text(window, t.app(), "Open"));
    EXPECT_EQ(t.bounds(window, gui::ElementId("market-status"))->size.height, 22);

    // A store notification with the same status (a quote) leaves the copy and draws nothing new.
    int redraws = 0;
    // This observes the pill and not the store, so it counts the pill's own notifications. It
    // starts after the first status, whose redraw is therefore not counted, and is held in a
    // variable to the end of the test.
    auto const counting = t.app().observe(pill, [&](gui::Entity<MarketStatusPill>, gui::App&) { ++redraws; });
    // Notifies the store's observers without changing anything in it.
    store.update(t.app(), [](app::MarketStore&, gui::Context<app::MarketStore>& cx) { cx.notify(); });
    t.run_until_parked();
    EXPECT_EQ(redraws, 0);
    set(status("open", false, true));
    EXPECT_EQ(redraws, 0) << "an equal status";

    set(status("Open"));
    // The word drawn comes from the phase, not from the server's text: were the text passed
    // through, "Open" would still be on screen here.
    EXPECT_FALSE(testing::drew_text(window, t.app(), "Open")) << "capital O shows nothing";
    set(status("closed", true));
    // After a status without a phase, a known one brings the pill's word back.
    EXPECT_TRUE(testing::drew_text(window, t.app(), "Pre-market"));
}

} // namespace
} // namespace kovex::features
