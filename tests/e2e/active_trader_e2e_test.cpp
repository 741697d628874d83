// The active trader in the signed-in window: the default layout shows the ladder in its dock
// tab; a symbol typed into its own search becomes its symbol, and once the sandbox's feed gives
// that symbol a last trade the ladder anchors on it. Popped out into a window of its own, with
// Auto send on, a click on a bid size cell places one limit order at the row's price, and its
// chip dragged six rows up replaces that order once at the new price. Over a bracket and an OCO
// placed from the order entry, Cancel all ends every member with one cancel per group and says
// so in one notice, none in red. On a laptop's screen a fill that opens a position moves no
// order button of the docked ladder, and beside the sidebar ticket the ladder shows that Auto
// send is on.
#include "child_process.h"
#include "demo_sign_in.h"
#include "entry_on_screen.h"
#include "sandbox_book.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// Starts the terminal with the sandbox, signs the demo user in and types `symbol` into the
// ladder's own search; done once the ladder anchored on the symbol's last trade. With `frame`,
// the main window's place on the screen is kept there.
::testing::AssertionResult open_ladder_on(TerminalDesktop& desktop, LaunchedTerminal& terminal,
    std::string const& symbol, std::optional<WindowGeometry>* frame = nullptr)
{
    if (!launch_with_sandbox(desktop, terminal))
        return ::testing::AssertionFailure() << "no launch";
    auto& launcher = *terminal.launcher;
    if (!sign_in_demo_user(desktop, launcher, terminal.window, false))
        return ::testing::AssertionFailure() << "no sign-in";
    if (auto typed = type_symbol_into_logged_field(desktop, terminal, "active trader search", symbol); !typed)
        return typed;
    if (!wait_until(
            30s, [&] { return launcher.err().find("active trader anchored " + symbol + " at") != std::string::npos; }))
        return ::testing::AssertionFailure() << "the ladder never anchored on " << symbol << ": " << launcher.err();
    if (frame && !(*frame = desktop.geometry(terminal.window)))
        return ::testing::AssertionFailure() << "no geometry of the main window";
    return ::testing::AssertionSuccess();
}

