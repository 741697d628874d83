// The web chart in the running terminal: with the web page chosen as the chart renderer (stored
// as the settings store it), the signed-in workspace's main chart loads the program's chart page,
// which boots, follows a sandbox symbol chosen in the title bar's search, asks the sandbox for its
// history through the program and draws the bars; its last bar follows the sandbox's feed, and a
// market order from its own buttons reaches the sandbox once.
#include "chart_on_screen.h"
#include "child_process.h"
#include "demo_sign_in.h"
#include "sandbox_book.h"
#include "terminal_desktop.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// The id of the first history request of `symbol` (of any symbol when empty) the page made
// through the program, as the terminal logs it.
std::optional<std::string> history_request(std::string const& log, std::string const& symbol)
{
    std::regex const line(R"(chart page request (\d+): GET /v1/chart/history\?(?:\S*&)?symbol=)"
        + (symbol.empty() ? std::string(R"([^&\s]+)") : symbol) + R"((?:&|\s))");
    std::smatch found;
    if (!std::regex_search(log, found, line))
        return std::nullopt;
    return found[1].str();
}

// Waits until the page asked for the history of `symbol` (of any when empty) and the program
// answered it.
::testing::AssertionResult history_answered(ChildProcess& launcher, std::string const& symbol)
{
    std::optional<std::string> request;
    if (!wait_until(30s, [&] { return (request = history_request(launcher.err(), symbol)).has_value(); }))
        return ::testing::AssertionFailure() << "no history request of " << symbol << "\n" << launcher.err();
    if (!wait_until(30s, [&] {
            return launcher.err().find("chart page request " + *request + " answered: ok") != std::string::npos;
        }))
        return ::testing::AssertionFailure() << "the history of " << symbol << " was not answered\n" << launcher.err();
    return ::testing::AssertionSuccess();
}

// Signs in, waits for the main chart's page to boot and moves the chart to KVXA through the title
// bar's search; its history is answered.
::testing::AssertionResult show_sandbox_symbol(TerminalDesktop& desktop, LaunchedTerminal& terminal)
{
    auto& launcher = *terminal.launcher;
    if (!sign_in_demo_user(desktop, launcher, terminal.window, false))
        return ::testing::AssertionFailure() << "no sign-in";
    if (!wait_until(30s, [&] { return last_logged_position(launcher.err(), "dock tab Chart").has_value(); }))
        return ::testing::AssertionFailure() << "no chart tab\n" << launcher.err();

    // The main chart's page boots and asks for its starting symbol's history, which the sandbox
    // answers.
    if (!wait_until(60s, [&] { return launcher.err().find("chart page booted") != std::string::npos; }))
        return ::testing::AssertionFailure() << "the page never booted\n" << launcher.err();
    if (auto const first = history_answered(launcher, ""); !first)
        return first;

    // A sandbox symbol chosen in the title bar's search goes to the main chart, whose page asks
    // for its history.
    if (auto const chosen = choose_in_title_bar_search(desktop, terminal, "KVXA"); !chosen)
        return chosen;
    return history_answered(launcher, "KVXA");
}

// Starts the terminal with the web chart beside the sandbox, signs in, moves the main chart to
// KVXA and brings its tab to the front; the engine took the page's scheme without a word.
::testing::AssertionResult start_on_sandbox_chart(TerminalDesktop& desktop, LaunchedTerminal& terminal)
{
    choose_web_chart(desktop);
    if (auto const launched = launch_with_sandbox(desktop, terminal); !launched)
        return launched;
    if (auto const shown = show_sandbox_symbol(desktop, terminal); !shown)
        return shown;
    // The program named its page scheme before the engine started, so the engine never asks
    // for it when the page's handler is installed.
    if (auto const log = terminal.launcher->err(); log.find("register the custom scheme") != std::string::npos)
        return ::testing::AssertionFailure() << "the page scheme was not registered in time\n" << log;
    return bring_chart_to_front(desktop, terminal);
}

// Where the terminal last placed the chart page in its window, as it logs it.
std::optional<WindowGeometry> logged_page_box(std::string const& log)
{
    static std::regex const line(R"(web chart page placed at (-?\d+),(-?\d+) size (\d+)x(\d+))");
    std::optional<WindowGeometry> found;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        found = WindowGeometry { std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]) };
    return found;
}

