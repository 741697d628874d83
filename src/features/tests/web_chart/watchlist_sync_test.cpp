// The page's watchlist set merged into the store's: what the page changed from a version it was
// sent wins, nothing it has not been sent is deleted or overwritten, and what it sends is
// reconciled (a new list named apart, blank names repaired, symbols cleaned, Default kept).
#include <kovex/features/web_chart/watchlist_sync.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

using Lists = std::vector<core::Watchlist>;

// A list without an id is one the page has just made and the store has not numbered yet.
core::Watchlist list(std::optional<std::int64_t> id, std::string name, std::vector<std::string> symbols = {})
{
    return core::Watchlist { id, std::move(name), std::move(symbols) };
}

// One merge: the store's lists, the sets sent to the page from oldest to newest, the set the page
// sends back, and the expected result.
struct Case {
    char const* name;
    Lists store;
    std::vector<Lists> pushes;
    Lists page;
    std::vector<std::int64_t> deletes;
    // Empty when nothing needs saving. Otherwise it is the full set in store order, unchanged
    // lists included, with new lists last.
    std::optional<Lists> save;
};

TEST(PageWatchlistChanges, MergesThePagesEditsIntoTheStoresLists)
{
    auto const a = list(1, "A", { "AAPL" });
    auto const b = list(2, "B", { "MSFT" });
    // A list missing from the page's set is deleted only if both remembered pushes had it: B in
    // both gives delete 2, while B in the newer one alone stays, as the page may have answered
    // from the older push. Edits are judged against what was pushed, so a page still showing AAPL
    // does not remove the TSLA that another view added.
    Case const cases[] = {
        { "unchanged", { a, b }, { { a, b } }, { a, b }, {}, std::nullopt },
        { "renamed", { a, b }, { { a, b } }, { list(1, "A2", { "AAPL" }), b }, {},
            Lists { list(1, "A2", { "AAPL" }), b } },
        { "new list from the page goes last", { a }, { { a } }, { list(std::nullopt, "New"), a }, {},
            Lists { a, list(std::nullopt, "New") } },
        { "dropped after two pushes", { a, b }, { { a, b }, { a, b } }, { a }, { 2 }, std::nullopt },
        { "a list the page was not sent twice stays", { a, b }, { { a }, { a, b } }, { a }, {}, std::nullopt },
        { "a list made after the last push stays", { a, b }, { { a }, { a } }, { list(1, "A2") }, {},
            Lists { list(1, "A2"), b } },
        { "another view's symbol survives a page that did not edit the list", { list(1, "A", { "AAPL", "TSLA" }) },
            { { a } }, { a }, {}, std::nullopt },
        { "a list deleted meanwhile is not brought back", { a }, { { a, b } }, { a, b }, {}, std::nullopt },
        { "no pushes yet: nothing is deleted", { a, b }, {}, {}, {}, std::nullopt },
        { "a new list named like another is numbered", { a, b }, { { a, b } }, { a, b, list(std::nullopt, " B ") }, {},
            Lists { a, b, list(std::nullopt, "B 2") } },
        { "a blank rename keeps the name", { a, b }, { { a, b } }, { a, list(2, "  ", { "MSFT", "IBM" }) }, {},
            Lists { a, list(2, "B", { "MSFT", "IBM" }) } },
        { "symbols are cleaned", { a }, { { a } }, { list(1, "A", { " aapl", "AAPL", "", "msft" }) }, {},
            Lists { list(1, "A", { "AAPL", "MSFT" }) } },
        { "Default dropped by the page is kept", { list(1, "Default"), b }, { { list(1, "Default"), b } }, { b }, {},
            std::nullopt },
    };
    for (auto const& c : cases) {
        PushedWatchlists pushed;
        for (auto const& push : c.pushes)
            pushed.remember(push);
        // The two empty arguments are the page's selection and the current one, which this table
        // leaves out.
        auto const changes = page_watchlist_changes(c.store, pushed, c.page, std::nullopt, std::nullopt);
        EXPECT_EQ(changes.ids_to_delete, c.deletes) << c.name;
        EXPECT_EQ(changes.lists_to_save, c.save) << c.name;
    }
}

TEST(PageWatchlistChanges, TakesThePagesSelectionOnlyOfAListTheStoreHolds)
{
    Lists const store { list(1, "A"), list(2, "B") };
    PushedWatchlists pushed;
    pushed.remember(store);
    // The page picks list 2 while list 1 is selected, so the selection moves. Picking 9, which the
    // store lacks, or 1, which is already selected, leaves it alone.
    auto const chosen = page_watchlist_changes(store, pushed, store, 2, 1);
    EXPECT_TRUE(chosen.select);
    EXPECT_EQ(chosen.select_id, 2);
    EXPECT_FALSE(page_watchlist_changes(store, pushed, store, 9, 1).select) << "not a list of the store";
    EXPECT_FALSE(page_watchlist_changes(store, pushed, store, 1, 1).select) << "already selected";
}

TEST(PageWatchlistChanges, KeepsOnlyTheLastTwoPushes)
{
    PushedWatchlists pushed;
    // The same list under three names makes each push recognisable: after the third, push 1 is
    // gone and push 2 is the oldest.
    for (auto const* name : { "1", "2", "3" })
        pushed.remember({ list(1, name) });
    ASSERT_EQ(pushed.recent.size(), 2u);
    EXPECT_EQ(pushed.recent.front().front().name, "2");
}

} // namespace
} // namespace kovex::features::web_chart
