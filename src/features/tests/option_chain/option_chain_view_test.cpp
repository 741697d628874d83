// The option chain view through the headless harness: requests and answers, the body states
// with their texts, the failed wait with its Retry and its time limit, the ids of the quote cells, headers and contract
// halves, the key actions, the metrics batch off the UI thread with its throttle, the column move and the trade flash.
#include "chain_harness.h"

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"

#include <kovex/app/ports/network_port.h>
#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/option_chain/chain_row_cache.h>
#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/kit/prim/failed_state.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/net/commands.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace kovex::features::option_chain {
namespace {

using namespace std::chrono_literals;

using testing::Chain;
using testing::expiry;

// Walks one chain through a new underlying, both kinds of answer and a change of expiry, counting
// the commands along the way. The harness collects them in `sent`, which is cleared between
// stages, so a count covers only what was sent since the last clear.
TEST(OptionChainView, RequestsFollowTheUnderlyingAndItsExpiries)
{
    Chain c;
    EXPECT_EQ(c.state().underlying, "SPY");
    EXPECT_EQ(c.state().strike_count, 10U);
    EXPECT_TRUE(c.sent.empty());
    // Before the first refresh a new underlying is stored but asks for nothing. The switch to QQQ
    // and back to SPY leaves `sent` empty, and the refresh then sends a single expiries request.
    c.act([](OptionChainView& v, auto& cx) { set_option_chain_underlying(v, "QQQ", cx); });
    EXPECT_TRUE(c.sent.empty()) << "nothing before the first refresh";
    c.act([](OptionChainView& v, auto& cx) { set_option_chain_underlying(v, "SPY", cx); });
    c.act([](OptionChainView& v, auto& cx) { refresh_option_chain(v, cx); });
    ASSERT_EQ(c.taken<net::command::RequestOptionExpiries>().size(), 1U);
    c.sent.clear();
    c.act([](OptionChainView& v, auto& cx) { set_option_chain_underlying(v, "AAPL", cx); });
    // The second symbol is a contract of AAPL and is reduced to its root. That root is already the
    // underlying, so this call changes nothing and the two calls together leave one request.
    c.act([](OptionChainView& v, auto& cx) { set_option_chain_underlying(v, "AAPL240315C00150000", cx); });
    auto const asked = c.taken<net::command::RequestOptionExpiries>();
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].root, "AAPL");
    c.sent.clear();
    // An answer for another root is dropped; ours chooses its first expiry and asks its contracts.
    c.act([](OptionChainView& v, auto& cx) {
        receive_option_expiries(v, net::event::OptionExpiries { { "SPY", { expiry("2025-06-20") } } }, cx);
    });
    EXPECT_FALSE(c.state().expiries_loaded);
    // Two expiries are needed: the answer chooses June, while July serves below as the key of an
    // answer that does not fit and as the target of next_expiry.
    auto const list = std::vector { expiry("2025-06-20"), expiry("2025-07-18") };
    c.act([&](OptionChainView& v, auto& cx) {
        receive_option_expiries(v, net::event::OptionExpiries { { "AAPL", list } }, cx);
    });
    auto const contracts = c.taken<net::command::RequestOptionContracts>();
    ASSERT_EQ(contracts.size(), 1U);
    EXPECT_EQ(contracts[0].expiry_key, "2025-06-20:M");
    c.act([](OptionChainView& v, auto& cx) {
        // A contracts answer must match both the root and the chosen expiry key. The root fits
        // here, but the key is July's while June is chosen.
        receive_option_contracts(v, net::event::OptionContracts { { "AAPL", "2025-07-18:M", {}, {} } }, cx);
    });
    EXPECT_FALSE(c.state().chain.has_value()); // another expiry's answer
    c.act([](OptionChainView& v, auto& cx) {
        receive_option_contracts(
            v, net::event::OptionContracts { { "AAPL", "2025-06-20:M", { { 150, "A1" } }, {} } }, cx);
    });
    ASSERT_TRUE(c.state().chain.has_value());
    c.sent.clear();
    c.act([&](OptionChainView& v, auto& cx) {
        receive_option_expiries(v, net::event::OptionExpiries { { "AAPL", list } }, cx);
    });
    EXPECT_TRUE(c.sent.empty()); // the same list again keeps the loaded choice
    // June is already the chosen expiry, so choosing it again by its dropdown label sends no
    // request.
    c.act([](OptionChainView& v, auto& cx) { choose_expiry_label(v, "2025-06-20 · Monthly", cx); });
    EXPECT_TRUE(c.sent.empty());
    // An action returns whether it did anything. The first run goes from June to July and returns
    // true; the second stands at the end of the list and returns false, without wrapping round to
    // June.
    EXPECT_TRUE(c.run("next_expiry"));
    EXPECT_EQ(c.state().selected_expiry, "2025-07-18:M");
    EXPECT_FALSE(c.run("next_expiry"));
}

