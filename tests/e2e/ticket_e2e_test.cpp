// The whole trade through the real window: after the sign-in, a watchlist row's menu opens the
// order ticket in the sidebar; a quantity and a limit price are typed, the order is reviewed and
// confirmed, and it reaches the sandbox once while the ticket shows that it was placed. Pictures
// of the form, the review and the result are kept among the artefacts.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// The sandbox's order book, as its control interface lists it.
std::string sandbox_orders()
{
    std::string out;
    std::string const command
        = "curl -s http://127.0.0.1:" + std::to_string(local_dev_port) + "/__sandbox/orders 2>/dev/null";
    if (auto* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer {};
        while (auto read = std::fread(buffer.data(), 1, buffer.size(), pipe))
            out.append(buffer.data(), read);
        pclose(pipe);
    }
    return out;
}

// The orders in the book at the limit price the test types.
std::size_t orders_at_price(std::string const& book)
{
    static std::regex const price(R"re("price"\s*:\s*10\.25\b)re");
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(book.begin(), book.end(), price), std::sregex_iterator()));
}

TEST_F(TerminalOnScreen, AnOrderFromTheWatchlistGoesThroughTheTicketToTheSandboxOnce)
{
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    auto const window = launched.window;
    ASSERT_TRUE(sign_in_demo_user(desktop, terminal, window, false));
    ASSERT_TRUE(wait_until(30s, [&] {
        return terminal.err().find("watchlist shows 4 symbol(s)") != std::string::npos;
    })) << terminal.err();
    std::this_thread::sleep_for(2s);
    auto const frame = desktop.geometry(window);
    ASSERT_TRUE(frame);
    auto const click_at = [&](std::pair<int, int> point, int button) {
        desktop.xdotool("mousemove " + std::to_string(frame->x + point.first) + " "
            + std::to_string(frame->y + point.second) + " click " + std::to_string(button));
    };

    // The row above the add row is a symbol's row in either row height; its menu's Buy stages it.
    auto const add_row = last_logged_position(terminal.err(), "watchlist add row");
    ASSERT_TRUE(add_row) << "the add row was never drawn";
    click_at({ add_row->first, add_row->second - 24 }, 3);
    ASSERT_TRUE(wait_until(10s, [&] {
        return last_logged_position(terminal.err(), "watchlist row menu buy").has_value();
    })) << terminal.err();
    std::this_thread::sleep_for(500ms);
    click_at(*last_logged_position(terminal.err(), "watchlist row menu buy"), 1);

    // The sidebar slides open; the fields stand still once it has.
    ASSERT_TRUE(wait_until(10s, [&] {
        return last_logged_position(terminal.err(), "order ticket oet-qty").has_value();
    })) << terminal.err();
    std::this_thread::sleep_for(1500ms);
    click_at(*last_logged_position(terminal.err(), "order ticket oet-qty"), 1);
    desktop.xdotool("key ctrl+a");
    desktop.xdotool("type --delay 60 '3'");
    ASSERT_TRUE(last_logged_position(terminal.err(), "order ticket oet-price")) << "a limit order has a price field";
    click_at(*last_logged_position(terminal.err(), "order ticket oet-price"), 1);
    desktop.xdotool("key ctrl+a");
    desktop.xdotool("type --delay 60 '10.25'");
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-form.png")));

    ASSERT_TRUE(last_logged_position(terminal.err(), "order ticket oet-submit"));
    click_at(*last_logged_position(terminal.err(), "order ticket oet-submit"), 1);
    ASSERT_TRUE(
        wait_until(15s, [&] { return last_logged_position(terminal.err(), "order ticket oet-confirm").has_value(); }))
        << "no review: " << terminal.err();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-review.png")));
    EXPECT_EQ(orders_at_price(sandbox_orders()), 0u) << "nothing is sent before the confirmation";
    click_at(*last_logged_position(terminal.err(), "order ticket oet-confirm"), 1);

    std::string book;
    ASSERT_TRUE(wait_until(15s,
        [&] {
            book = sandbox_orders();
            return orders_at_price(book) > 0;
        }))
        << "the order never reached the sandbox: " << book << "\n"
        << terminal.err();
    std::this_thread::sleep_for(2s);
    book = sandbox_orders();
    EXPECT_EQ(orders_at_price(book), 1u) << book;
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-result.png")));

    EXPECT_TRUE(quit_launched(launched));
}

} // namespace
} // namespace kovex::e2e