// The page's chart kit: a bar of this height along its top, a price axis of this width on the
// right of each chart, the time axis along its bottom, and bars of this width at the start.
constexpr int kit_bar_height = 28;
constexpr int kit_price_axis_width = 64;
constexpr int kit_time_axis_height = 20;
constexpr int kit_bar_width = 8;

// The column of the chart's newest bar, just left of the price axis, with the axis beside it
// (where the current price's label is), from the plot's top to the time axis.
WindowGeometry newest_bar_and_price(WindowGeometry const& page)
{
    int const top = page.y + kit_bar_height;
    return { page.x + page.width - kit_price_axis_width - kit_bar_width, top, kit_bar_width + kit_price_axis_width,
        page.y + page.height - kit_time_axis_height - top };
}

// The spans of the last two controls at the right end of the kit's bar in a picture of the
// screen, from the right: the runs of pixels along the bar's middle that differ from its background, which
// shows between them and at the bar's right end (the order status is empty).
std::vector<std::pair<int, int>> bar_controls_from_right(
    QImage const& image, WindowGeometry const& page, std::size_t count = 2)
{
    int const y = page.y + kit_bar_height / 2;
    QColor const background(image.pixel(page.x + page.width - 2, y));
    auto const is_background = [&](int x) { return colour_distance(QColor(image.pixel(x, y)), background) <= 6; };
    std::vector<std::pair<int, int>> spans;
    int x = page.x + page.width - 1;
    while (x > page.x && spans.size() < count) {
        while (x > page.x && is_background(x))
            --x;
        int const right = x;
        while (x > page.x && !is_background(x))
            --x;
        spans.emplace_back(x + 1, right);
    }
    return spans;
}

// The orders in a list of the sandbox's book; those for one share of KVXA bought at the market.
struct BookCount {
    std::size_t all { 0 };
    std::size_t market_buys { 0 };
};

BookCount count_orders(std::string const& book)
{
    static std::regex const order(R"(\{[^{}]*"ordId"[^{}]*\})");
    BookCount count;
    for (auto it = std::sregex_iterator(book.begin(), book.end(), order); it != std::sregex_iterator(); ++it) {
        auto const text = it->str();
        ++count.all;
        count.market_buys += text.find(R"("symbol":"KVXA")") != std::string::npos
            && text.find(R"("side":"BUY")") != std::string::npos && text.find(R"("type":"MARKET")") != std::string::npos
            && std::regex_search(text, std::regex(R"("qty":1(\.0)?[,}])"));
    }
    return count;
}

// How many orders the page sent through the program.
std::size_t order_requests(std::string const& log)
{
    static std::regex const line(R"(chart page request \d+: POST /v1/orders\b)");
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()));
}

// Where the chart page lies on the screen once it has drawn its candles (the picture kept in
// `png`); none when it never did.
std::optional<WindowGeometry> page_with_candles(
    TerminalDesktop& desktop, LaunchedTerminal& terminal, std::filesystem::path const& png)
{
    auto const frame = desktop.geometry(terminal.window);
    std::optional<WindowGeometry> placed;
    if (!frame || !wait_until(10s, [&] { return (placed = logged_page_box(terminal.launcher->err())).has_value(); }))
        return std::nullopt;
    WindowGeometry const page { frame->x + placed->x, frame->y + placed->y, placed->width, placed->height };
    if (!candles_drawn(desktop, page, png))
        return std::nullopt;
    return page;
}

// The kit's bar as it lies on the screen, its last three controls from the right: the Sell
// button, the Buy button and the quantity box.
struct OrderBar {
    WindowGeometry page;
    std::vector<std::pair<int, int>> controls;

    static constexpr std::size_t sell = 0;
    static constexpr std::size_t buy = 1;
    static constexpr std::size_t quantity = 2;

    void click(TerminalDesktop const& desktop, std::size_t control) const
    {
        auto const [left, right] = controls.at(control);
        desktop.xdotool("mousemove " + std::to_string((left + right) / 2) + " "
            + std::to_string(page.y + kit_bar_height / 2) + " click 1");
    }
};

