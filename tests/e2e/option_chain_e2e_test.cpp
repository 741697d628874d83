// The option chain in the signed-in window: the default layout shows the chain in its dock tab;
// a sandbox underlying typed into its own search becomes its underlying, and the sandbox's
// expiries and the first expiry's strikes come in and show with the contracts' quotes. Clicks on
// their bids and asks stage legs, which are reviewed and placed as one order with legs; the next
// cell clicked after a placement starts an order of its own, and a fifth leg is refused with a text.
#include "child_process.h"
#include "demo_sign_in.h"
#include "logged_counts.h"
#include "sandbox_book.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(TerminalOnScreen, TheOptionChainShowsTheExpiriesAndStrikesOfASandboxUnderlying)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    auto& launcher = *terminal.launcher;
    ASSERT_TRUE(sign_in_demo_user(desktop, launcher, terminal.window, false));
    ASSERT_TRUE(type_symbol_into_logged_field(desktop, terminal, "option chain search", "KVXA"));
    ASSERT_TRUE(wait_until(30s, [&] {
        return logged_some(launcher.err(), "option chain lists ", R"( expiry\(ies\) of KVXA)");
    })) << launcher.err();
    ASSERT_TRUE(wait_until(30s, [&] {
        return logged_some(launcher.err(), "option chain shows ", " strike\\(s\\) of KVXA ");
    })) << launcher.err();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("option-chain.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

// The strikes whose cell of `column` ("cbid", "cask", "pbid" or "pask") the chain logged where it
// lies, lowest first: a cell logs only while it has a price to stage.
std::vector<std::string> strikes_with_cell(std::string const& log, std::string const& column)
{
    std::regex const line("option chain oc-" + column + R"(-([0-9.]+) at )");
    std::map<double, std::string> strikes;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        strikes.emplace(std::stod((*it)[1]), (*it)[1]);
    std::vector<std::string> texts;
    for (auto const& [strike, text] : strikes)
        texts.push_back(text);
    return texts;
}

// How many orders the sandbox's book holds (the account's history among them).
std::size_t book_size()
{
    auto const book = nlohmann::json::parse(sandbox_orders(), nullptr, false);
    return book.is_array() ? book.size() : 0;
}

// The order ticket's own window while it is on screen.
std::optional<std::string> ticket_window(TerminalDesktop const& desktop)
{
    return desktop.visible_window_titled("Order Ticket");
}

// A leg's strike, written as text or as a number.
double leg_strike(nlohmann::json const& leg)
{
    auto const& strike = leg["strikePrice"];
    return strike.is_string() ? std::stod(strike.get<std::string>()) : strike.get<double>();
}

// The legs of an order as strike, side, put or call and ratio, in strike order.
std::string legs_text(nlohmann::json const& order)
{
    std::map<double, std::string> legs;
    for (auto const& leg : order["legs"])
        legs[leg_strike(leg)]
            += leg.value("side", "") + " " + leg.value("putCall", "") + " x" + leg.value("ratioQty", "") + ";";
    std::string text;
    for (auto const& [strike, sides] : legs)
        text += fmt::format("{:g} {}", strike, sides);
    return text;
}

// A signed-in terminal whose chain shows KVXA's contracts with their quotes, and clicks on its
// cells and on the ticket's controls, which the terminal logs where they lie.
class ChainTrade {
public:
    ChainTrade(TerminalDesktop& desktop, LaunchedTerminal& terminal)
        : m_desktop(desktop)
        , m_terminal(terminal)
    {
    }

    ::testing::AssertionResult open_kvxa_chain()
    {
        auto& launcher = *m_terminal.launcher;
        if (!sign_in_demo_user(m_desktop, launcher, m_terminal.window, false))
            return ::testing::AssertionFailure() << "no sign-in";
        if (!type_symbol_into_logged_field(m_desktop, m_terminal, "option chain search", "KVXA"))
            return ::testing::AssertionFailure() << "no chain search";
        // Every contract in view has a bid and an ask to stage once its quote came.
        if (!wait_until(30s, [&] {
                auto const log = launcher.err();
                return strikes_with_cell(log, "cask").size() >= 4 && strikes_with_cell(log, "pbid").size() >= 4;
            }))
            return ::testing::AssertionFailure() << "no quotes in the chain's cells: " << launcher.err();
        std::this_thread::sleep_for(2s);
        return ::testing::AssertionSuccess();
    }

    std::string log() const { return m_terminal.launcher->err(); }

    // Clicks a cell of the chain ("cask-200") where it was logged last, `clicks` times in a row.
    ::testing::AssertionResult click_cell(std::string const& cell, int clicks = 1) const
    {
        auto const frame = m_desktop.geometry(m_terminal.window);
        auto const point = last_logged_position(log(), "option chain oc-" + cell);
        if (!frame || !point)
            return ::testing::AssertionFailure() << "no cell " << cell;
        click(*frame, *point, clicks);
        std::this_thread::sleep_for(1500ms);
        return ::testing::AssertionSuccess();
    }

    // Moves the ticket's window, which opens by the pointer, off the chain, as a user drags it
    // aside to reach the cells under it.
    ::testing::AssertionResult move_ticket_aside() const
    {
        std::optional<std::string> window;
        wait_until(10s, [&] { return (window = ticket_window(m_desktop)).has_value(); });
        if (!window)
            return ::testing::AssertionFailure() << "no ticket window";
        m_desktop.xdotool("windowmove " + *window + " 0 300");
        std::this_thread::sleep_for(1s);
        return ::testing::AssertionSuccess();
    }

    // Reviews the ticket's order and confirms it; nothing with legs reaches the sandbox before.
    ::testing::AssertionResult review_and_place(std::string const& pictures) const
    {
        auto const window = ticket_window(m_desktop);
        auto const frame = window ? m_desktop.geometry(*window) : std::nullopt;
        if (!frame)
            return ::testing::AssertionFailure() << "no ticket window";
        auto const before = book_size();
        auto const previews = [] { return requests_to(sandbox_received(), "/v1/orders/preview"); };
        auto const previewed = previews();
        auto const submit = last_logged_position(log(), "order ticket oet-submit");
        if (!submit)
            return ::testing::AssertionFailure() << "no review button";
        click(*frame, *submit);
        // The review's button logs where it lies once: a later review in the same place is known by
        // its preview.
        if (!wait_until(15s, [&] { return previews() > previewed; })
            || !wait_until(5s, [&] { return last_logged_position(log(), "order ticket oet-confirm").has_value(); }))
            return ::testing::AssertionFailure() << "no review: " << log();
        std::this_thread::sleep_for(1s);
        EXPECT_TRUE(m_desktop.screenshot(m_desktop.artefact(pictures + "-review.png")));
        if (book_size() != before)
            return ::testing::AssertionFailure() << "an order was sent before the confirmation";
        click(*frame, *last_logged_position(log(), "order ticket oet-confirm"));
        return ::testing::AssertionSuccess();
    }

private:
    void click(WindowGeometry const& frame, std::pair<int, int> point, int clicks = 1) const
    {
        m_desktop.xdotool("mousemove " + std::to_string(frame.x + point.first) + " "
            + std::to_string(frame.y + point.second) + " click --repeat " + std::to_string(clicks) + " --delay 80 1");
    }

    TerminalDesktop& m_desktop;
    LaunchedTerminal& m_terminal;
};

// The orders of the sandbox's book that came after its first `before`.
std::vector<nlohmann::json> orders_after(std::size_t before)
{
    auto const book = nlohmann::json::parse(sandbox_orders(), nullptr, false);
    if (!book.is_array() || book.size() <= before)
        return {};
    return { book.begin() + static_cast<std::ptrdiff_t>(before), book.end() };
}

// The one order that came after the book's first `before`, once it came and nothing followed;
// none when it has no legs.
std::optional<nlohmann::json> the_one_order_with_legs(std::size_t before)
{
    if (!wait_until(15s, [&] { return !orders_after(before).empty(); }))
        return std::nullopt;
    std::this_thread::sleep_for(2s);
    auto const orders = orders_after(before);
    if (orders.size() != 1 || !orders.front().contains("legs"))
        return std::nullopt;
    return orders.front();
}

TEST_F(TerminalOnScreen, TheChainsCellsShowTheSandboxsQuotesAndABidAndAnAskClickedBecomeOneOrderWithTwoLegs)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    ChainTrade trade(desktop, terminal);
    ASSERT_TRUE(trade.open_kvxa_chain());
    EXPECT_EQ(trade.log().find("subscribe rejected"), std::string::npos) << trade.log();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("option-chain-quotes.png")));

    // A call spread: buy the lower strike's call at its ask, sell the next one's at its bid. The
    // first cell is double-clicked: the ticket takes the repeated click of its only leg as no more.
    auto const strikes = strikes_with_cell(trade.log(), "cask");
    ASSERT_TRUE(trade.click_cell("cask-" + strikes[1], 2));
    ASSERT_TRUE(trade.move_ticket_aside());
    ASSERT_TRUE(trade.click_cell("cbid-" + strikes[2]));
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("option-chain-two-legs.png")));
    auto const before = book_size();
    ASSERT_TRUE(trade.review_and_place("option-chain-two-legs"));

    auto const order = the_one_order_with_legs(before);
    ASSERT_TRUE(order) << "one order with legs, placed once: " << nlohmann::json(orders_after(before)).dump();
    EXPECT_EQ(legs_text(*order), strikes[1] + " BUY CALL x1;" + strikes[2] + " SELL CALL x1;") << order->dump();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("option-chain-two-legs-placed.png")));

    // The spread went in and its ticket closed: the next ask clicked is an order of its own.
    ASSERT_TRUE(trade.click_cell("cask-" + strikes[3]));
    ASSERT_TRUE(trade.move_ticket_aside());
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("option-chain-next-leg.png")));
    auto const next_before = book_size();
    ASSERT_TRUE(trade.review_and_place("option-chain-next-leg"));
    auto const next = the_one_order_with_legs(next_before);
    ASSERT_TRUE(next) << "one order, placed once: " << nlohmann::json(orders_after(next_before)).dump();
    EXPECT_EQ(legs_text(*next), strikes[3] + " BUY CALL x1;") << next->dump();
    EXPECT_TRUE(quit_launched(terminal));
}