// One chain is led through its bodies by answers alone. The order matters: contracts are taken
// only for the chosen expiry, so an expiries answer has to come before them.
TEST(OptionChainView, TheFiveBodiesShowTheirTexts)
{
    Chain c;
    EXPECT_TRUE(c.drew("Loading SPY expirations\u2026"));
    c.act([](OptionChainView& v, auto& cx) {
        // An empty list still counts as an answer: it ends the loading text and shows that nothing
        // is listed. The later list for the same root replaces it, so the empty state is not
        // final.
        receive_option_expiries(v, net::event::OptionExpiries { { "SPY", {} } }, cx);
    });
    EXPECT_TRUE(c.drew("No options listed for SPY"));
    EXPECT_TRUE(c.drew("Search for another underlying."));
    c.act([](OptionChainView& v, auto& cx) {
        receive_option_expiries(v, net::event::OptionExpiries { { "SPY", { expiry("2025-06-20") } } }, cx);
    });
    EXPECT_TRUE(c.drew("Loading option chain\u2026"));
    c.act([](OptionChainView& v, auto& cx) {
        // With no calls and no puts the chain is loaded but has no strikes, which must read
        // differently from a chain still on its way.
        receive_option_contracts(v, net::event::OptionContracts { { "SPY", "2025-06-20:M", {}, {} } }, cx);
    });
    EXPECT_TRUE(c.drew("No strikes for this expiry"));
    EXPECT_TRUE(c.drew("Pick another expiration from the dropdown above."));
    EXPECT_EQ(chain_body_state(c.state()), ChainBodyState::NoStrikes);
    c.load();
    EXPECT_EQ(chain_body_state(c.state()), ChainBodyState::Grid);
    EXPECT_TRUE(c.drew("Strike"));
}

// The two waits of the chain: its underlying's expiries, then the chosen expiry's contracts.
struct WaitCase {
    char const* name;
    std::function<void(Chain&)> reach; // from a new chain to the wait, its request sent
    char const* loading;
    char const* failed;
    // Empty for the expiries request, which is known by its root alone; the chosen expiry's key
    // for the contracts request.
    std::optional<std::string> expiry_key; // of the failure that ends the wait
    std::vector<net::event::OptionRequestFailed> others; // failures of requests it does not wait for
    // Both cases give an empty answer, so the wait ends in NoOptions or NoStrikes and not in the
    // grid.
    std::function<void(Chain&)> answer;
    ChainBodyState answered;
};

// Each failure in `others` differs from the awaited request in one part only. For the contracts
// wait on SPY and 2025-06-20:M these are another root with the same key, the same root with July's
// key, and the same root with no key. A match that skipped either part would let one of them end
// the wait.
std::vector<WaitCase> wait_cases()
{
    return {
        { "expiries", [](Chain& c) { c.act([](OptionChainView& v, auto& cx) { refresh_option_chain(v, cx); }); },
            "Loading SPY expirations\u2026", "Couldn't load SPY expirations", std::nullopt,
            { { "QQQ", std::nullopt, "404 no options for QQQ" }, { "SPY", "2025-06-20:M", "500 contracts" } },
            [](Chain& c) { c.expiries("SPY", {}); }, ChainBodyState::NoOptions },
        { "contracts",
            [](Chain& c) {
                // The contracts wait can be reached only through an expiries answer. That answer
                // chooses June, the first of the two, and makes the contracts request the last
                // command sent, which is the one the tests read back.
                c.act([](OptionChainView& v, auto& cx) { refresh_option_chain(v, cx); });
                c.expiries("SPY", { expiry("2025-06-20"), expiry("2025-07-18") });
            },
            "Loading option chain\u2026", "Couldn't load the option chain", "2025-06-20:M",
            { { "QQQ", "2025-06-20:M", "404 no options for QQQ" }, { "SPY", "2025-07-18:M", "500 other expiry" },
                { "SPY", std::nullopt, "500 expiries" } },
            [](Chain& c) {
                c.act([](OptionChainView& v, auto& cx) {
                    receive_option_contracts(v, net::event::OptionContracts { { "SPY", "2025-06-20:M", {}, {} } }, cx);
                });
            },
            ChainBodyState::NoStrikes },
    };
}

// Runs both waits through the same steps: failures that belong to other requests, the chain's own
// failure, a second one, Retry, and at last an answer. Each wait gets a new chain, so no state is
// carried over.
TEST(OptionChainView, AFailureOfItsOwnRequestShowsTheServersTextAndRetryAsksAgain)
{
    for (auto const& k : wait_cases()) {
        SCOPED_TRACE(k.name);
        Chain c;
        k.reach(c);
        // The request is kept as text because `sent` is cleared before the click. Retry is later
        // compared with it, so the root and, for contracts, the expiry have to come out the same.
        auto const asked = net::render_command(c.sent.back());
        for (auto const& other : k.others)
            c.fail(other.root, other.expiry_key, other.message);
        EXPECT_TRUE(c.drew(k.loading));
        EXPECT_FALSE(c.has("option-chain-retry"));

        // This failure matches in root and key, so it ends the wait: the loading text gives way to
        // the title of the failed state, with the server's message below it.
        c.fail("SPY", k.expiry_key, "404 no options for SPY");
        EXPECT_TRUE(c.drew(k.failed));
        EXPECT_TRUE(c.drew("404 no options for SPY"));
        EXPECT_FALSE(c.drew(k.loading));
        // The first refusal has ended the wait, so a second one for the same request finds nothing
        // to fail and must not replace the message on show. A refusal after a timeout is treated
        // differently, as the next test shows.
        c.fail("SPY", k.expiry_key, "500 a second time");
        EXPECT_FALSE(c.drew("500 a second time")) << "nothing waits any more";

        // Cleared so that the count of one below is Retry's own command and not the request that
        // failed.
        c.sent.clear();
        c.t.click(*c.window, gui::ElementId("option-chain-retry"));
        c.redraw();
        ASSERT_EQ(c.sent.size(), 1U);
        EXPECT_EQ(net::render_command(c.sent[0]), asked) << "the same request again";
        EXPECT_TRUE(c.drew(k.loading));
        EXPECT_FALSE(c.has("option-chain-retry"));
        // After Retry the chain waits as it did the first time, so a normal answer still leads to
        // the normal body.
        k.answer(c);
        EXPECT_EQ(chain_body_state(c.state()), k.answered);
    }
}