// The bar of the page once it has drawn its candles (the picture kept in the artefact `png`).
std::optional<OrderBar> order_bar(TerminalDesktop& desktop, LaunchedTerminal& terminal, std::string const& png)
{
    auto const picture = desktop.artefact(png);
    auto const shown = page_with_candles(desktop, terminal, picture);
    if (!shown)
        return std::nullopt;
    OrderBar bar { *shown, bar_controls_from_right(QImage(QString::fromStdString(picture.string())), *shown, 3) };
    if (bar.controls.size() != 3)
        return std::nullopt;
    return bar;
}

TEST_F(TerminalOnScreen, TheMainChartShowsTheWebChartPageWhichBootsAndDrawsTheSandboxBars)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(start_on_sandbox_chart(desktop, terminal));
    auto& launcher = *terminal.launcher;

    // The bars are drawn in the chart's island (between its tab row and the positions' tabs) a
    // moment after its tab was brought to the front.
    auto const island = chart_island(desktop, terminal);
    ASSERT_TRUE(island);
    ASSERT_TRUE(candles_drawn(desktop, *island, desktop.artefact("web-chart.png")));
    // Nothing the host sent reached the page before the page could take it.
    EXPECT_EQ(launcher.err().find("is not a function"), std::string::npos) << launcher.err();

    EXPECT_TRUE(quit_launched(terminal));
}

TEST_F(TerminalOnScreen, TheMainChartsLastBarFollowsTheFeedAndItsBuyButtonPlacesOneMarketOrder)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(start_on_sandbox_chart(desktop, terminal));
    auto& launcher = *terminal.launcher;
    auto const before_png = desktop.artefact("web-chart-live-before.png");
    auto const shown = page_with_candles(desktop, terminal, before_png);
    ASSERT_TRUE(shown) << launcher.err();
    auto const page = *shown;

    // The sandbox's feed moves every second, and the newest bar (its body, wick or volume) and the
    // current price's line and label move with it: that part of the page changes in picture after
    // picture, not once as a late redraw would change it.
    QImage previous(QString::fromStdString(before_png.string()));
    auto const newest = newest_bar_and_price(page);
    auto const after_png = desktop.artefact("web-chart-live-after.png");
    int changes = 0;
    ASSERT_TRUE(wait_until(40s,
        [&] {
            std::this_thread::sleep_for(1s);
            if (!desktop.screenshot(after_png))
                return false;
            QImage const now(QString::fromStdString(after_png.string()));
            if (changed_pixels(previous, now, newest) >= 6) {
                ++changes;
                previous = now;
            }
            return changes >= 3;
        }))
        << "the newest bar changed " << changes << " time(s)";

    // The kit's bar ends with the quantity (1), Buy and Sell. Buy keeps its place when it asks
    // for the second click: it is as wide as "Confirm buy" from the start.
    auto const controls = bar_controls_from_right(previous, page);
    ASSERT_GE(controls.size(), 2u);
    auto const buy = controls[1];
    int const buy_x = (buy.first + buy.second) / 2;
    int const buy_y = page.y + kit_bar_height / 2;
    EXPECT_GE(buy.second - buy.first, 20) << "Buy from " << buy.first << " to " << buy.second;
    auto const click_buy
        = [&] { desktop.xdotool("mousemove " + std::to_string(buy_x) + " " + std::to_string(buy_y) + " click 1"); };
    // The demo account's history is in the book already.
    auto const before_order = count_orders(sandbox_orders());
    click_buy();
    // The first click only asks for the second: the button reads "Confirm buy" in the place
    // where it read "Buy", and neither it nor Sell moves.
    auto const confirm_png = desktop.artefact("web-chart-confirm.png");
    WindowGeometry const buy_label { buy.first, page.y + 4, buy.second - buy.first + 1, kit_bar_height - 8 };
    std::vector<std::pair<int, int>> armed;
    int relabelled = 0;
    EXPECT_TRUE(wait_until(10s,
        [&] {
            if (!desktop.screenshot(confirm_png))
                return false;
            QImage const now(QString::fromStdString(confirm_png.string()));
            armed = bar_controls_from_right(now, page);
            relabelled = changed_pixels(previous, now, buy_label);
            return relabelled >= 20;
        }))
        << "Buy did not ask for a second click: " << relabelled << " pixels of its label changed";
    EXPECT_EQ(armed, std::vector(controls.begin(), controls.begin() + 2)) << "Buy and Sell kept their places";
    EXPECT_EQ(count_orders(sandbox_orders()).all, before_order.all) << "an order was sent before the second click";
    EXPECT_EQ(order_requests(launcher.err()), 0u);
    click_buy();

    BookCount count;
    ASSERT_TRUE(wait_until(15s, [&] { return (count = count_orders(sandbox_orders())).all > before_order.all; }))
        << "the order never reached the sandbox\n"
        << launcher.err();
    std::smatch sent;
    auto const log = launcher.err();
    ASSERT_TRUE(std::regex_search(log, sent, std::regex(R"(chart page request (\d+): POST /v1/orders\b)"))) << log;
    EXPECT_TRUE(wait_until(15s, [&] {
        return launcher.err().find("chart page request " + sent[1].str() + " answered: ok") != std::string::npos;
    })) << launcher.err();
    // Nothing more follows it.
    std::this_thread::sleep_for(2s);
    count = count_orders(sandbox_orders());
    EXPECT_EQ(count.all, before_order.all + 1) << sandbox_orders();
    EXPECT_EQ(count.market_buys, before_order.market_buys + 1) << sandbox_orders();
    EXPECT_EQ(order_requests(launcher.err()), 1u) << launcher.err();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("web-chart-order.png")));
    EXPECT_EQ(launcher.err().find("is not a function"), std::string::npos) << launcher.err();

    EXPECT_TRUE(quit_launched(terminal));
}

