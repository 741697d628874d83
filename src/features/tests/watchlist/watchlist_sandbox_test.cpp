// A watchlist widget over the application state signed in to the sandbox back end over real
// sockets: an added symbol is saved once and kept by the sandbox, a save the sandbox refuses
// leaves the lists as they were, and the rows' missing names are looked up.
#include <kovex/features/watchlist/watchlist_view.h>

#include "sandbox_app.h"

#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/features/watchlist/watchlist_rows_state.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace kovex::features::watchlist {
namespace {

using app::testing::SandboxApp;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// Holds the running application and the view built on it. The application is declared first, so it
// is destroyed last and outlives the view that uses its window and stores.
struct SandboxWatchlist {
    SandboxApp run;
    gui::Entity<WatchlistView> view;

    SandboxWatchlist()
    {
        // A constructor cannot use the fatal assertions, as they return a value-less return from
        // the function, so a failed sign-in is only recorded here.
        EXPECT_TRUE(run.sign_in());
        // Waiting for the selection as well as the end of loading matters, since the tests read
        // the selected list straight away.
        EXPECT_TRUE(run.run_until([&] { return !store().loading && store().selected; })) << "the sandbox's lists";
        auto const& state = run.read();
        view = watchlist_view_new(app::NetworkPort(state.net), net::subscription_handle_new(state.subscriptions),
            { state.market_store, state.watchlist_store, nullptr }, run.window, run.test.app());
    }
    ~SandboxWatchlist()
    {
        // The view is released first and the queued work then run, so that nothing left over from
        // the view runs while the application is being torn down.
        view = {};
        run.test.run_until_parked();
    }

    app::WatchlistStore const& store() { return run.read(run.read().watchlist_store); }
    WatchlistView const& read() { return run.read(view); }
    template<typename F>
    decltype(auto) update(F&& fn)
    {
        return view.update(run.test.app(), std::forward<F>(fn));
    }

    // The lists as the sandbox keeps them.
    std::vector<core::Watchlist> kept()
    {
        // The lists are copied field by field inside the callback, so the result stays valid and
        // unchanged when the sandbox's state moves on. Tests use it as a snapshot from before an
        // edit.
        return run.sandbox.on_state([](sandbox::State& state) {
            std::vector<core::Watchlist> lists;
            for (auto const& list : state.watchlists)
                lists.push_back({ list.id, list.name, list.symbols });
            return lists;
        });
    }

    // The watchlist saves the sandbox was sent.
    std::size_t saves()
    {
        // Counts from the sandbox's own record of requests, not from what the client believes it
        // sent. The total covers the whole run of the sandbox.
        auto const received = run.sandbox.get("/__sandbox/received").json();
        return static_cast<std::size_t>(std::count_if(received.begin(), received.end(), [](Json const& request) {
            return request.value("method", "") == "PUT" && request.value("path", "") == "/v1/config/watchlist";
        }));
    }