// The clock is stepped by hand up to the limit and on to it, so the edge is checked to the
// millisecond. What comes after the timeout is then tried in turn: a late refusal, then a late
// answer.
TEST(OptionChainView, NoAnswerWithinTheTimeLimitFailsTheWaitAndALateAnswerStillShows)
{
    auto const limit = app::rest_time_limit();
    for (auto const& k : wait_cases()) {
        SCOPED_TRACE(k.name);
        Chain c;
        k.reach(c);
        // One millisecond short of the limit the chain is still loading; the next millisecond
        // reaches the limit exactly, and that is already enough to fail the wait.
        c.t.advance_clock(limit - 1ms);
        EXPECT_TRUE(c.drew(k.loading));
        c.t.advance_clock(1ms);
        EXPECT_TRUE(c.drew(k.failed));
        // The detail text is built from the same limit, so the time it tells the user follows the
        // constant.
        EXPECT_TRUE(c.drew(kit::no_answer_detail(limit)));
        EXPECT_TRUE(c.has("option-chain-retry"));
        EXPECT_TRUE(c.state().wait.limit.done()) << "no timer once it fired";
        // A timeout leaves the request open to a reply. The server's own reason therefore replaces
        // the general text, although the body has already failed.
        c.fail("SPY", k.expiry_key, "503 late");
        EXPECT_TRUE(c.drew("503 late")) << "a late refusal tells why";
        // The late answer is still taken and clears the failed state together with its Retry
        // button.
        k.answer(c);
        EXPECT_EQ(chain_body_state(c.state()), k.answered);
        EXPECT_FALSE(c.has("option-chain-retry"));
    }
}

// With L for the limit, the expiries are asked at 0 and answered at L/2, which asks for June's
// contracts. July replaces June at L. June's limit would pass at 1.5 L and July's passes at 2 L,
// so the checks just after those two moments tell whether a replaced request still has a running
// timer.
TEST(OptionChainView, TheTimeLimitNeverFiresForAnAnsweredOrReplacedRequest)
{
    auto const limit = app::rest_time_limit();
    Chain c;
    EXPECT_TRUE(c.state().wait.limit.done()) << "nothing asked, nothing waits";
    c.act([](OptionChainView& v, auto& cx) { refresh_option_chain(v, cx); });
    c.t.advance_clock(limit / 2);
    c.expiries("SPY", { expiry("2025-06-20"), expiry("2025-07-18") });
    // Half the limit after asking for the first expiry's contracts, the second one is chosen.
    c.t.advance_clock(limit / 2);
    EXPECT_TRUE(c.run("next_expiry"));
    // The extra millisecond puts the clock just past 1.5 L. A timer left over from June would have
    // failed the chain by now, while July has waited only half its time.
    c.t.advance_clock(limit / 2 + 1ms);
    EXPECT_EQ(chain_body_state(c.state()), ChainBodyState::LoadingChain) << "the first expiry's limit passed";
    c.t.advance_clock(limit / 2);
    EXPECT_EQ(chain_body_state(c.state()), ChainBodyState::ChainFailed) << "the second's passed";
    // The answer comes after July's own timeout. It must fill the grid and leave no timer behind.
    c.act([](OptionChainView& v, auto& cx) {
        receive_option_contracts(
            v, net::event::OptionContracts { { "SPY", "2025-07-18:M", { { 150, "C150" } }, {} } }, cx);
    });
    EXPECT_EQ(chain_body_state(c.state()), ChainBodyState::Grid);
    EXPECT_TRUE(c.state().wait.limit.done());
    // Twice the limit goes by with the grid on show, long enough for a forgotten timer of an
    // earlier request to fire.
    c.t.advance_clock(2 * limit);
    EXPECT_EQ(chain_body_state(c.state()), ChainBodyState::Grid);
}

// An animation that goes on asking for frames behind a failed body would keep the window drawing
// for nothing. The frames are counted while waiting, after the failure, and once more after a
// further time limit.
TEST(OptionChainView, AFailedWaitDrawsNoMoreFrames)
{
    // The two ways a wait can fail, a refusal and the time limit, both have to stop the spinner.
    struct Case {
        char const* name;
        std::function<void(Chain&)> fail;
    };
    for (auto const& k : std::array<Case, 2> { {
             { "refused", [](Chain& c) { c.fail("SPY", std::nullopt, "404 no options for SPY"); } },
             { "no answer", [](Chain& c) { c.t.advance_clock(app::rest_time_limit()); } },
         } }) {
        SCOPED_TRACE(k.name);
        Chain c;
        // The frames drawn over a second, the clock moved on a frame's time at a step.
        auto const frames_in_a_second = [&] {
            // The window's count only grows, so the difference gives the frames drawn during the
            // 60 steps.
            auto const before = c.window->frame_count();
            for (int step = 0; step < 60; ++step)
                c.t.advance_clock(gui::Window::animation_frame_interval);
            return c.window->frame_count() - before;
        };
        c.act([](OptionChainView& v, auto& cx) { refresh_option_chain(v, cx); });
        // This bound shows that the count does see the spinner; without it the zeros below would
        // prove nothing. It asks for half of the 60 steps, not for a frame at every one.
        EXPECT_GE(frames_in_a_second(), 30U) << "the spinner turns while the chain waits";
        k.fail(c);
        ASSERT_EQ(chain_body_state(c.state()), ChainBodyState::ExpiriesFailed);
        c.t.advance_clock(gui::Window::animation_frame_interval); // the frame the spinner's last one asked for
        EXPECT_EQ(frames_in_a_second(), 0U);
        // In the refused case the limit of the first request has not yet run out. Passing it here
        // shows that its timer does not wake the window.
        c.t.advance_clock(app::rest_time_limit());
        EXPECT_EQ(frames_in_a_second(), 0U) << "nor after the time limit";
    }
}

