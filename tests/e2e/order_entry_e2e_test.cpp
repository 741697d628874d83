// Orders staged in the order entry of the real window: after the sign-in the Entry tab is shown and
// rows are typed (symbol and quantity, the limit price following the mark). Two static rows are
// reviewed and sent; of three rows that follow the moving feed the middle one is deleted and the
// other two are sent, confirmed again when the review reopens because prices moved. Each order
// reaches the sandbox once. "/" opens the widget's search, whose picked contract becomes a row.
// Pictures of the grid, the review and the result are kept.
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

// The Entry tab of a signed-in terminal, moved to the wide island at the top where the whole grid
// fits, and driven through its position probes.
class EntryOnScreen {
public:
    EntryOnScreen(TerminalDesktop& desktop, ChildProcess& terminal)
        : m_desktop(desktop)
        , m_terminal(terminal)
    {
    }

    // Signs the demo user in and moves the Entry tab up.
    ::testing::AssertionResult open(LaunchedTerminal& launched)
    {
        if (!sign_in_demo_user(m_desktop, m_terminal, launched.window, false))
            return ::testing::AssertionFailure() << "no sign-in";
        if (!wait_for("dock tab Entry", 30s))
            return ::testing::AssertionFailure() << "no Entry tab: " << m_terminal.err();
        std::this_thread::sleep_for(2s);
        auto const frame = m_desktop.geometry(launched.window);
        if (!frame)
            return ::testing::AssertionFailure() << "no main window geometry";
        m_frame = *frame;
        auto const tab = last_logged_position(m_terminal.err(), "dock tab Entry");
        drag_on_screen(m_desktop, m_frame.x + tab->first, m_frame.y + tab->second, m_frame.x + m_frame.width / 2,
            m_frame.y + m_frame.height / 4);
        if (!wait_for("order entry oe-add"))
            return ::testing::AssertionFailure() << "no order entry: " << m_terminal.err();
        std::this_thread::sleep_for(1s);
        return ::testing::AssertionSuccess();
    }

    bool wait_for(std::string const& label, std::chrono::seconds limit = 10s) const
    {
        return wait_until(limit, [&] { return last_logged_position(m_terminal.err(), label).has_value(); });
    }

    // Clicks where the probe of `label` last stood; whether it was ever drawn.
    bool click(std::string const& label) const
    {
        auto const at = last_logged_position(m_terminal.err(), label);
        if (at)
            m_desktop.xdotool("mousemove " + std::to_string(m_frame.x + at->first) + " "
                + std::to_string(m_frame.y + at->second) + " click 1");
        return at.has_value();
    }

    // Adds a row and types its symbol and a quantity of 3; its limit price follows the mark.
    ::testing::AssertionResult add_row(std::size_t number, std::string const& symbol) const
    {
        auto const n = std::to_string(number);
        if (!click("order entry oe-add"))
            return ::testing::AssertionFailure() << "no add button";
        if (auto const typed = fill("order entry oe-symbol " + n, symbol); !typed)
            return typed;
        m_desktop.xdotool("key Return");
        if (auto const typed = fill("order entry oe-qty " + n, "3"); !typed)
            return typed;
        m_desktop.xdotool("key Return");
        std::this_thread::sleep_for(300ms);
        if (!wait_for("order entry oe-m-link " + n))
            return ::testing::AssertionFailure() << "row " << n << " has no Link cell: " << m_terminal.err();
        return ::testing::AssertionSuccess();
    }

    // The row's Link menu makes its limit price static.
    ::testing::AssertionResult make_static(std::size_t number) const
    {
        // Every row's menu has its "Static" item: this row's is the one drawn after its Link was
        // clicked, not an earlier row's.
        auto const static_item = std::string("order entry menu item Static at ");
        auto const drawn_before = occurrences(m_terminal.err(), static_item);
        if (!click("order entry oe-m-link " + std::to_string(number)))
            return ::testing::AssertionFailure() << "no Link cell";
        if (!wait_until(10s, [&] { return occurrences(m_terminal.err(), static_item) > drawn_before; }))
            return ::testing::AssertionFailure() << "no Link menu: " << m_terminal.err();
        std::this_thread::sleep_for(400ms);
        click("order entry menu item Static");
        std::this_thread::sleep_for(400ms);
        return ::testing::AssertionSuccess();
    }

private:
    ::testing::AssertionResult fill(std::string const& label, std::string const& text) const
    {
        if (!wait_for(label))
            return ::testing::AssertionFailure() << label << " never drawn: " << m_terminal.err();
        std::this_thread::sleep_for(300ms);
        click(label);
        std::this_thread::sleep_for(200ms);
        m_desktop.xdotool("key ctrl+a");
        m_desktop.xdotool("type --delay 60 '" + text + "'");
        std::this_thread::sleep_for(200ms);
        return ::testing::AssertionSuccess();
    }

