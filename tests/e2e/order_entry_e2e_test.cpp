// Two orders staged in the order entry of the real window: after the sign-in the Entry tab is
// shown, two rows are typed (symbol and quantity, the limit price following the mark), the orders are reviewed and
// sent, and each reaches the sandbox once. Pictures of the grid, the review and the result are kept.
#include "child_process.h"
#include "demo_sign_in.h"
#include "sandbox_book.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// The orders in the book of a symbol for 3 shares, the quantity the test types.
std::size_t orders_of(std::string const& book, std::string const& symbol)
{
    std::regex const pattern("\\{[^}]*\"symbol\":\"" + symbol + "\"[^}]*\"qty\":3\\.0[,}]");
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(book.begin(), book.end(), pattern), std::sregex_iterator()));
}

TEST_F(TerminalOnScreen, TwoRowsTypedIntoTheOrderEntryAreReviewedAndReachTheSandboxOnceEach)
{
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    auto const window = launched.window;
    ASSERT_TRUE(sign_in_demo_user(desktop, terminal, window, false));
    ASSERT_TRUE(wait_until(30s, [&] { return last_logged_position(terminal.err(), "dock tab Entry").has_value(); }))
        << terminal.err();
    std::this_thread::sleep_for(2s);
    auto const frame = desktop.geometry(window);
    ASSERT_TRUE(frame);
    auto const click_at = [&](std::pair<int, int> point) {
        desktop.xdotool("mousemove " + std::to_string(frame->x + point.first) + " "
            + std::to_string(frame->y + point.second) + " click 1");
    };
    auto const click_label = [&](std::string const& label) {
        auto const at = last_logged_position(terminal.err(), label);
        if (at)
            click_at(*at);
        return at.has_value();
    };
    auto const wait_for = [&](std::string const& label) {
        return wait_until(10s, [&] { return last_logged_position(terminal.err(), label).has_value(); });
    };
    auto const fill = [&](std::string const& label, std::string const& text) {
        ASSERT_TRUE(wait_for(label)) << label << " never drawn: " << terminal.err();
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(click_label(label));
        std::this_thread::sleep_for(200ms);
        desktop.xdotool("key ctrl+a");
        desktop.xdotool("type --delay 60 '" + text + "'");
        std::this_thread::sleep_for(200ms);
    };

    // The Entry tab goes to the wide island at the top, where the whole grid fits.
    auto const tab = last_logged_position(terminal.err(), "dock tab Entry");
    ASSERT_TRUE(tab);
    drag_on_screen(desktop, frame->x + tab->first, frame->y + tab->second, frame->x + frame->width / 2,
        frame->y + frame->height / 4);
    ASSERT_TRUE(wait_for("order entry oe-add")) << terminal.err();
    std::this_thread::sleep_for(1s);

    // A new row's limit price follows the mark (the order defaults); after the symbol and the
    // quantity are typed, its Link menu makes it a static price, so that the reviewed orders
    // are the ones sent.
    std::array<std::string, 2> const rows { "LMTD", "BRKT" };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const n = std::to_string(i + 1);
        ASSERT_TRUE(click_label("order entry oe-add"));
        fill("order entry oe-symbol " + n, rows[i]);
        desktop.xdotool("key Return");
        fill("order entry oe-qty " + n, "3");
        desktop.xdotool("key Return");
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(wait_for("order entry oe-m-link " + n));
        // Every row's menu has its "Static" item: this row's is the one drawn after its Link
        // was clicked, not an earlier row's.
        auto const static_item = std::string("order entry menu item Static at ");
        auto const drawn_before = occurrences(terminal.err(), static_item);
        ASSERT_TRUE(click_label("order entry oe-m-link " + n));
        ASSERT_TRUE(wait_until(10s, [&] { return occurrences(terminal.err(), static_item) > drawn_before; }))
            << terminal.err();
        std::this_thread::sleep_for(400ms);
        ASSERT_TRUE(click_label("order entry menu item Static"));
        std::this_thread::sleep_for(400ms);
    }
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-grid.png")));
    EXPECT_EQ(orders_of(sandbox_orders(), "LMTD"), 0u) << "nothing is sent before the review";

    // Confirm and Send opens the review; once the previews are in, the same button sends.
    ASSERT_TRUE(click_label("order entry oe-cta"));
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-review.png")));
    EXPECT_EQ(orders_of(sandbox_orders(), "LMTD"), 0u) << "nothing is sent before the confirmation";
    ASSERT_TRUE(click_label("order entry oe-cta"));

    std::string book;
    ASSERT_TRUE(wait_until(15s,
        [&] {
            book = sandbox_orders();
            return orders_of(book, "LMTD") > 0 && orders_of(book, "BRKT") > 0;
        }))
        << "the orders never reached the sandbox\n"
        << terminal.err();
    std::this_thread::sleep_for(2s);
    book = sandbox_orders();
    EXPECT_EQ(orders_of(book, "LMTD"), 1u);
    EXPECT_EQ(orders_of(book, "BRKT"), 1u);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-result.png")));

    EXPECT_TRUE(quit_launched(launched));
}

} // namespace
} // namespace kovex::e2e