// An element's id is how tests and clicks find it, so the shapes are pinned here: side, then bid
// or ask, then the strike for a cell; side and slot number for a header; side and strike for a
// draggable half. A whole strike is written 450 and a half one 452.5.
TEST(OptionChainView, CellsHeadersAndHalvesCarryTheirIds)
{
    Chain c(1200); // wide enough for all seven columns a side
    EXPECT_EQ(c.state().layout.max_column_offset, 0U);
    c.load();
    c.quote("SPY", 451.0);
    // The numbers after the symbol are last, bid and ask. The click on the put's ask below
    // therefore stages a price of 2.2.
    c.quote("SPY250620C00450000", 3.1, 3.0, 3.2);
    c.quote("SPY250620P00452500", 2.1, 2.0, 2.2);
    EXPECT_TRUE(c.has("option-chain-rows"));
    EXPECT_TRUE(c.has("oc-cask-450"));
    EXPECT_TRUE(c.has("oc-pbid-452.5"));
    EXPECT_FALSE(c.has("oc-cbid-452.5")); // no quote: no action
    // Header slots count from 0, so the seven columns of a side end at 6.
    EXPECT_TRUE(c.has("oc-th-c-0"));
    EXPECT_TRUE(c.has("oc-th-p-6"));
    EXPECT_TRUE(c.has("oc-drag-p-452.5"));
    EXPECT_TRUE(c.has("oc-drag-c-450"));
    // A click on an ask stages a buy of that contract. The event is a ticket intent that holds an
    // AddLeg, so two variants are opened, each checked for null before its content is read.
    c.t.click(*c.window, gui::ElementId("oc-pask-452.5"));
    ASSERT_EQ(c.events.size(), 1U);
    auto const* intent = std::get_if<order_ticket::TicketIntent>(&c.events[0]);
    ASSERT_NE(intent, nullptr);
    auto const* leg = std::get_if<order_ticket::intent::AddLeg>(intent);
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->side, core::OrderSide::Buy);
    EXPECT_EQ(leg->put_call, core::PutCall::Put);
    EXPECT_EQ(leg->price, 2.2);
    EXPECT_EQ(leg->label, "SPY 452.5P 2025-06-20");
}

// Header and rows are laid out apart from each other, so their columns could drift. Cells on both
// sides of the strike are compared with their headers, at one width without column scroll and at
// one with it.
TEST(OptionChainView, EveryRowsCellsLineUpUnderTheHeadersColumns)
{
    // The call bid and ask are the last two slots of the calls, the put bid the first of the puts,
    // at widths where every column shows and where the column scroll hides some.
    struct Case {
        float width;
        // The slot is 5 at both widths because headers are numbered by their place in the column
        // order, not by their place on the screen. At 900 the calls in slots 0 and 1 are hidden
        // and the bid still has slot 5.
        std::size_t call_bid_slot;
    };
    for (auto const [width, call_bid_slot] : std::array<Case, 2> { { { 1200, 5 }, { 900, 5 } } }) {
        SCOPED_TRACE(width);
        Chain c(width);
        c.load();
        c.quote("SPY", 451.0);
        c.quote("SPY250620C00450000", 3.1, 3.0, 3.2);
        c.quote("SPY250620P00452500", 2.1, 2.0, 2.2);
        // The same left edge and width, to a hundredth of a pixel.
        auto const lines_up = [&](std::string const& cell, std::string const& header) {
            auto const a = c.t.bounds(*c.window, gui::ElementId(cell));
            auto const b = c.t.bounds(*c.window, gui::ElementId(header));
            // A missing element ends only this lambda, not the test, so the other pairs are still
            // compared.
            ASSERT_TRUE(a && b) << cell << " " << header;
            EXPECT_NEAR(a->origin.x, b->origin.x, 0.01) << cell;
            EXPECT_NEAR(a->size.width, b->size.width, 0.01) << cell;
        };
        auto const slot = [](char const* side, std::size_t index) { return fmt::format("oc-th-{}-{}", side, index); };
        lines_up("oc-cbid-450", slot("c", call_bid_slot));
        lines_up("oc-cask-450", slot("c", call_bid_slot + 1));
        lines_up("oc-pbid-452.5", slot("p", 0));
    }
}