    TerminalDesktop& m_desktop;
    ChildProcess& m_terminal;
    WindowGeometry m_frame;
};

TEST_F(TerminalOnScreen, TwoRowsTypedIntoTheOrderEntryAreReviewedAndReachTheSandboxOnceEach)
{
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    EntryOnScreen entry(desktop, terminal);
    ASSERT_TRUE(entry.open(launched));

    // Static prices, so that the reviewed orders are the ones sent.
    std::array<std::string, 2> const rows { "LMTD", "BRKT" };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(entry.add_row(i + 1, rows[i]));
        ASSERT_TRUE(entry.make_static(i + 1));
    }
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-grid.png")));
    EXPECT_EQ(orders_of(sandbox_orders(), "LMTD"), 0u) << "nothing is sent before the review";

    // Confirm and Send opens the review; once the previews are in, the same button sends.
    ASSERT_TRUE(entry.click("order entry oe-cta"));
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-review.png")));
    EXPECT_EQ(orders_of(sandbox_orders(), "LMTD"), 0u) << "nothing is sent before the confirmation";
    ASSERT_TRUE(entry.click("order entry oe-cta"));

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

TEST_F(TerminalOnScreen, OfThreeRowsFollowingTheFeedTheMiddleIsDeletedAndTheOtherTwoReachTheSandboxOnceEach)
{
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    EntryOnScreen entry(desktop, terminal);
    ASSERT_TRUE(entry.open(launched));

    // The prices follow the mark, which the sandbox's feed moves every second.
    std::array<std::string, 3> const rows { "LMTD", "KVXA", "BRKT" };
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_TRUE(entry.add_row(i + 1, rows[i]));
    std::this_thread::sleep_for(500ms);

    // A click on the middle row's symbol selects it; Delete removes it alone.
    ASSERT_TRUE(entry.click("order entry oe-symbol 2"));
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key Escape");
    ASSERT_TRUE(entry.wait_for("order entry oe-delete"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(entry.click("order entry oe-delete"));
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-deleted.png")));

    // Send 2 orders opens the review; a confirmation that finds the prices moved opens it again
    // with the prices it shows, and the next confirmation sends those.
    ASSERT_TRUE(entry.click("order entry oe-cta"));
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-live-review.png")));
    std::string const moved_chip = "order entry prices moved at ";
    auto const moved_before = occurrences(terminal.err(), moved_chip);
    ASSERT_TRUE(entry.click("order entry oe-cta"));
    std::string book;
    auto const both_sent = [&] {
        book = sandbox_orders();
        return orders_of(book, "LMTD") > 0 && orders_of(book, "BRKT") > 0;
    };
    bool const reopened = wait_until(15s, [&] {
        return both_sent() || occurrences(terminal.err(), moved_chip) > moved_before;
    }) && !both_sent();
    if (reopened) {
        std::this_thread::sleep_for(3s);
        EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-prices-moved.png")));
        ASSERT_TRUE(entry.click("order entry oe-cta"));
    }
    ASSERT_TRUE(wait_until(15s, both_sent))
        << "the orders never reached the sandbox (the review " << (reopened ? "reopened" : "did not reopen") << ")\n"
        << book << "\n"
        << terminal.err();
    std::this_thread::sleep_for(2s);
    book = sandbox_orders();
    EXPECT_EQ(orders_of(book, "LMTD"), 1u) << book;
    EXPECT_EQ(orders_of(book, "BRKT"), 1u) << book;
    EXPECT_EQ(orders_of(book, "KVXA"), 0u) << "the deleted row is not sent: " << book;
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-live-result.png")));

    EXPECT_TRUE(quit_launched(launched));
}

TEST_F(TerminalOnScreen, SlashInTheLockedOrderEntryOpensItsSearchAndAPickedContractBecomesARow)
{
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    EntryOnScreen entry(desktop, terminal);
    ASSERT_TRUE(entry.open(launched));

    // A press on the idle main button focuses the widget, Return locks into it and "/" opens its
    // search with the caret in the query.
    ASSERT_TRUE(entry.click("order entry oe-cta"));
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key Return");
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key slash");
    ASSERT_TRUE(entry.wait_for("order entry symbol search")) << "no search card: " << terminal.err();
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(entry.wait_for("order entry oe-m-link 1", 1s)) << "no row before the pick";
    desktop.xdotool("type --delay 20 'LMTD300118C00010000'");
    desktop.xdotool("key Return");
    EXPECT_TRUE(entry.wait_for("order entry oe-m-link 1")) << "the contract is not a row: " << terminal.err();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-search-pick.png")));

    EXPECT_TRUE(quit_launched(launched));
}

} // namespace
} // namespace kovex::e2e
