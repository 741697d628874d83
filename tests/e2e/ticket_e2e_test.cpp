// The whole trade through the real window: after the sign-in, a watchlist row's menu opens the
// order ticket in the sidebar; a quantity and a limit price are typed, the order is reviewed and
// confirmed, and it reaches the sandbox once while the ticket shows that it was placed. Pictures
// of the form, the review and the result are kept among the artefacts.
#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// The last window point logged as "{label} at x,y".
std::optional<std::pair<int, int>> last_position(std::string const& log, std::string const& label)
{
    std::regex const line(label + R"( at (-?\d+),(-?\d+))");
    std::optional<std::pair<int, int>> found;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        found = std::pair { std::stoi((*it)[1]), std::stoi((*it)[2]) };
    return found;
}

std::optional<DemoUser> sandbox_user(std::string const& out)
{
    static std::regex const line(R"(demo user: (\S+) password: (\S+) verification code: (\S+))");
    std::smatch found;
    if (!std::regex_search(out, found, line))
        return std::nullopt;
    return DemoUser { found[1], found[2], found[3] };
}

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
    ASSERT_TRUE(loopback_port_free(local_dev_port)) << "port " << local_dev_port << " is in use";
    auto const window_manager = kovex::testing::find_on_path("openbox");
    ASSERT_TRUE(window_manager) << "openbox is not installed (scripts/setup installs it)";
    ChildProcess manager(std::vector<std::string> { *window_manager }, desktop.environment(),
        desktop.artefact("openbox.out.log"), desktop.artefact("openbox.err.log"));
    ASSERT_TRUE(desktop.wait_for_window_manager(30s));
    ChildProcess sandbox(std::vector<std::string> { KOVEX_E2E_SANDBOX, "--port", std::to_string(local_dev_port),
                             "--seed", "1", "--feed-ms", "1000" },
        desktop.environment(), desktop.artefact("sandbox.out.log"), desktop.artefact("sandbox.err.log"));
    std::optional<DemoUser> user;
    ASSERT_TRUE(wait_until(60s, [&] { return (user = sandbox_user(sandbox.out())).has_value(); })) << sandbox.err();

    ChildProcess terminal(std::vector<std::string> { KOVEX_E2E_TERMINAL }, desktop.environment(),
        desktop.artefact("terminal.out.log"), desktop.artefact("terminal.err.log"));
    ASSERT_TRUE(terminal.started());
    std::vector<std::string> windows;
    ASSERT_TRUE(wait_until(60s, [&] {
        windows = desktop.visible_windows();
        return !windows.empty() && terminal.err().find("first frame presented") != std::string::npos;
    })) << terminal.err();
    auto const window = windows.front();
    ASSERT_TRUE(sign_in_user(desktop, *user, terminal, window, false));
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
    auto const add_row = last_position(terminal.err(), "watchlist add row");
    ASSERT_TRUE(add_row) << "the add row was never drawn";
    click_at({ add_row->first, add_row->second - 24 }, 3);
    ASSERT_TRUE(wait_until(10s, [&] { return last_position(terminal.err(), "watchlist row menu buy").has_value(); }))
        << terminal.err();
    std::this_thread::sleep_for(500ms);
    click_at(*last_position(terminal.err(), "watchlist row menu buy"), 1);

    // The sidebar slides open; the fields stand still once it has.
    ASSERT_TRUE(wait_until(10s, [&] { return last_position(terminal.err(), "order ticket oet-qty").has_value(); }))
        << terminal.err();
    std::this_thread::sleep_for(1500ms);
    click_at(*last_position(terminal.err(), "order ticket oet-qty"), 1);
    desktop.xdotool("key ctrl+a");
    desktop.xdotool("type --delay 60 '3'");
    ASSERT_TRUE(last_position(terminal.err(), "order ticket oet-price")) << "a limit order has a price field";
    click_at(*last_position(terminal.err(), "order ticket oet-price"), 1);
    desktop.xdotool("key ctrl+a");
    desktop.xdotool("type --delay 60 '10.25'");
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-form.png")));

    ASSERT_TRUE(last_position(terminal.err(), "order ticket oet-submit"));
    click_at(*last_position(terminal.err(), "order ticket oet-submit"), 1);
    ASSERT_TRUE(wait_until(15s, [&] { return last_position(terminal.err(), "order ticket oet-confirm").has_value(); }))
        << "no review: " << terminal.err();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-review.png")));
    EXPECT_EQ(orders_at_price(sandbox_orders()), 0u) << "nothing is sent before the confirmation";
    click_at(*last_position(terminal.err(), "order ticket oet-confirm"), 1);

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

    terminal.signal(SIGTERM);
    EXPECT_EQ(terminal.wait_for_exit(30s), 0);
    sandbox.signal(SIGTERM);
    sandbox.wait_for_exit(30s);
    manager.signal(SIGTERM);
    manager.wait_for_exit(10s);
}

} // namespace
} // namespace kovex::e2e
