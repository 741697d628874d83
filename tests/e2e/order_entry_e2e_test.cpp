// Orders staged in the order entry of the real window: after the sign-in the Entry tab is shown and
// rows are typed (symbol and quantity, the limit price following the mark). Two static rows are
// reviewed and sent; of three rows that follow the moving feed the middle one is deleted and the
// other two are sent, confirmed again when the review reopens because prices moved; a click on a
// row's Exp "—" and the Delete key remove that row, and the row staged next goes in with the
// other. Each order reaches the sandbox once. "/" opens the widget's search, whose picked contract becomes a row.
// Pictures of the grid, the review and the result are kept.
#include "child_process.h"
#include "demo_sign_in.h"
#include "entry_on_screen.h"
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
#include <vector>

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

// Rows of `symbols` from place 1 on, each priced statically, so that the orders reviewed are
// the ones sent.
::testing::AssertionResult add_static_rows(EntryOnScreen const& entry, std::vector<std::string> const& symbols)
{
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (auto added = entry.add_row(i + 1, symbols[i]); !added)
            return added;
        if (auto made = entry.make_static(i + 1); !made)
            return made;
    }
    return ::testing::AssertionSuccess();
}

// Confirm and Send opens the review; once the previews are in, the same button sends: nothing
// before the confirmation, then LMTD's and BRKT's orders once each, and none of `absent`. The
// pictures are named after `pictures`.
void review_and_send_once(TerminalDesktop& desktop, EntryOnScreen const& entry, ChildProcess& terminal,
    std::string const& pictures, std::string const& absent)
{
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact(pictures + "-grid.png")));
    EXPECT_EQ(orders_of(sandbox_orders(), "LMTD"), 0u) << "nothing is sent before the review";
    ASSERT_TRUE(entry.click("order entry oe-cta"));
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact(pictures + "-review.png")));
    EXPECT_EQ(orders_of(sandbox_orders(), "LMTD"), 0u) << "nothing is sent before the confirmation";
    ASSERT_TRUE(entry.click("order entry oe-cta"));

    std::string book;
    ASSERT_TRUE(wait_until(15s,
        [&] {
            book = sandbox_orders();
            return orders_of(book, "LMTD") > 0 && orders_of(book, "BRKT") > 0;
        }))
        << "the orders never reached the sandbox\n"
        << book << "\n"
        << terminal.err();
    std::this_thread::sleep_for(2s);
    book = sandbox_orders();
    EXPECT_EQ(orders_of(book, "LMTD"), 1u) << book;
    EXPECT_EQ(orders_of(book, "BRKT"), 1u) << book;
    EXPECT_EQ(orders_of(book, absent), 0u) << book;
    EXPECT_TRUE(desktop.screenshot(desktop.artefact(pictures + "-result.png")));
}

TEST_F(OrderEntryOnScreen, TwoRowsTypedIntoTheOrderEntryAreReviewedAndReachTheSandboxOnceEach)
{
    ASSERT_TRUE(add_static_rows(entry(), { "LMTD", "BRKT" }));
    review_and_send_once(desktop, entry(), terminal(), "order-entry", "KVXA");
}

TEST_F(OrderEntryOnScreen, OfThreeRowsFollowingTheFeedTheMiddleIsDeletedAndTheOtherTwoReachTheSandboxOnceEach)
{

    // The prices follow the mark, which the sandbox's feed moves every second.
    std::array<std::string, 3> const rows { "LMTD", "KVXA", "BRKT" };
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_TRUE(entry().add_row(i + 1, rows[i]));
    std::this_thread::sleep_for(500ms);

    // A click on the middle row's symbol selects it; Delete removes it alone.
    ASSERT_TRUE(entry().click("order entry oe-symbol 2"));
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key Escape");
    ASSERT_TRUE(entry().wait_for("order entry oe-delete"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(entry().click("order entry oe-delete"));
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-deleted.png")));

    // Send 2 orders opens the review; a confirmation that finds the prices moved opens it again
    // with the prices it shows, and the next confirmation sends those.
    ASSERT_TRUE(entry().click("order entry oe-cta"));
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-live-review.png")));
    std::string const moved_chip = "order entry prices moved at ";
    auto const moved_before = occurrences(terminal().err(), moved_chip);
    ASSERT_TRUE(entry().click("order entry oe-cta"));
    std::string book;
    auto const both_sent = [&] {
        book = sandbox_orders();
        return orders_of(book, "LMTD") > 0 && orders_of(book, "BRKT") > 0;
    };
    bool const reopened = wait_until(15s, [&] {
        return both_sent() || occurrences(terminal().err(), moved_chip) > moved_before;
    }) && !both_sent();
    if (reopened) {
        std::this_thread::sleep_for(3s);
        EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-prices-moved.png")));
        ASSERT_TRUE(entry().click("order entry oe-cta"));
    }
    ASSERT_TRUE(wait_until(15s, both_sent))
        << "the orders never reached the sandbox (the review " << (reopened ? "reopened" : "did not reopen") << ")\n"
        << book << "\n"
        << terminal().err();
    std::this_thread::sleep_for(2s);
    book = sandbox_orders();
    EXPECT_EQ(orders_of(book, "LMTD"), 1u) << book;
    EXPECT_EQ(orders_of(book, "BRKT"), 1u) << book;
    EXPECT_EQ(orders_of(book, "KVXA"), 0u) << "the deleted row is not sent: " << book;
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-live-result.png")));
}

TEST_F(OrderEntryOnScreen, AClickOnARowsExpiryDashThenDeleteRemovesThatRowAndTheNextRowStagedGoesInWithTheOther)
{
    ASSERT_TRUE(add_static_rows(entry(), { "LMTD", "KVXA" }));

    // The first row selected through its symbol, then a click on the second row's Exp "—" (a
    // stock row has no expiry): the Delete key removes the second row, not the first.
    ASSERT_TRUE(entry().click("order entry oe-symbol 1"));
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key Escape");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(entry().click("order entry oe-exp 2"));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-expiry-selected.png")));
    desktop.xdotool("key Delete");
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-expiry-deleted.png")));

    // The next row staged in its place (its id is 3) goes in with the first; the deleted never.
    ASSERT_TRUE(entry().add_row(2, "BRKT"));
    ASSERT_TRUE(entry().make_static(3));
    review_and_send_once(desktop, entry(), terminal(), "order-entry-expiry", "KVXA");
}

TEST_F(OrderEntryOnScreen, SlashInTheLockedOrderEntryOpensItsSearchAndAPickedContractBecomesARow)
{

    // A press on the idle main button focuses the widget, Return locks into it and "/" opens its
    // search with the caret in the query.
    ASSERT_TRUE(entry().click("order entry oe-cta"));
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key Return");
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key slash");
    ASSERT_TRUE(entry().wait_for("order entry symbol search")) << "no search card: " << terminal().err();
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(entry().wait_for("order entry oe-m-link 1", 1s)) << "no row before the pick";
    desktop.xdotool("type --delay 20 'LMTD300118C00010000'");
    desktop.xdotool("key Return");
    EXPECT_TRUE(entry().wait_for("order entry oe-m-link 1")) << "the contract is not a row: " << terminal().err();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("order-entry-search-pick.png")));
}

} // namespace
} // namespace kovex::e2e