// An iron condor over six strikes in view: a put spread below and a call spread above, each
// sold at its inner strike; the four cells to click and the legs the order carries.
std::vector<std::string> iron_condor_cells(std::vector<std::string> const& strikes)
{
    return { "pask-" + strikes[0], "pbid-" + strikes[1], "cbid-" + strikes[4], "cask-" + strikes[5] };
}
std::string iron_condor_legs(std::vector<std::string> const& strikes)
{
    return strikes[0] + " BUY PUT x1;" + strikes[1] + " SELL PUT x1;" + strikes[4] + " SELL CALL x1;" + strikes[5]
        + " BUY CALL x1;";
}

TEST_F(TerminalOnScreen, FourCellsOfTheChainClickedBecomeOneOrderWithFourLegs)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    ChainTrade trade(desktop, terminal);
    ASSERT_TRUE(trade.open_kvxa_chain());

    auto const strikes = strikes_with_cell(trade.log(), "cask");
    ASSERT_GE(strikes.size(), 6u);
    auto const cells = iron_condor_cells(strikes);
    ASSERT_TRUE(trade.click_cell(cells[0]));
    ASSERT_TRUE(trade.move_ticket_aside());
    for (std::size_t i = 1; i < cells.size(); ++i)
        ASSERT_TRUE(trade.click_cell(cells[i]));
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("option-chain-four-legs.png")));

    // A fifth leg is refused with a notification in the ticket's window.
    auto const fifth_from = trade.log().size();
    ASSERT_TRUE(trade.click_cell("cask-" + strikes[2]));
    EXPECT_NE(trade.log().find("order ticket notification: Too many legs (max 4)", fifth_from), std::string::npos)
        << "no text for the fifth leg: " << trade.log();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("option-chain-fifth-leg.png")));
    auto const before = book_size();
    ASSERT_TRUE(trade.review_and_place("option-chain-four-legs"));

    auto const order = the_one_order_with_legs(before);
    ASSERT_TRUE(order) << "one order with legs, placed once: " << nlohmann::json(orders_after(before)).dump();
    EXPECT_EQ(legs_text(*order), iron_condor_legs(strikes)) << order->dump();
    EXPECT_TRUE(quit_launched(terminal));
}