// The bid cell lies inside the call half, and both react to the mouse. The cell has to win while
// the pointer is on it, and the half has to take over again as soon as the pointer leaves it.
TEST(OptionChainView, AHoveredBidOrAskShowsItsBackgroundAndThePointingHandTheHalfTheOpenHand)
{
    Chain c(1200);
    c.load();
    c.quote("SPY", 451.0);
    c.quote("SPY250620C00450000", 3.1, 3.0, 3.2);
    auto const cell = *c.t.bounds(*c.window, gui::ElementId("oc-cbid-450"));
    auto const sell_bg = kit::theme_color(&kit::ThemePalette::down_bg, c.t.app());
    // Searches the painted scene for a quad in the sell colour with the cell's left edge, width
    // and top. Colour alone would not do, as the same colour may be painted elsewhere.
    auto const fills_cell = [&] {
        for (auto const& primitive : c.window->scene().primitives)
            if (auto const* quad = std::get_if<gui::Quad>(&primitive.kind); quad
                && quad->background == gui::Fill { sell_bg } && std::abs(quad->bounds.origin.x - cell.origin.x) < 0.01f
                && std::abs(quad->bounds.size.width - cell.size.width) < 0.01f
                && quad->bounds.origin.y == cell.origin.y)
                return true;
        return false;
    };
    // No fill before the pointer arrives, so the one found later comes from the hover.
    EXPECT_FALSE(fills_cell());
    c.t.mouse_move(*c.window, cell.center());
    c.redraw();
    EXPECT_TRUE(fills_cell());
    EXPECT_EQ(c.window->cursor_style(), gui::CursorStyle::PointingHand);
    // Beside the cell, still over the call half that drags the contract.
    c.t.mouse_move(*c.window, { cell.origin.x - 20, cell.center().y });
    // Twenty pixels to the left of the bid is the column before it, where no cell action applies
    // and only the drag of the contract is left.
    c.redraw();
    EXPECT_FALSE(fills_cell());
    EXPECT_EQ(c.window->cursor_style(), gui::CursorStyle::OpenHand);
}

// A new chain for each cell keeps the first cell's hint from being on show when the second is
// tested.
TEST(OptionChainView, TheBidAndAskCellsTellTheirActionAndItsKeyOnHover)
{
    struct Case {
        char const* cell;
        char const* title;
        char const* key;
    };
    for (auto const& [cell, title, key] : std::array<Case, 2> { {
             { "oc-cask-450", "Buy at ask", "B" },
             { "oc-pbid-452.5", "Sell at bid", "S" },
         } }) {
        SCOPED_TRACE(cell);
        Chain c(1200);
        c.load();
        c.quote("SPY", 451.0);
        c.quote("SPY250620C00450000", 3.1, 3.0, 3.2);
        c.quote("SPY250620P00452500", 2.1, 2.0, 2.2);
        ASSERT_TRUE(c.has(cell));
        // The title must be absent first; otherwise finding it after the hover would not show that
        // the hover brought it.
        EXPECT_FALSE(c.drew(title));
        c.t.mouse_move(*c.window, c.t.bounds(*c.window, gui::ElementId(cell))->center());
        // The hint waits before it opens, so the clock has to move while the pointer rests on the
        // cell.
        c.t.advance_clock(std::chrono::milliseconds(500));
        c.redraw();
        EXPECT_TRUE(c.drew(title));
        EXPECT_TRUE(c.has("tab-shortcut")) << "with the default key " << key;
    }
}

// The cursor is a strike and a side. Moves that change neither return false, and staging needs
// both, so the test goes from no cursor to a staged leg and back to no cursor.
TEST(OptionChainView, TheKeyboardCursorAndStaging)
{
    Chain c;
    c.load();
    c.quote("SPY", 451.0);
    c.quote("SPY250620P00452500", 2.1, 2.0, 2.2);
    EXPECT_FALSE(c.run("sell_at_bid")); // no cursor side
    EXPECT_FALSE(c.run("cursor_calls"));
    EXPECT_TRUE(c.run("cursor_down")); // onto the window's first row, calls
    EXPECT_EQ(c.state().cursor_side, cursor_calls_side);
    auto const first = c.state().cursor_strike;
    // The cursor stands on the first row, so there is nowhere to go up and the action reports that
    // it did nothing.
    EXPECT_FALSE(c.run("cursor_up"));
    // Steps down until 452.5 is reached. The result of the action is part of the condition, so the
    // loop also stops at the last row if the strike is not there.
    while (c.state().cursor_strike != 452.5 && c.run("cursor_down")) { }
    EXPECT_NE(first, 452.5);
    EXPECT_TRUE(c.run("cursor_puts"));
    EXPECT_FALSE(c.run("cursor_puts"));
    // Sells at the bid of the put under the cursor, so the price is 2.0 and not the last trade of
    // 2.1.
    EXPECT_TRUE(c.run("sell_at_bid"));
    ASSERT_EQ(c.events.size(), 1U);
    auto const& leg = std::get<order_ticket::intent::AddLeg>(std::get<order_ticket::TicketIntent>(c.events[0]));
    EXPECT_EQ(leg.side, core::OrderSide::Sell);
    EXPECT_EQ(leg.put_call, core::PutCall::Put);
    EXPECT_EQ(leg.price, 2.0);
    EXPECT_EQ(leg.label, "SPY 452.5P 2025-06-20");
    // The count goes down in steps of two, here from 10 to 8.
    EXPECT_TRUE(c.run("fewer_strikes"));
    EXPECT_EQ(c.state().strike_count, 8U);
    // Recentring drops the cursor as well, which is why the buy after it has no contract to stage
    // and returns false.
    EXPECT_TRUE(c.run("recenter_atm"));
    EXPECT_FALSE(c.run("buy_at_ask")); // the cursor strike is not a number
    EXPECT_FALSE(c.run("no_such_action"));
}

