// The watchlist store: which list is selected when the server's lists arrive and what the
// preferences keep of it, the save state, and the display names of symbols.
#include <kovex/app/stores/watchlist_store.h>

#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/testing/captured_log.h>

#include "observed_store.h"

#include <gui/app.h>
#include <gui/test.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kovex::app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the watchlist store by calling its free functions inside store updates and reading the
// state back. The fixture joins a store to preferences held in memory, so a test can compare the
// selection in both places. Arriving lists settle the selection, while saves and failures move the
// busy, pending and error fields. The count of notifications shows which calls changed something
// and which did nothing.
core::Watchlist list(std::optional<std::int64_t> id, std::string name)
{
    return core::Watchlist { id, std::move(name), {} };
}

// Preferences kept in memory only, so that their clock is never read.
core::ManualClock const prefs_clock;

// Preferences kept in memory only, holding the selection given.
std::unique_ptr<storage::PrefsStore> in_memory_prefs(std::optional<std::int64_t> selected)
{
    storage::PrefsStoreOptions options;
    options.file_path = [] { return std::optional<std::filesystem::path> {}; };
    // The options take a pointer, so the clock sits at namespace scope and outlives the
    // preferences that the tests build.
    options.clock = &prefs_clock;
    auto prefs = std::make_unique<storage::PrefsStore>(std::move(options));
    storage::set_selected_watchlist(selected, *prefs);
    return prefs;
}

// The order of the members matters: the store is built from a raw pointer to the preferences, so
// they must be made before it and destroyed after it.
struct WatchlistFixture {
    std::unique_ptr<storage::PrefsStore> prefs;
    testing::ObservedStore<WatchlistStore> store;

    explicit WatchlistFixture(std::optional<std::int64_t> selected = std::nullopt)
        : prefs(in_memory_prefs(selected))
        , store(new_watchlist_store(prefs.get()))
    {
    }
    template<typename F>
    void update(F&& fn)
    {
        store.update(std::forward<F>(fn));
    }
    WatchlistStore const& read() { return store.read(); }
    int notices() const { return store.notifications(); }
    // Takes the lists by value, so a test can pass the lists of a const case and still compare
    // them with the store afterwards.
    void lists(std::vector<core::Watchlist> lists)
    {
        update([&](WatchlistStore& state, auto& cx) { set_watchlists(state, std::move(lists), cx); });
    }
    void learn(std::vector<std::pair<std::string, std::string>> const& names)
    {
        update([&](WatchlistStore& state, auto& cx) { learn_symbol_names(state, names, cx); });
    }
};