TEST_F(TerminalOnScreen, AnOrderTheTicketWouldRefuseIsRefusedToThePageWithTheTicketsTextAndNeverReachesTheSandbox)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(start_on_sandbox_chart(desktop, terminal));
    auto& launcher = *terminal.launcher;
    // The kit's bar ends with the quantity, Buy and Sell: a million shares typed into the
    // quantity, which the ticket refuses, then Buy (and its confirmation).
    auto const bar = order_bar(desktop, terminal, "web-chart-hostile-bar.png");
    ASSERT_TRUE(bar) << launcher.err();
    bar->click(desktop, OrderBar::quantity);
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key ctrl+a");
    desktop.xdotool("type --delay 40 1000000");
    auto const before = count_orders(sandbox_orders());
    auto const posted_before = requests_to(sandbox_received(), "/v1/orders");
    bar->click(desktop, OrderBar::buy);
    std::this_thread::sleep_for(800ms);
    if (!std::regex_search(launcher.err(), std::regex(R"(chart page request \d+ refused)")))
        bar->click(desktop, OrderBar::buy);

    EXPECT_TRUE(wait_until(15s, [&] {
        return std::regex_search(
            launcher.err(), std::regex(R"(chart page request \d+ refused: Must be 999,999 or less)"));
    })) << launcher.err();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(count_orders(sandbox_orders()).all, before.all) << "nothing reached the sandbox";
    // The page's request reaches the network service, whose order checks refuse it: nothing is
    // posted to the broker.
    EXPECT_EQ(requests_to(sandbox_received(), "/v1/orders"), posted_before) << "no order request left the terminal";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("web-chart-hostile-refused.png")));
    EXPECT_TRUE(quit_launched(terminal));
}

// What the page's quantity box held after each edit, in order, as the terminal logs it.
std::vector<std::string> quantity_box_reads(std::string const& log)
{
    static std::regex const line(R"re(chart page \[debug\]: order quantity box reads "(\d*)")re");
    std::vector<std::string> reads;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        reads.push_back((*it)[1].str());
    return reads;
}