// The first half follows a real batch from the quotes to its stored result. The second half calls
// the batch functions by hand, so that a restart falls between the start and the finish of one
// batch.
TEST(OptionChainView, MetricsRunOffTheUiThreadAndAStaleBatchIsDropped)
{
    Chain c;
    c.load();
    c.quote("SPY", 451.0);
    c.quote("SPY250620C00450000", 3.1, 3.0, 3.2);
    // Lets the work that is ready run; the loop below then moves the clock up to 50 times by 10
    // ms, because a throttled batch may not be due yet. It stops as soon as the contract has its
    // metrics.
    c.t.run_until_parked();
    // The batch ran on the background executor and came back on the UI thread.
    for (int i = 0; i < 50 && !c.state().metrics.metrics.contains("SPY250620C00450000"); ++i)
        c.t.advance_clock(10ms);
    ASSERT_TRUE(c.state().metrics.metrics.contains("SPY250620C00450000"));
    // The mark has to be cleared when the batch ends.
    EXPECT_FALSE(c.state().metrics.in_flight);
    // New contracts raise the generation: a batch started before them is dropped.
    auto const generation = c.act([](OptionChainView& v, auto&) { return start_metrics(v.metrics); });
    c.act([](OptionChainView& v, auto&) { restart_metrics(v.metrics); });
    std::vector<ChainMetricsResult> late(1);
    late[0].symbol = "late";
    // The batch carries the generation it started with, which the restart has made old. The finish
    // returns false and stores none of the results, so figures for replaced contracts do not reach
    // the new chain.
    EXPECT_FALSE(c.act([&](OptionChainView& v, auto&) {
        return finish_metrics_batch(v.metrics, generation, std::move(late), gui::Instant {});
    }));
    EXPECT_FALSE(c.state().metrics.metrics.contains("late"));
}

// At 900 two of the seven columns a side do not fit. They are cut at the outer edge, slots 0 and 1
// of the calls, which keeps the bid and ask next to the strike.
TEST(OptionChainView, ColumnMovesAreSavedOnceAndColumnsScrollAtNarrowWidths)
{
    Chain c(900);
    c.load();
    EXPECT_EQ(c.state().layout.max_column_offset, 2U);
    EXPECT_TRUE(c.state().layout.calls_hidden[0] && c.state().layout.calls_hidden[1]);
    // Each run scrolls by one column. The offset goes 0, 1, 2, and the third run returns false at
    // the maximum.
    EXPECT_TRUE(c.run("columns_out"));
    EXPECT_TRUE(c.run("columns_out"));
    EXPECT_FALSE(c.run("columns_out"));
    EXPECT_EQ(c.state().column_offset, 2U);
    // Moves the column at slot 5 to slot 1. Bid lands in 1 and the columns from there on shift by
    // one, so Iv goes from 1 to 2.
    c.act([](OptionChainView& v, auto& cx) { move_chain_column(v, cursor_calls_side, 5, 1, cx); });
    auto const calls = c.state().columns.calls;
    EXPECT_EQ(calls[1], core::ChainColumn::Bid);
    EXPECT_EQ(calls[2], core::ChainColumn::Iv);
    // The same slot as source and target leaves the order as it is.
    c.act([](OptionChainView& v, auto& cx) { move_chain_column(v, cursor_calls_side, 3, 3, cx); });
    EXPECT_EQ(c.state().columns.calls, calls);
}

// The sideways bar's thumb the last frame painted, inside the bar.
std::optional<gui::Bounds> column_bar_thumb(Chain& c)
{
    auto const bar = c.t.bounds(*c.window, gui::ElementId("oc-columns-scrollbar"));
    // No bar element and a bar without a painted thumb both give an empty result, so a caller
    // tests for "no thumb" in one way.
    if (!bar)
        return std::nullopt;
    auto const thumbs = kit::testing::scroll_thumbs(*c.window, *bar, kit::ScrollbarAxis::Horizontal);
    if (thumbs.empty())
        return std::nullopt;
    return thumbs.front();
}