// The chain and the order entry linked by one colour through their islands' link chips: four
// cells clicked become four legs of the entry, a Multi-leg order; a fifth turns the send mode into
// Blast all, and the entry says so above its rows. The fifth row deleted, the four legs go in as
// one order with legs.
TEST_F(TerminalOnScreen, AFifthChainLegInTheLinkedEntrySaysItsLegsGoOutAsSingleOrders)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(launch_with_sandbox(desktop, terminal));
    ChainTrade trade(desktop, terminal);
    ASSERT_TRUE(trade.open_kvxa_chain());
    auto const frame = desktop.geometry(terminal.window);
    ASSERT_TRUE(frame);
    auto const click = [&](std::string const& label) {
        std::optional<std::pair<int, int>> point;
        if (!wait_until(10s, [&] { return (point = last_logged_position(trade.log(), label)).has_value(); }))
            return ::testing::AssertionFailure() << label << " was never drawn: " << trade.log();
        desktop.xdotool("mousemove " + std::to_string(frame->x + point->first) + " "
            + std::to_string(frame->y + point->second) + " click 1");
        std::this_thread::sleep_for(800ms);
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(click("dock tab Entry"));
    for (auto const* widget : { "Option Chain", "Order Entry" }) {
        auto const opened = trade.log().size();
        ASSERT_TRUE(click(std::string("dock link chip of ") + widget));
        ASSERT_TRUE(wait_until(5s, [&] { return trade.log().find("link menu Blue at", opened) != std::string::npos; }))
            << "the link menu of " << widget << " did not open";
        ASSERT_TRUE(click("link menu Blue"));
    }
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("linked-entry-linked.png")));

    auto const strikes = strikes_with_cell(trade.log(), "cask");
    ASSERT_GE(strikes.size(), 6u);
    auto const legs_from = trade.log().size();
    for (auto const& cell : iron_condor_cells(strikes))
        ASSERT_TRUE(trade.click_cell(cell));
    ASSERT_TRUE(
        wait_until(10s, [&] { return trade.log().find("order entry oe-qty 4 at", legs_from) != std::string::npos; }))
        << "the four legs are rows of the entry: " << trade.log();
    EXPECT_FALSE(ticket_window(desktop)) << "the legs went to the linked entry, not the ticket";
    EXPECT_EQ(trade.log().find("order entry oe-sent-singly", legs_from), std::string::npos) << "four legs are a spread";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("linked-entry-four-legs.png")));

    auto const fifth_from = trade.log().size();
    ASSERT_TRUE(trade.click_cell("cask-" + strikes[2]));
    EXPECT_TRUE(wait_until(
        10s, [&] { return trade.log().find("order entry oe-sent-singly at", fifth_from) != std::string::npos; }))
        << "no note for the fifth leg: " << trade.log();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("linked-entry-fifth-leg.png")));

    // The fifth row deleted (a press on its side selects it, and flips it, and Delete removes it),
    // the four legs are a spread again and go in as one order.
    ASSERT_TRUE(click("order entry oe-side 5"));
    ASSERT_TRUE(click("order entry oe-delete"));
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("linked-entry-fifth-deleted.png")));
    auto const before = book_size();
    auto const previewed = requests_to(sandbox_received(), "/v1/orders/preview");
    ASSERT_TRUE(click("order entry oe-cta"));
    ASSERT_TRUE(wait_until(15s, [&] { return requests_to(sandbox_received(), "/v1/orders/preview") > previewed; }))
        << "no review of the spread: " << trade.log();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("linked-entry-review.png")));
    EXPECT_EQ(book_size(), before) << "nothing goes in before the confirmation";
    // The net price follows the mark: prices that moved since the review reopen it to be
    // confirmed again, so the button is pressed until the order went in, three times at most.
    for (int press = 0; press < 3 && book_size() == before; ++press) {
        ASSERT_TRUE(click("order entry oe-cta"));
        wait_until(6s, [&] { return book_size() > before; });
    }
    auto const order = the_one_order_with_legs(before);
    ASSERT_TRUE(order) << "one order with legs, placed once: " << nlohmann::json(orders_after(before)).dump();
    EXPECT_EQ(legs_text(*order), iron_condor_legs(strikes)) << order->dump();
    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