// The orders of the sandbox's book for `quantity` shares of KVXA bought at the market.
std::size_t market_buys_of(std::string const& book, int quantity)
{
    static std::regex const order(R"(\{[^{}]*"ordId"[^{}]*\})");
    std::regex const qty(R"("qty":)" + std::to_string(quantity) + R"((\.0)?[,}])");
    std::size_t count = 0;
    for (auto it = std::sregex_iterator(book.begin(), book.end(), order); it != std::sregex_iterator(); ++it) {
        auto const text = it->str();
        count += text.find(R"("symbol":"KVXA")") != std::string::npos
            && text.find(R"("side":"BUY")") != std::string::npos && std::regex_search(text, qty);
    }
    return count;
}

TEST_F(TerminalOnScreen, EveryDigitTypedIntoTheQuantityBoxLandsWhileTheFeedTicksAndAcrossAnAnswerAndItsNotification)
{
    LaunchedTerminal terminal;
    ASSERT_TRUE(start_on_sandbox_chart(desktop, terminal));
    auto& launcher = *terminal.launcher;
    // The chart fills the window, so that the notifications at its bottom right lie over the page.
    auto const frame = desktop.geometry(terminal.window);
    std::optional<std::pair<int, int>> maximise;
    ASSERT_TRUE(frame);
    ASSERT_TRUE(wait_until(10s, [&] {
        return (maximise = last_logged_position(launcher.err(), "web chart fullscreen button")).has_value();
    })) << launcher.err();
    auto const placed_before = logged_page_box(launcher.err());
    desktop.xdotool("mousemove " + std::to_string(frame->x + maximise->first) + " "
        + std::to_string(frame->y + maximise->second) + " click 1");
    ASSERT_TRUE(wait_until(10s, [&] {
        auto const placed = logged_page_box(launcher.err());
        return placed && placed_before && placed->width > placed_before->width;
    })) << launcher.err();
    auto const bar = order_bar(desktop, terminal, "web-chart-typing-bar.png");
    ASSERT_TRUE(bar) << launcher.err();
    auto const answered_orders = [&] {
        static std::regex const answered(R"(chart page request \d+ answered: ok)");
        auto const log = launcher.err();
        return static_cast<std::size_t>(
            std::distance(std::sregex_iterator(log.begin(), log.end(), answered), std::sregex_iterator()));
    };
    auto const buy = [&] {
        auto const before = order_requests(launcher.err());
        bar->click(desktop, OrderBar::buy);
        std::this_thread::sleep_for(400ms);
        bar->click(desktop, OrderBar::buy);
        return wait_until(15s, [&] { return order_requests(launcher.err()) > before; });
    };

    // One share bought: its answer comes back to the page and its fill shows a notification.
    auto const answers_before = answered_orders();
    ASSERT_TRUE(buy()) << launcher.err();
    ASSERT_TRUE(wait_until(15s, [&] { return answered_orders() > answers_before; })) << launcher.err();

    // At once, while the notification shows and the feed ticks, twelve digits one at a time; the
    // box holds each one as it is typed.
    bar->click(desktop, OrderBar::quantity);
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key ctrl+a");
    std::string const digits = "000000000012";
    std::string expected;
    for (char const digit : digits) {
        auto const reads_before = quantity_box_reads(launcher.err()).size();
        desktop.xdotool(std::string("key ") + digit);
        expected += digit;
        std::vector<std::string> reads;
        EXPECT_TRUE(wait_until(5s,
            [&] {
                reads = quantity_box_reads(launcher.err());
                return reads.size() > reads_before;
            }))
            << "the key " << digit << " after \"" << expected.substr(0, expected.size() - 1)
            << "\" never reached the box";
        if (!reads.empty()) {
            EXPECT_EQ(reads.back(), expected);
        }
        std::this_thread::sleep_for(650ms);
    }
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("web-chart-typed.png")));

    // The order sent is for what the box holds: twelve shares.
    auto const twelves = market_buys_of(sandbox_orders(), 12);
    ASSERT_TRUE(buy()) << launcher.err();
    EXPECT_TRUE(wait_until(15s, [&] { return market_buys_of(sandbox_orders(), 12) == twelves + 1; }))
        << "no order for twelve shares reached the sandbox";
    EXPECT_TRUE(quit_launched(terminal));
}

} // namespace
} // namespace kovex::e2e