// Both ways of using the bar must end at the same place, the full column offset with the thumb at
// the end of its track.
TEST(OptionChainView, ASidewaysBarShowsTheColumnScrollAndMovesItByWholeColumns)
{
    {
        Chain c(1200);
        c.load();
        EXPECT_FALSE(c.has("oc-columns-scrollbar")) << "every column fits: no bar";
        EXPECT_FALSE(column_bar_thumb(c));
    }
    // A drag of the thumb to the track's end, and a press on the track at its end.
    for (bool const drag : { true, false }) {
        SCOPED_TRACE(drag ? "drag" : "track press");
        Chain c(900);
        c.load();
        auto const& layout = c.state().layout;
        ASSERT_EQ(layout.max_column_offset, 2U);
        ASSERT_TRUE(layout.calls_hidden[0]) << "Delta is cut at first";
        auto const bar = c.t.bounds(*c.window, gui::ElementId("oc-columns-scrollbar"));
        auto const rows = c.t.bounds(*c.window, gui::ElementId("option-chain-rows"));
        ASSERT_TRUE(bar && rows);
        // The bar's element covers the rows as well as its strip, so the rows have to end one
        // strip's thickness above its bottom edge.
        EXPECT_NEAR(rows->bottom(), bar->bottom() - kit::scrollbar_strip_thickness(*c.window, c.t.app()), 0.01)
            << "the bar's strip lies under the strike rows";
        auto const thumb = column_bar_thumb(c);
        ASSERT_TRUE(thumb) << "the bar is drawn";
        EXPECT_NEAR(thumb->left(), bar->left() + 4, 0.5) << "at the start of the track";
        // The shown share: the width over the width and the two columns still to come.
        auto const share = bar->size.width / (bar->size.width + 2 * 64);
        // The thumb loses 8 pixels, 4 at each end of the track, and the two hidden columns count
        // 64 each. With a bar 512 wide the share is 512 / 640 = 0.8, so the thumb would be 409.6 -
        // 8 = 401.6 wide.
        EXPECT_NEAR(thumb->size.width, bar->size.width * share - 8, 0.5);

        auto const y = thumb->center().y;
        // Two pixels inside the right edge: still on the bar, but past the place where the thumb
        // can end, so the drag is sure to reach the maximum.
        auto const end = gui::Point<gui::Pixels> { bar->right() - 2, y };
        if (drag) {
            c.t.mouse_down(*c.window, thumb->center());
            c.t.mouse_move(*c.window, { thumb->center().x + 40, y }, gui::MouseButton::Left);
            // The bar takes a drag's moves at most every 8 ms, as a hand makes them.
            c.t.advance_clock(20ms);
            c.t.mouse_move(*c.window, end, gui::MouseButton::Left);
            c.t.mouse_up(*c.window, end);
        } else {
            // The thumb is still at the start here, so this press lands on the bare track and has
            // to bring the thumb over by itself.
            c.t.mouse_down(*c.window, end);
            c.t.mouse_up(*c.window, end);
        }
        c.redraw();
        EXPECT_EQ(c.state().column_offset, c.state().layout.max_column_offset);
        EXPECT_FALSE(c.state().layout.calls_hidden[0]) << "Delta is brought into view";
        auto const delta = c.t.bounds(*c.window, gui::ElementId("oc-th-c-0"));
        ASSERT_TRUE(delta);
        EXPECT_GE(delta->left(), bar->left() - 0.5F) << "Delta's header is drawn whole";
        auto const moved = column_bar_thumb(c);
        ASSERT_TRUE(moved);
        // The same 4 pixel margin as at the start, now on the right.
        EXPECT_NEAR(moved->right(), bar->right() - 4, 0.5) << "the thumb stands at the end";
    }
}

// Every frame lays the strike list out; a row is built again only when what it shows changed.
TEST(OptionChainView, AFrameBuildsOnlyTheRowsWhoseContentChanged)
{
    Chain c(1200);
    c.load();
    c.quote("SPY", 451.0);
    c.quote("SPY250620C00450000", 3.1, 3.0, 3.2);
    // The quotes above set off a trade flash, which changes what the row shows. It has to run out
    // first, or its end could add a rebuilt row to a count below.
    c.t.advance_clock(400ms);
    c.redraw();
    auto const items = c.state().scroll_handle.visible_range().second;
    // The price line is an item of the list too, so a change that touches everything rebuilds six
    // items and not five.
    ASSERT_EQ(items, 6U) << "five strikes and the price line";
    struct Case {
        char const* what;
        std::function<void()> change;
        std::uint64_t rows;
        char const* drawn;
    };
    // The cases run in turn on one chain, so each starts from what the last one left: the ask is
    // 3.20 until the second case sets it to 3.50, and the later cases must still show 3.50.
    std::array<Case, 4> const cases { {
        { "a frame for another widget", [&] { c.window->refresh(); }, 0, "3.20" },
        { "a quote of a contract in view", [&] { c.quote("SPY250620C00450000", 3.4, 3.3, 3.5); }, 1, "3.50" },
        { "a quote of a contract out of the chain", [&] { c.quote("SPY250620C00999000", 1.0, 0.9, 1.1); }, 0, "3.50" },
        { "a column moved", [&] { c.act([](OptionChainView& v, auto& cx) { move_chain_column(v, 0, 5, 1, cx); }); },
            items, "3.50" },
    } };
    for (auto const& [what, change, rows, drawn] : cases) {
        // The cache counts builds over its whole life, so only the difference belongs to this
        // change.
        auto const before = c.state().row_cache->rows_built();
        change();
        c.redraw();
        EXPECT_EQ(c.state().row_cache->rows_built() - before, rows) << what;
        EXPECT_TRUE(c.drew(drawn)) << what;
    }
}

TEST(OptionChainView, ATradePrintLightsItsCellsForAMoment)
{
    Chain c;
    c.load();
    c.quote("SPY", 451.0);
    c.quote("SPY250620C00450000", 3.1, 3.0, 3.2);
    // A print of a trade starts a timer that ends the highlight. It must be gone after 400 ms, or
    // the cells would stay lit until something else redrew them.
    EXPECT_TRUE(c.state().flash_timer_pending);
    c.t.advance_clock(400ms);
    EXPECT_FALSE(c.state().flash_timer_pending);
}