    void type_in_add_row(std::string const& text)
    {
        // Follows the path of a user's edit: open the add row, fill its input, commit. Cleaning up
        // the text and refusing a commit are therefore left to the real code.
        update([&](WatchlistView& v, gui::Context<WatchlistView>& cx) {
            begin_symbol_edit(v, std::nullopt, run.window, cx);
            v.symbol_input.update(cx.app(),
                [&](kit::InputState& input, gui::Context<kit::InputState>&) { kit::set_input_text(input, text); });
            commit_symbol_edit(v, run.window, cx);
        });
    }
};

TEST(WatchlistSandbox, AnAddedSymbolIsSavedOnceAndKeptByTheSandbox)
{
    SandboxWatchlist w;
    auto const before = w.kept();
    ASSERT_FALSE(before.empty());
    auto const default_symbols = before.front().symbols;

    // The spaces and lower case are deliberate. The symbol is expected trimmed and in capitals,
    // both in the store and in the sandbox.
    w.type_in_add_row("  aapl ");
    EXPECT_TRUE(w.store().busy);
    // A second edit in the same moment, while the save is out.
    w.update([](WatchlistView& v, gui::Context<WatchlistView>& cx) { add_watchlist_symbol(v, "IBM", cx); });
    EXPECT_EQ(w.read().notice, still_saving_message);

    // The size is checked together with the busy flag, so the wait ends only when the save is over
    // and the longer list has arrived.
    ASSERT_TRUE(w.run.run_until([&] {
        return !w.store().busy && selected_list_symbols(w.store()).size() == default_symbols.size() + 1;
    })) << "the save's answer";
    auto expected = default_symbols;
    expected.push_back("AAPL");
    EXPECT_EQ(selected_list_symbols(w.store()), expected);
    EXPECT_EQ(w.kept().front().symbols, expected);
    EXPECT_EQ(w.saves(), 1u) << "one SaveWatchlists, the refused edit sent nothing";
    EXPECT_EQ(w.read().selected_symbol, "AAPL");
}

TEST(WatchlistSandbox, ASaveTheSandboxRefusesLeavesTheListsAsTheyWere)
{
    SandboxWatchlist w;
    auto const before = w.kept();
    // A copy, since the store may replace its lists when the answer comes and a reference would
    // then compare them with themselves.
    auto const shown = w.store().lists;
    // The 200 is the answer to this control request. The 500 is what the next watchlist save will
    // get.
    ASSERT_EQ(
        w.run.sandbox.post("/__sandbox/fail", Json { { "path", "/v1/config/watchlist" }, { "status", 500 } }).status,
        200);

    w.type_in_add_row("ibm");
    ASSERT_TRUE(w.run.run_until([&] { return w.store().error.has_value(); })) << "the failure's answer";
    EXPECT_FALSE(w.store().busy);
    EXPECT_EQ(w.store().lists, shown);
    EXPECT_EQ(w.kept().front().symbols, before.front().symbols);
    std::vector<std::string> texts;
    for (auto const& pending : w.run.read().pending_notifications)
        texts.push_back(pending.notification.message.value_or(""));
    // Exactly one notification is expected. Only its beginning is compared, because the rest
    // carries the details of the failure.
    EXPECT_THAT(texts, ElementsAre(StartsWith("Watchlist update failed: ")));

    w.type_in_add_row("ibm");
    // Polls the sandbox's copy instead of the store, so it passes only when the symbol has really
    // been saved. The failure set up above applied to one save only.
    EXPECT_TRUE(w.run.run_until([&] { return w.kept().front().symbols.back() == "IBM"; }))
        << "the same edit goes through once the sandbox answers again";
}

TEST(WatchlistSandbox, TheRowsNamesAreLookedUpOnce)
{
    SandboxWatchlist w;
    auto const symbols = selected_list_symbols(w.store());
    ASSERT_FALSE(symbols.empty());
    w.update([&](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        // The range ends one past the last symbol, so preparing the rows has to cope with an index
        // that has no symbol.
        prepare_watchlist_rows(v, { 0, symbols.size() + 1 }, RowsPane::Rail, cx);
    });
    ASSERT_TRUE(w.run.run_until([&] {
        return std::all_of(symbols.begin(), symbols.end(),
            [&](std::string const& symbol) { return app::symbol_display_name(w.store(), symbol).has_value(); });
    })) << "every symbol of the sandbox's list has a name in its universe";
    // A name comes either from a lookup, which leaves an entry in name_requests, or from the
    // built-in names, which need no request.
    for (auto const& symbol : symbols)
        EXPECT_TRUE(w.store().name_requests.contains(symbol) || core::builtin_symbol_name(symbol)) << symbol;

    auto const searches = [&] {
        auto const received = w.run.sandbox.get("/__sandbox/received").json();
        return std::count_if(received.begin(), received.end(),
            [](Json const& request) { return request.value("path", "") == "/v1/marketdata/search"; });
    };
    // The baseline is taken after all names are known. What counts is that the number does not
    // grow, whatever it is.
    auto const asked = searches();
    w.update([&](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        prepare_watchlist_rows(v, { 0, symbols.size() + 1 }, RowsPane::Rail, cx);
    });
    // Lets any queued work run before counting again. Otherwise a repeated lookup might not have
    // been sent yet and the check would pass too early.
    w.run.test.run_until_parked();
    EXPECT_EQ(searches(), asked) << "known names are not asked for again";
}

} // namespace
} // namespace kovex::features::watchlist