TEST(WatchlistStoreSelection, TheServersListsChooseTheSelectionAndThePreferencesKeepIt)
{
    // Here `stored` is the id in the preferences beforehand and `select_name` a list name waiting
    // to be selected. The expected `selected` holds for both the store and the preferences.
    struct Case {
        char const* name;
        std::optional<std::int64_t> stored;
        std::optional<std::string> select_name;
        std::vector<core::Watchlist> lists;
        std::optional<std::int64_t> selected;
        std::optional<std::string> select_name_after;
    };
    // A stored id wins if its list is there, then a list named Default, then the first list, even
    // when that one has no id and leaves nothing selected. A waiting name goes before all of these
    // once its list has an id. If the list has none yet, the name is dropped and id 1 stays; if no
    // list has the name, it goes on waiting. Empty lists clear the stored id too.
    std::vector<Case> const cases {
        { "no stored selection", std::nullopt, std::nullopt, { list(1, "Tech"), list(2, "Default") }, 2, std::nullopt },
        { "a stored id that is gone", 9, std::nullopt, { list(1, "Tech"), list(2, "Default") }, 2, std::nullopt },
        { "a stored id that exists", 1, std::nullopt, { list(1, "Tech"), list(2, "Default") }, 1, std::nullopt },
        { "no Default", std::nullopt, std::nullopt, { list(4, "Tech"), list(5, "Energy") }, 4, std::nullopt },
        { "a first list without id", 9, std::nullopt, { list(std::nullopt, "Tech"), list(5, "Energy") }, std::nullopt,
            std::nullopt },
        { "a new list by name", 1, "Energy", { list(1, "Tech"), list(5, "Energy") }, 5, std::nullopt },
        { "a new list without id yet", 1, "Energy", { list(1, "Tech"), list(std::nullopt, "Energy") }, 1,
            std::nullopt },
        { "a name not there yet", 1, "Energy", { list(1, "Tech") }, 1, "Energy" },
        { "no lists", 1, std::nullopt, {}, std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        WatchlistFixture f(c.stored);
        // These leftovers are set by hand so that the arriving lists have something to clear. A
        // save begun with start_watchlist_save would stay busy here, as a later test shows.
        f.update([&](WatchlistStore& state, auto&) {
            state.select_name = c.select_name;
            state.pending = "saving";
            state.busy = true;
            state.error = "old failure";
        });
        f.lists(c.lists);
        auto const& store = f.read();
        EXPECT_EQ(store.selected, c.selected) << c.name;
        EXPECT_EQ(storage::prefs_selected_watchlist(*f.prefs), c.selected) << c.name;
        EXPECT_EQ(store.select_name, c.select_name_after) << c.name;
        EXPECT_EQ(store.lists, c.lists) << c.name;
        EXPECT_FALSE(store.loading) << c.name;
        EXPECT_FALSE(store.busy) << c.name;
        EXPECT_EQ(store.pending, std::nullopt) << c.name;
        EXPECT_EQ(store.error, std::nullopt) << c.name;
        // Setting the fields directly does not notify, so the one notice comes from
        // set_watchlists.
        EXPECT_EQ(f.notices(), 1) << c.name;
    }
}

TEST(WatchlistStoreSelection, WithoutPreferencesTheSelectionStaysInTheStore)
{
    testing::ObservedStore<WatchlistStore> store(new_watchlist_store(nullptr));
    EXPECT_TRUE(store.read().loading);
    store.update([](WatchlistStore& state, auto& cx) { set_watchlists(state, { list(3, "Default") }, cx); });
    EXPECT_EQ(store.read().selected, 3);
}

TEST(WatchlistStoreSaves, ASaveIsBusyUntilItsAnswerAndAFailureIsKeptAndLogged)
{
    testing::CapturedLog log("kovex::app::store");
    WatchlistFixture f;
    f.update([](WatchlistStore& state, auto& cx) { start_watchlist_save(state, "Renaming Tech", cx); });
    EXPECT_TRUE(f.read().busy);
    EXPECT_EQ(f.read().pending, "Renaming Tech");

    f.update([](WatchlistStore& state, auto& cx) { watchlists_saved(state, cx); });
    EXPECT_FALSE(f.read().busy);
    EXPECT_EQ(f.read().pending, std::nullopt);
    // One notice for the start of the save and one for its end.
    EXPECT_EQ(f.notices(), 2);
    f.update([](WatchlistStore& state, auto& cx) { watchlists_saved(state, cx); });
    EXPECT_EQ(f.notices(), 2) << "no save was under way";

    // The failure ends the save within the same update, and its text goes both to the store's
    // error and, with a prefix, to the log.
    f.update([](WatchlistStore& state, auto& cx) {
        start_watchlist_save(state, "Adding AAPL", cx);
        watchlist_update_failed(state, "HTTP 500: oops", cx);
    });
    EXPECT_FALSE(f.read().busy);
    EXPECT_EQ(f.read().pending, std::nullopt);
    EXPECT_EQ(f.read().error, "HTTP 500: oops");
    EXPECT_THAT(log.warnings(), ElementsAre("watchlist update failed: HTTP 500: oops"));
    // Starting another save clears the error of the one before.
    f.update([](WatchlistStore& state, auto& cx) { start_watchlist_save(state, "Again", cx); });
    EXPECT_EQ(f.read().error, std::nullopt);
}

TEST(WatchlistStoreLoading, AFailureBeforeAnyListsEndsTheLoadingAndARetryAsksAgain)
{
    int reloads = 0;
    auto start = new_watchlist_store(nullptr);
    // The callback is set before the store is moved into its observer, and it counts into a local
    // that outlives the store.
    start.reload = [&] { ++reloads; };
    testing::ObservedStore<WatchlistStore> store(std::move(start));
    auto fail = [&](std::string message) {
        store.update([&](WatchlistStore& state, auto& cx) { watchlist_update_failed(state, std::move(message), cx); });
    };
    auto retry = [&] { store.update([](WatchlistStore& state, auto& cx) { retry_watchlist_load(state, cx); }); };

    // No lists have arrived yet, so the failure counts as one of loading and goes to `load_error`.
    fail("HTTP 503: down");
    EXPECT_FALSE(store.read().loading);
    EXPECT_EQ(store.read().load_error, "HTTP 503: down");
    retry();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(store.read().loading);
    EXPECT_EQ(store.read().load_error, std::nullopt);
    // The first retry cleared `load_error` and set `loading` again, so this one finds nothing to
    // do and `reloads` stays at 1.
    retry();
    EXPECT_EQ(reloads, 1) << "no failure to retry";

    store.update([](WatchlistStore& state, auto& cx) { set_watchlists(state, { list(1, "Default") }, cx); });
    fail("HTTP 500: edit refused");
    EXPECT_EQ(store.read().load_error, std::nullopt) << "a later failure is an edit's";
    EXPECT_EQ(store.read().error, "HTTP 500: edit refused");
    EXPECT_FALSE(store.read().loading);
}

TEST(WatchlistStoreSaves, ListsPushedBeforeTheSavesAnswerDoNotEndTheSave)
{
    WatchlistFixture f;
    f.lists({ list(1, "Default") });
    f.update([](WatchlistStore& state, auto& cx) { start_watchlist_save(state, "AAPL", cx); });
    // The pushed lists are taken in at once, symbol included, but the save started above stays
    // busy until watchlists_saved is called.
    f.lists({ core::Watchlist { 1, "Default", { "AAPL" } } });
    EXPECT_TRUE(f.read().busy) << "the account socket's push came first";
    EXPECT_EQ(f.read().pending, "AAPL");
    EXPECT_EQ(f.read().lists.front().symbols, std::vector<std::string> { "AAPL" });

    f.lists({ core::Watchlist { 1, "Default", { "AAPL" } } });
    f.update([](WatchlistStore& state, auto& cx) { watchlists_saved(state, cx); });
    EXPECT_FALSE(f.read().busy);
    EXPECT_EQ(f.read().pending, std::nullopt);

    // Creating a list marks the store busy and records the new name in `select_name`, with no
    // pending text.
    f.update([](WatchlistStore& state, auto& cx) { start_watchlist_create(state, "Tech", cx); });
    EXPECT_EQ(f.read().select_name, "Tech");
    EXPECT_EQ(f.read().pending, std::nullopt);
    EXPECT_TRUE(f.read().busy);
    // The waiting name Tech now has a list with id 2, which takes the selection from list 1.
    f.lists({ list(1, "Default"), list(2, "Tech") });
    f.update([](WatchlistStore& state, auto& cx) { watchlists_saved(state, cx); });
    EXPECT_EQ(f.read().selected, 2);
    EXPECT_FALSE(f.read().busy);
}

TEST(WatchlistStoreSaves, SignOutForgetsTheListsButKeepsNamesAndSelection)
{
    WatchlistFixture f;
    f.lists({ list(1, "Default") });
    f.learn({ { "ZZZ", "Zed Corp" } });
    f.update([](WatchlistStore& state, auto& cx) {
        state.select_name = "New";
        start_watchlist_save(state, "Adding", cx);
        std::vector<std::string> const symbols { "QQQQ" };
        // The result is dropped: the call is made for its side effect, which records QQQQ among
        // the names already asked for.
        symbols_needing_names(state, symbols);
        reset_watchlists(state, cx);
    });
    auto const& store = f.read();
    EXPECT_TRUE(store.lists.empty());
    EXPECT_TRUE(store.loading);
    EXPECT_FALSE(store.busy);
    EXPECT_EQ(store.pending, std::nullopt);
    EXPECT_EQ(store.select_name, std::nullopt);
    // List 1 was selected as the Default when the lists arrived. The reset empties the lists
    // without choosing again, whereas set_watchlists with no lists would have cleared the
    // selection.
    EXPECT_EQ(store.selected, 1);
    EXPECT_EQ(symbol_display_name(store, "ZZZ"), "Zed Corp");
    // The record of requests outlives the reset as well, so QQQQ would not be returned for a
    // second lookup.
    EXPECT_TRUE(store.name_requests.contains("QQQQ"));
}

TEST(WatchlistStoreNames, BuiltInNamesNeedNoLookupAndTheFirstLearntNameStays)
{
    WatchlistFixture f;
    EXPECT_EQ(symbol_display_name(f.read(), "AAPL"), "Apple Inc");
    EXPECT_EQ(symbol_display_name(f.read(), "VIX"), "CBOE Volatility");
    EXPECT_EQ(symbol_display_name(f.read(), "ZZZ"), std::nullopt);

    // Only the first pair is kept, with its spaces trimmed. The pair without a symbol and the one
    // with a blank name are skipped, and the second ZZZ finds a name already there, which leaves
    // one name and one notice.
    f.learn({ { "ZZZ", "  Zed Corp " }, { "", "No symbol" }, { "YYY", "   " }, { "ZZZ", "Zed Two" } });
    EXPECT_EQ(symbol_display_name(f.read(), "ZZZ"), "Zed Corp");
    EXPECT_EQ(symbol_display_name(f.read(), "YYY"), std::nullopt);
    EXPECT_EQ(f.read().names.size(), 1u);
    EXPECT_EQ(f.notices(), 1);

    std::vector<net::SymbolSearchResult> const results { { "ZZZ", "Other name", "stock", "" },
        { "AAPL", "Apple Computer", "stock", "" } };
    // ZZZ keeps its name, so the second notice comes from AAPL: its name is stored, yet the
    // built-in one is still shown.
    f.update([&](WatchlistStore& state, auto& cx) { learn_symbol_names(state, results, cx); });
    EXPECT_EQ(symbol_display_name(f.read(), "ZZZ"), "Zed Corp");
    EXPECT_EQ(symbol_display_name(f.read(), "AAPL"), "Apple Inc") << "the built-in name comes first";
    EXPECT_EQ(f.notices(), 2);

    f.learn({ { "ZZZ", "Third name" } });
    EXPECT_EQ(f.notices(), 2) << "nothing was added";
}

TEST(WatchlistStoreNames, ASymbolIsReturnedForALookupOnlyOnce)
{
    WatchlistFixture f;
    f.learn({ { "KNWN", "Known Inc" } });
    // Only ABC and DEF need a lookup: AAPL has a built-in name, KNWN was learnt above, the option
    // contract symbol is left out, and the second ABC is a repeat.
    std::vector<std::string> const first { "ABC", "AAPL", "KNWN", "AAPL240315C00150000", "ABC", "DEF" };
    std::vector<std::string> const second { "DEF", "GHI", "ABC" };
    f.update([&](WatchlistStore& state, auto&) {
        EXPECT_THAT(symbols_needing_names(state, first), ElementsAre("ABC", "DEF"));
        // DEF and ABC were handed out by the call before, in the same update, so only GHI is left.
        // Being returned is enough to count as asked for; no answer has to arrive first.
        EXPECT_THAT(symbols_needing_names(state, second), ElementsAre("GHI"));
        EXPECT_THAT(symbols_needing_names(state, first), IsEmpty());
    });
    EXPECT_EQ(f.notices(), 1) << "only the learnt name notified";
}

} // namespace
} // namespace kovex::app