TEST(OptionChainView, ContractsNearTheWindowAreSubscribedOnlyWithAPrice)
{
    Chain c;
    c.load();
    // The contracts are loaded but SPY has no price yet, so there is no window of strikes around
    // it to subscribe to. The first quote of the underlying fills the set.
    EXPECT_TRUE(c.state().subscribed_contracts.empty());
    c.quote("SPY", 451.0);
    EXPECT_FALSE(c.state().subscribed_contracts.empty());
    EXPECT_TRUE(c.state().subscribed_contracts.contains("SPY250620P00452500"));
    // A contract can be absent as an empty optional or as an empty string, and neither may end up
    // as a symbol. The range 0 to 2 takes the first two rows, which leaves C1 and P2; the third
    // row lies outside it.
    std::vector<core::OptionChainRow> rows { { "C1", std::nullopt, 1 }, { std::string(), "P2", 2 }, { "C3", "P3", 3 } };
    EXPECT_EQ(collect_chain_contract_symbols(rows, 0, 2), (std::set<std::string, std::less<>> { "C1", "P2" }));
}

// The market store holds quotes for the whole program, so the chain has to pick out its own: the
// underlying and the contracts it subscribes to. The other quotes must not cost it a redraw.
TEST(OptionChainView, OnlyAQuoteOfASubscribedSymbolRedrawsTheChain)
{
    Chain c;
    int notices = 0;
    auto const counting = c.t.app().observe(*c.view, [&](gui::Entity<OptionChainView>, gui::App&) { ++notices; });
    auto const redraws = [&](std::string const& symbol, double last) {
        notices = 0;
        features::testing::apply_last_trade(c.t.app(), c.market, symbol, last);
        // Read before the redraw, so that a notice raised while drawing is not taken for one
        // caused by the quote.
        auto const seen = notices;
        c.redraw();
        return seen > 0;
    };
    EXPECT_FALSE(redraws("SPY", 450.0)) << "before the first refresh the chain subscribes to nothing";
    c.load();
    c.quote("SPY", 451.0);
    ASSERT_TRUE(c.state().subscribed_contracts.contains("SPY250620C00450000"));
    struct Case {
        char const* symbol;
        double last;
        bool redraws;
    };
    for (auto const& k : std::array<Case, 5> { {
             { "MSFT", 410.0, false },
             { "SPY250620C00999000", 1.0, false },
             { "SPY", 452.0, true },
             { "SPY250620C00450000", 3.1, true },
             { "QQQ", 480.0, false },
         } })
        EXPECT_EQ(redraws(k.symbol, k.last), k.redraws) << k.symbol;

    // Several quotes in one update: the chain redraws when one of them is its own.
    auto const together = [&](std::vector<std::string> const& symbols) {
        notices = 0;
        // All the quotes go into one update of the store, so the chain has to look through every
        // changed symbol. Looking only at the first or the last would miss the contract that
        // stands between MSFT and QQQ.
        c.t.app().update(c.market, [&](app::MarketStore& store, gui::Context<app::MarketStore>& cx) {
            for (auto const& symbol : symbols) {
                core::Quote update;
                update.symbol = symbol;
                update.last_trade = 10.0 + static_cast<double>(notices);
                app::apply_quote(store, std::move(update), cx);
            }
        });
        auto const seen = notices;
        c.redraw();
        return seen > 0;
    };
    EXPECT_FALSE(together({ "MSFT", "QQQ", "IWM" }));
    EXPECT_TRUE(together({ "MSFT", "SPY250620C00450000", "QQQ" }));
    EXPECT_TRUE(together({ "SPY", "MSFT" }));
}

// The drag goes through the mouse and not through a direct call, so the headers' ids, the drop and
// the save of the order are covered together.
TEST(OptionChainView, DraggingAHeaderOntoAnotherReordersTheSideAndSavesOnce)
{
    Chain c(1200);
    c.load();
    auto const saves = c.prefs_saves;
    c.drag("oc-th-c-5", "oc-th-c-1"); // BID onto IV
    auto const calls = c.state().columns.calls;
    // Bid is taken out of slot 5 and put in at slot 1. Iv, OpenInterest, Volume and Last each move
    // one to the right, and Delta and Ask stay where they were.
    EXPECT_EQ(calls,
        (core::ChainColumnOrder { core::ChainColumn::Delta, core::ChainColumn::Bid, core::ChainColumn::Iv,
            core::ChainColumn::OpenInterest, core::ChainColumn::Volume, core::ChainColumn::Last,
            core::ChainColumn::Ask }));
    EXPECT_EQ(c.prefs_saves, saves + 1);
    // The order is also read back from the prefs, since the count alone does not tell what was
    // saved.
    EXPECT_EQ(storage::prefs_chain_columns(*c.prefs).calls, calls);
    c.drag("oc-th-c-2", "oc-th-c-2"); // on itself
    c.drag("oc-th-c-2", "oc-th-p-2"); // onto the other side
    EXPECT_EQ(c.state().columns.calls, calls);
    // Neither of the two drops changes the order, so neither may cause another save.
    EXPECT_EQ(c.prefs_saves, saves + 1);
}

TEST(OptionChainView, AContractHalfDragsTheContractAsTheDropTargetsTakeIt)
{
    Chain c(1200);
    c.load();
    // The last argument leaves the button down at the target, as what is being dragged can be read
    // from the window only while the drag goes on.
    c.drag("oc-drag-p-452.5", "oc-drag-c-450", true);
    auto const* dragged = c.window->dragged<ContractDrag>();
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(*dragged->symbol, "SPY250620P00452500");
    EXPECT_EQ(dragged->underlying, "SPY");
    // The drag names the view it came from, so a target can tell one chain from another.
    EXPECT_EQ(dragged->owner, c.view->id());
    // Lets go of the button, so the drag does not outlive the test.
    c.t.mouse_up(*c.window, c.centre("oc-drag-c-450"));
}

} // namespace
} // namespace kovex::features::option_chain