TEST_F(TerminalOnScreen, TheActiveTraderLadderAnchorsOnTheSandboxsLastTrade)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(open_ladder_on(desktop, terminal, "KVXA"));
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("active-trader.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

// The sandbox's KVXA orders as records of the fields the ladder's tests read.
struct BookOrder {
    std::string ord_id;
    std::string cl_ord_id;
    std::string orig_cl_ord_id;
    std::string side;
    std::string type;
    std::string status;
    std::int64_t cents { 0 };
};

// Those not among `known` order ids.
std::vector<BookOrder> kvxa_orders(std::vector<std::string> const& known = {})
{
    std::vector<BookOrder> found;
    auto const book = nlohmann::json::parse(sandbox_orders(), nullptr, false);
    if (!book.is_array())
        return found;
    for (auto const& order : book) {
        if (order.value("symbol", "") != "KVXA" || std::ranges::find(known, order.value("ordId", "")) != known.end())
            continue;
        found.push_back({ order.value("ordId", ""), order.value("clOrdId", ""), order.value("origClOrdId", ""),
            order.value("side", ""), order.value("type", ""), order.value("ordStatus", ""),
            std::llround(order.value("price", 0.0) * 100) });
    }
    return found;
}

// The window points of the ladder's probes of `kind` ("bid", "chip BUY", opened) logged after `since`
// characters, the last one of each price.
std::map<std::int64_t, std::pair<int, int>> ladder_points(
    std::string const& log, std::string const& kind, std::size_t since = 0)
{
    std::regex const line("ladder " + kind + R"( (\d+) at (-?\d+),(-?\d+))");
    std::map<std::int64_t, std::pair<int, int>> points;
    auto const from = log.begin() + static_cast<std::ptrdiff_t>(std::min(since, log.size()));
    for (auto it = std::sregex_iterator(from, log.end(), line); it != std::sregex_iterator(); ++it)
        points[std::stoll((*it)[1])] = { std::stoi((*it)[2]), std::stoi((*it)[3]) };
    return points;
}

// The two numbers of the last line of the log that matches `line` and passes `keep`.
std::optional<std::pair<std::int64_t, std::int64_t>> last_numbers(
    std::string const& log, std::regex const& line, bool (*keep)(std::smatch const&) = nullptr)
{
    std::optional<std::pair<std::int64_t, std::int64_t>> found;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        if (!keep || keep(*it))
            found = std::pair { std::stoll((*it)[1]), (*it).size() > 2 ? std::stoll((*it)[2]) : 0 };
    return found;
}

// The cents of the top row the ladder last anchored KVXA at.
std::optional<std::int64_t> anchored_top(std::string const& log)
{
    static std::regex const line(R"(active trader anchored KVXA at (\d+))");
    if (auto const found = last_numbers(log, line))
        return found->first;
    return std::nullopt;
}

// The prices of the highest and the lowest row the pop-out's ladder last built; a list measures
// its rows by building the first one alone, which is left out.
std::optional<std::pair<std::int64_t, std::int64_t>> shown_rows(std::string const& log)
{
    static std::regex const line(R"(ladder shows rows (\d+) to (\d+))");
    return last_numbers(log, line, [](std::smatch const& match) { return match[1] != match[2]; });
}

// The log's lines that hold `part`, for a failure's message.
std::string lines_with(std::string const& log, std::string const& part)
{
    std::string out;
    std::size_t start = 0;
    while (start < log.size()) {
        auto end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        if (log.find(part, start) < end)
            out.append(log, start, end - start + 1);
        start = end + 1;
    }
    return out;
}

TEST_F(TerminalOnScreen, ALadderClickPlacesOneLimitOrderAndItsChipDraggedReplacesItOnce)
{
    LaunchedTerminal terminal;
    std::optional<WindowGeometry> frame;
    ASSERT_TRUE(open_ladder_on(desktop, terminal, "KVXA", &frame));
    auto& launcher = *terminal.launcher;
    auto const button_label = std::string("dock pop-out button of Active Trader");
    ASSERT_TRUE(wait_until(15s, [&] { return last_logged_position(launcher.err(), button_label).has_value(); }))
        << "the Trader island's pop-out button was never drawn";
    auto const button = *last_logged_position(launcher.err(), button_label);
    desktop.xdotool("mousemove " + std::to_string(frame->x + button.first) + " "
        + std::to_string(frame->y + button.second) + " click 1");
    std::string popout;
    ASSERT_TRUE(wait_until(15s, [&] {
        for (auto const& window : desktop.visible_windows())
            if (window != terminal.window)
                popout = window;
        return !popout.empty() && launcher.err().find("pop-out window opened for Active Trader") != std::string::npos;
    })) << launcher.err();
    // Tall enough for thirty rows.
    desktop.xdotool("windowsize " + popout + " 520 1000");
    std::this_thread::sleep_for(1500ms);
    // The probes log a point once, when it moves: the pop-out's points are those after it opened.
    auto const opened = launcher.err().find("pop-out window opened for Active Trader");
    auto const window = desktop.geometry(popout);
    ASSERT_TRUE(window);
    auto const at = [&](std::pair<int, int> point) {
        return std::to_string(window->x + point.first) + " " + std::to_string(window->y + point.second);
    };

    // Auto send on; the wheel turned down then stops the ladder following the feed and moves its
    // rows up, so the rows below the last trade come into view.
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ladder-popped-out.png")));
    auto const auto_send = last_logged_position(launcher.err().substr(opened), "active trader auto send");
    ASSERT_TRUE(auto_send) << lines_with(launcher.err(), "active trader");
    desktop.xdotool("mousemove " + at(*auto_send) + " click 1");
    auto const last = *anchored_top(launcher.err()) - 200;
    auto const bid_x = ladder_points(launcher.err(), "bid", opened).at(last).first;
    desktop.xdotool("mousemove " + at({ bid_x, window->height / 2 }) + " click --repeat 10 --delay 20 5");
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ladder-scrolled.png")));
    // The order goes on the lowest row shown whole and its chip is dragged six rows up; the seeded
    // feed stays within a few cents of the anchor while the test runs, so both prices rest.
    auto const shown = shown_rows(launcher.err());
    ASSERT_TRUE(shown) << lines_with(launcher.err(), "active trader");
    std::optional<std::int64_t> lowest;
    for (auto const& [cents, point] : ladder_points(launcher.err(), "bid", opened))
        if (cents >= shown->second && cents <= shown->first && point.second < window->height - 60
            && (!lowest || cents < *lowest))
            lowest = cents;
    ASSERT_TRUE(lowest) << lines_with(launcher.err(), "active trader");
    auto const price = *lowest;
    auto const moved_to = price + 6;
    ASSERT_LE(moved_to, last - 4) << "the ladder shows too few rows below the last trade";
    auto const cell = ladder_points(launcher.err(), "bid", opened).at(price);

    std::vector<std::string> known;
    for (auto const& order : kvxa_orders())
        known.push_back(order.ord_id);
    auto const placed_before = requests_to(sandbox_received(), "/v1/orders");
    desktop.xdotool("mousemove " + at(cell) + " click 1");
    ASSERT_TRUE(wait_until(15s, [&] { return !kvxa_orders(known).empty(); })) << "no order reached the sandbox";
    std::this_thread::sleep_for(1s);
    auto orders = kvxa_orders(known);
    ASSERT_EQ(orders.size(), 1U);
    EXPECT_EQ(orders[0].side, "BUY");
    EXPECT_EQ(orders[0].type, "LIMIT");
    EXPECT_EQ(orders[0].cents, price);
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders"), placed_before + 1);
    auto const first_id = orders[0].cl_ord_id;

    // The chip shows on the row once the order works; dragged six rows up it moves the order.
    ASSERT_TRUE(wait_until(15s, [&] { return ladder_points(launcher.err(), "chip BUY", opened).contains(price); }))
        << launcher.err();
    std::this_thread::sleep_for(500ms);
    auto const chip = ladder_points(launcher.err(), "chip BUY", opened).at(price);
    auto const target = ladder_points(launcher.err(), "bid", opened).at(moved_to);
    drag_on_screen(
        desktop, window->x + chip.first, window->y + chip.second, window->x + chip.first, window->y + target.second);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ladder-dropped.png")));
    // The book keeps the order under its new client order id, the old one ended as replaced.
    ASSERT_TRUE(wait_until(15s, [&] {
        auto const now = kvxa_orders(known);
        return now.size() == 1 && now[0].cl_ord_id != first_id;
    })) << "the order was not replaced";
    std::this_thread::sleep_for(1s);
    orders = kvxa_orders(known);
    ASSERT_EQ(orders.size(), 1U);
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders/replace"), 1U);
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders"), placed_before + 1);
    EXPECT_EQ(orders[0].orig_cl_ord_id, first_id);
    EXPECT_EQ(orders[0].cents, moved_to);
    EXPECT_EQ(orders[0].type, "LIMIT");
    EXPECT_EQ(orders[0].status, "NEW");
    // The ladder shows it working at its new price only.
    EXPECT_TRUE(wait_until(5s, [&] { return ladder_points(launcher.err(), "chip BUY", opened).contains(moved_to); }));
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ladder-moved.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

// A laptop's screen: the terminal opens at its size.
class LaptopScreen : public TerminalOnScreen {
protected:
    DesktopScreen screen() const override { return { { 1280, 720 }, 1 }; }
};

// One click at a point of the window `frame`.
void click_in(TerminalDesktop& desktop, WindowGeometry const& frame, std::pair<int, int> point)
{
    desktop.xdotool("mousemove " + std::to_string(frame.x + point.first) + " " + std::to_string(frame.y + point.second)
        + " click 1");
}

// The sandbox's orders of `symbol` in `status` that are not among `known` order ids.
std::size_t orders_of(std::string const& symbol, std::string const& status, std::vector<std::string> const& known)
{
    std::size_t count = 0;
    auto const book = nlohmann::json::parse(sandbox_orders(), nullptr, false);
    if (book.is_array())
        for (auto const& order : book)
            if (order.value("symbol", "") == symbol && order.value("ordStatus", "") == status
                && std::ranges::find(known, order.value("ordId", "")) == known.end())
                ++count;
    return count;
}

std::vector<std::string> order_ids()
{
    std::vector<std::string> ids;
    auto const book = nlohmann::json::parse(sandbox_orders(), nullptr, false);
    if (book.is_array())
        for (auto const& order : book)
            ids.push_back(order.value("ordId", ""));
    return ids;
}

// The docked ladder on a laptop's screen, Auto send on, a symbol the demo account does not hold:
// Buy Mkt sends a market buy, which fills. The fill relabels the sell button ("Short Mkt" becomes
// "Sell Mkt") and brings Flatten and Reverse, and nothing of the widget moves: a press where
// Cancel all stood before the fill (now as then disabled, with no order working) sends nothing,
// and the next Buy Mkt goes in once more.
TEST_F(LaptopScreen, AFillMovesNoOrderButtonOfTheDockedLadder)
{
    LaunchedTerminal terminal;
    std::optional<WindowGeometry> frame;
    ASSERT_TRUE(open_ladder_on(desktop, terminal, "LMTD", &frame));
    auto& launcher = *terminal.launcher;
    EXPECT_EQ(frame->width, 1280);
    auto const click = [&](std::pair<int, int> point) { click_in(desktop, *frame, point); };
    std::this_thread::sleep_for(1500ms);
    auto const auto_send = last_logged_position(launcher.err(), "active trader auto send");
    ASSERT_TRUE(auto_send) << lines_with(launcher.err(), "active trader");
    click(*auto_send);
    std::this_thread::sleep_for(700ms);

    // The order buttons, and the Auto send box below them for the rows under the toolbar.
    std::vector<std::string> const labels { "active trader at-buy-mkt", "active trader at-sell-mkt",
        "active trader at-cancel-all", "active trader auto send" };
    auto const places = [&] {
        std::vector<std::optional<std::pair<int, int>>> found;
        for (auto const& label : labels)
            found.push_back(last_logged_position(launcher.err(), label));
        return found;
    };
    auto const before = places();
    for (std::size_t i = 0; i < labels.size(); ++i)
        ASSERT_TRUE(before[i]) << labels[i] << " was never drawn";
    ASSERT_FALSE(last_logged_position(launcher.err(), "active trader at-flatten")) << "LMTD is not held";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ladder-laptop-before-fill.png")));
    auto const known = order_ids();
    auto const placed_before = requests_to(sandbox_received(), "/v1/orders");
    auto const cancels_before = requests_to(sandbox_received(), "/v1/orders/cancel");

    click(*before[0]);
    ASSERT_TRUE(wait_until(15s, [&] { return orders_of("LMTD", "FILLED", known) == 1; }))
        << "the market buy did not fill: " << requests_to(sandbox_received(), "/v1/orders") - placed_before << " sent";
    ASSERT_TRUE(
        wait_until(15s, [&] { return last_logged_position(launcher.err(), "active trader at-flatten").has_value(); }))
        << "the ladder never showed the position: " << lines_with(launcher.err(), "active trader");
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ladder-laptop-after-fill.png")));
    auto const after = places();
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << labels[i] << " moved with the fill";

    // Where Cancel all stood, Cancel all still stands: with no order working it sends nothing.
    click(*before[2]);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders"), placed_before + 1);
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders/cancel"), cancels_before);
    EXPECT_EQ(orders_of("LMTD", "FILLED", known), 1U) << "no sale went out";

    // The next order goes in as the first did.
    click(*before[0]);
    EXPECT_TRUE(wait_until(15s, [&] { return orders_of("LMTD", "FILLED", known) == 2; }));
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders"), placed_before + 2);
    EXPECT_TRUE(quit_launched(terminal));
}

// The docked ladder on a laptop's screen beside the ticket docked in the sidebar (Ctrl+Shift+F,
// then Ctrl+Shift+O opens it there), Auto send ticked: the "Live orders" badge and the Auto send
// box stand above the ladder's column header, inside the window, also once the quantity field
// says why "0" is no quantity (its rows give way, not the controls). With the quantity back, a
// click on a bid size cell sends one order; the Auto send box then turns sending off, and the
// same click only stages the order in the ticket.
TEST_F(LaptopScreen, BesideTheSidebarTicketTheLiveBadgeAndTheAutoSendBoxStayInView)
{
    LaunchedTerminal terminal;
    std::optional<WindowGeometry> frame;
    ASSERT_TRUE(open_ladder_on(desktop, terminal, "KVXA", &frame));
    auto& launcher = *terminal.launcher;
    auto const click = [&](std::pair<int, int> point) { click_in(desktop, *frame, point); };
    desktop.xdotool("key ctrl+shift+f");
    std::this_thread::sleep_for(500ms);
    auto const opened = launcher.err().size();
    desktop.xdotool("key ctrl+shift+o");
    ASSERT_TRUE(wait_until(15s, [&] { return launcher.err().find("order ticket ", opened) != std::string::npos; }))
        << "the ticket never showed: " << lines_with(launcher.err().substr(opened), "ticket");
    EXPECT_EQ(desktop.visible_windows().size(), 1U) << "the ticket is docked, not a window of its own";
    // The sidebar's spring comes to rest.
    std::this_thread::sleep_for(2s);
    auto const auto_send = last_logged_position(launcher.err(), "active trader auto send");
    ASSERT_TRUE(auto_send) << lines_with(launcher.err(), "active trader");
    click(*auto_send);
    ASSERT_TRUE(
        wait_until(10s, [&] { return last_logged_position(launcher.err(), "active trader live orders").has_value(); }))
        << "Auto send ticked shows no badge: " << lines_with(launcher.err(), "active trader");
    std::this_thread::sleep_for(1s);

    // Each stands above the ladder's column header, not scrolled under it, and inside the window.
    auto const in_view = [&](char const* when) {
        auto const header = last_logged_position(launcher.err(), "active trader ladder header");
        ASSERT_TRUE(header) << when;
        for (auto const* label : { "active trader live orders", "active trader auto send" }) {
            auto const at = last_logged_position(launcher.err(), label);
            ASSERT_TRUE(at) << label << " " << when;
            EXPECT_LT(at->second, header->second - 10) << label << " lies under the ladder " << when;
            EXPECT_GT(at->second, 0) << label << " " << when;
            EXPECT_GT(at->first, 0) << label << " " << when;
            EXPECT_LT(at->first, frame->width) << label << " " << when;
        }
    };
    in_view("with a quantity");
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ladder-live-beside-sidebar-ticket.png")));

    auto const type_quantity = [&](std::string const& text) {
        auto const field = last_logged_position(launcher.err(), "active trader qty");
        ASSERT_TRUE(field) << lines_with(launcher.err(), "active trader");
        click(*field);
        std::this_thread::sleep_for(300ms);
        desktop.xdotool("key ctrl+a");
        desktop.xdotool("type --delay 60 '" + text + "'");
        std::this_thread::sleep_for(1s);
    };
    auto const typed = launcher.err().size();
    type_quantity("0");
    ASSERT_TRUE(wait_until(5s, [&] {
        return launcher.err().find("active trader at-qty-problem at", typed) != std::string::npos;
    })) << "no reason shown for 0";
    std::this_thread::sleep_for(700ms);
    in_view("with the quantity's reason shown");
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ladder-live-beside-sidebar-ticket-no-qty.png")));

    // The quantity back, a bid size cell of a row in view sends one order.
    type_quantity("100");
    std::this_thread::sleep_for(1s);
    auto const header = last_logged_position(launcher.err(), "active trader ladder header");
    auto const shown = shown_rows(launcher.err());
    ASSERT_TRUE(header && shown) << lines_with(launcher.err(), "active trader");
    std::optional<std::pair<int, int>> cell;
    for (auto const& [cents, point] : ladder_points(launcher.err(), "bid"))
        if (cents >= shown->second && cents <= shown->first && point.second > header->second + 12 && !cell)
            cell = point;
    ASSERT_TRUE(cell) << "no row of the ladder is in view: " << lines_with(launcher.err(), "ladder");
    auto const placed_before = requests_to(sandbox_received(), "/v1/orders");
    click(*cell);
    ASSERT_TRUE(wait_until(15s, [&] { return requests_to(sandbox_received(), "/v1/orders") > placed_before; }))
        << "the live click sent nothing";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders"), placed_before + 1);

    // The Auto send box, in view, turns sending off: the same click only stages the order.
    click(*last_logged_position(launcher.err(), "active trader auto send"));
    std::this_thread::sleep_for(1s);
    desktop.xdotool(
        "mousemove " + std::to_string(frame->x + cell->first) + " " + std::to_string(frame->y + cell->second + 30));
    std::this_thread::sleep_for(700ms);
    click(*cell);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders"), placed_before + 1) << "a staged order sends nothing";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ladder-staged-beside-sidebar-ticket.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

// The sandbox's KVXA orders of linked groups, and how many of them are in `status`.
std::size_t linked_kvxa_orders(std::string const& status)
{
    std::size_t count = 0;
    auto const book = nlohmann::json::parse(sandbox_orders(), nullptr, false);
    if (book.is_array())
        for (auto const& order : book)
            if (order.value("symbol", "") == "KVXA" && order.contains("listId")
                && order.value("ordStatus", "") == status)
                ++count;
    return count;
}

// Two linked groups placed from the order entry, resting far from the market: a buy of KVXA at
// $50.00 with the bracket its row menu's "Add bracket" gives it (the take profit and the stop
// loss wait on the buy), and an OCO of a sell at $250.00 and a sell stop at $120.00. The
// ladder's Cancel all ends all five with one cancel per group, and one notice tells of it; none
// is red.
TEST_F(OrderEntryOnScreen, CancelAllOverABracketAndAnOcoEndsEveryMemberWithOneNoticeAndNoneInRed)
{
    auto const send = [&](std::string const& picture) {
        // The first press opens the review (a linked group is not previewed), the second sends.
        std::this_thread::sleep_for(700ms);
        EXPECT_TRUE(entry().click("order entry oe-cta"));
        std::this_thread::sleep_for(1500ms);
        EXPECT_TRUE(desktop.screenshot(desktop.artefact(picture)));
        EXPECT_TRUE(entry().click("order entry oe-cta"));
    };

    ASSERT_TRUE(entry().add_row(1, "KVXA"));
    ASSERT_TRUE(entry().make_static(1));
    ASSERT_TRUE(entry().type_price(1, "50.00"));
    ASSERT_TRUE(entry().pick("order entry oe-m-row 1", "Add bracket"));
    ASSERT_TRUE(entry().wait_for("order entry oe-price 3")) << "no take profit and stop loss rows";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("cancel-all-bracket-staged.png")));
    send("cancel-all-bracket-review.png");
    ASSERT_TRUE(wait_until(15s, [&] { return linked_kvxa_orders("NEW") + linked_kvxa_orders("PENDING_NEW") == 3; }))
        << sandbox_orders() << "\n"
        << terminal().err();

    // The bracket's rows went in and left the grid: the OCO's rows take their places (ids 4, 5),
    // a take profit and a stop loss of the 100 KVXA the demo account holds.
    // A click on a row's side makes a buy a sell.
    auto const sell = [&](std::size_t number) {
        EXPECT_TRUE(entry().click("order entry oe-side " + std::to_string(number)));
        std::this_thread::sleep_for(300ms);
    };
    ASSERT_TRUE(entry().add_row(1, "KVXA"));
    ASSERT_TRUE(entry().make_static(4));
    ASSERT_TRUE(entry().type_price(1, "250.00"));
    sell(1);
    ASSERT_TRUE(entry().add_row(2, "KVXA"));
    ASSERT_TRUE(entry().make_static(5));
    ASSERT_TRUE(entry().pick("order entry oe-m-order 5", "STP"));
    ASSERT_TRUE(entry().type_price(2, "120.00"));
    sell(2);
    ASSERT_TRUE(entry().pick("order entry oe-m-selector", "OCO"));
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("cancel-all-oco-staged.png")));
    send("cancel-all-oco-review.png");
    ASSERT_TRUE(wait_until(15s, [&] { return linked_kvxa_orders("NEW") + linked_kvxa_orders("PENDING_NEW") == 5; }))
        << sandbox_orders() << "\n"
        << terminal().err();

    ASSERT_TRUE(type_symbol_into_logged_field(desktop, launched(), "active trader search", "KVXA"));
    ASSERT_TRUE(wait_until(30s, [&] { return anchored_top(terminal().err()).has_value(); })) << terminal().err();
    ASSERT_TRUE(entry().wait_for("active trader at-cancel-all"));
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("cancel-all-before.png")));
    auto const cancels_before = requests_to(sandbox_received(), "/v1/orders/cancel");
    auto const since = terminal().err().size();
    ASSERT_TRUE(entry().click("active trader at-cancel-all"));
    ASSERT_TRUE(wait_until(15s, [&] { return linked_kvxa_orders("CANCELED") == 5; }))
        << "every member is canceled: " << sandbox_orders();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("cancel-all-after.png")));
    auto const after = terminal().err().substr(since);
    EXPECT_EQ(occurrences(after, "notification shown ("), 1u) << lines_with(after, "notification shown");
    EXPECT_EQ(occurrences(after, "notification shown (success): Canceled 5 orders"), 1u)
        << lines_with(after, "notification shown");
    EXPECT_EQ(occurrences(after, "notification shown (error)"), 0u) << lines_with(after, "notification shown");
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders/cancel"), cancels_before + 2) << "one cancel per group";
}

} // namespace
} // namespace kovex::e2e
