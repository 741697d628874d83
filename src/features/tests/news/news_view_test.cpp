// The news widget's state: the symbol filter and its preferences entry, the fed symbol, the
// rows listed from the store, the selection with its markers and fetches, and the shortcuts.
#include "news_harness.h"

#include <kovex/features/news/news_shortcuts.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gmock/gmock.h>

namespace kovex::features::news {
namespace {

using namespace testing;
using ::testing::ElementsAre;

// Keeps the symbol list of each SetNewsSymbols command in the order sent, so back() is the latest
// subscription the service was told about. Commands of other kinds are skipped. Callers that take
// back() rely on at least one such command having gone out, since back() on an empty vector is
// undefined.
std::vector<std::vector<std::string>> subscribed_unions(std::vector<net::NetCommand> const& sent)
{
    std::vector<std::vector<std::string>> unions;
    for (auto const& command : sent)
        if (auto const* set = std::get_if<net::command::SetNewsSymbols>(&command))
            unions.push_back(set->symbols);
    return unions;
}

// Keys come back in the order sent, with repeats kept, so an ElementsAre check covers the fetch
// order and also proves that no article was asked for twice.
std::vector<core::NewsKey> fetched_articles(std::vector<net::NetCommand> const& sent)
{
    std::vector<core::NewsKey> keys;
    for (auto const& command : sent)
        if (auto const* fetch = std::get_if<net::command::FetchNewsArticle>(&command))
            keys.push_back(fetch->key);
    return keys;
}

gui::WindowOptions small_window()
{
    gui::WindowOptions options;
    options.size = { 800, 600 };
    return options;
}

// The kind is part of the key, so this finds a story only when it was pushed as NewsKind::News
// with the same id.
core::NewsKey key(std::int64_t id)
{
    return { id, core::NewsKind::News };
}

// Flattens the mixed rows so that grouping, order and counts can be compared in one go: a header
// becomes its label and count, such as "Today 2", and a story becomes its bare id, such as "5". A
// row that is not a header must be a story, or std::get throws.
std::vector<std::string> row_texts(NewsView const& view)
{
    std::vector<std::string> texts;
    for (auto const& row : view.rows) {
        if (auto const* header = std::get_if<NewsHeaderRow>(&row))
            texts.push_back(header->label + " " + std::to_string(header->count));
        else
            texts.push_back(std::to_string(std::get<NewsStoryRow>(row).key.id));
    }
    return texts;
}

TEST(NewsViewSymbols, StartFromThePreferencesTheWidgetSymbolOrSpy)
{
    struct Case {
        std::optional<std::vector<std::string>> stored;
        std::string widget_symbol;
        std::vector<std::string> expected;
    };
    // The rows go down the order of fallback. A stored list wins over the widget's "QQQ" and is
    // trimmed, upper-cased and stripped of repeats, the first one keeping its place. A stored but
    // empty list falls back to the widget symbol, and a blank widget symbol falls back to SPY.
    for (auto const& [stored, widget_symbol, expected] : std::vector<Case> {
             { std::vector<std::string> { "msft", " aapl ", "MSFT" }, "QQQ", { "MSFT", "AAPL" } },
             { std::vector<std::string> {}, " qqq ", { "QQQ" } },
             { std::nullopt, "  ", { "SPY" } },
         }) {
        // The callback seeds the preferences under the id the widget is built with. With nullopt
        // it writes no entry at all, which is a different start from storing an empty list.
        NewsWidget w("dock", widget_symbol, { 1000, 700 }, [&](storage::PrefsStore& prefs) {
            if (stored)
                storage::set_news_symbols("dock", *stored, prefs);
        });
        EXPECT_EQ(w.state().symbols, expected) << widget_symbol;
        // The filter keeps the order the symbols were given in while the subscription is sorted,
        // so { "MSFT", "AAPL" } in the state is expected as { "AAPL", "MSFT" } in the command.
        auto sorted = expected;
        std::ranges::sort(sorted);
        EXPECT_EQ(subscribed_unions(w.news_sent).back(), sorted) << "the union, in byte order";
    }
}

TEST(NewsViewSymbols, AddRemoveAndReplaceKeepTheFilterNormalisedAndStored)
{
    // With no widget symbol and nothing stored the filter starts as SPY, which is why SPY leads
    // the first two expectations.
    NewsWidget w("dock:2");
    w.with_view([](NewsView& v, auto& cx) { add_news_symbol(v, "  msft ", cx); });
    EXPECT_THAT(w.state().symbols, ElementsAre("SPY", "MSFT"));
    // Counted after the first add, so any further command must come from the duplicate or the
    // blank. "msft" counts as a duplicate because it is compared after normalising to "MSFT".
    auto const sends = w.news_sent.size();
    w.with_view([](NewsView& v, auto& cx) { add_news_symbol(v, "msft", cx); });
    w.with_view([](NewsView& v, auto& cx) { add_news_symbol(v, "   ", cx); });
    EXPECT_EQ(w.news_sent.size(), sends) << "a duplicate or blank changes nothing";

    // Both entries are blank and normalise to nothing, so the whole replacement is refused and the
    // old filter stays. The menu is opened by hand first so that its staying open can be seen.
    w.with_view([](NewsView& v, auto& cx) {
        v.sources_menu_open = true;
        replace_news_symbols(v, { " ", "" }, cx);
    });
    EXPECT_THAT(w.state().symbols, ElementsAre("SPY", "MSFT"));
    EXPECT_TRUE(w.state().sources_menu_open) << "an empty replacement leaves the menu open";
    // "aapl" and "AAPL" collapse into one entry, leaving two symbols. A replacement that is
    // accepted also closes the menu.
    w.with_view([](NewsView& v, auto& cx) { replace_news_symbols(v, { "aapl", "AAPL", "tsla" }, cx); });
    EXPECT_THAT(w.state().symbols, ElementsAre("AAPL", "TSLA"));
    EXPECT_FALSE(w.state().sources_menu_open);

    w.with_view([](NewsView& v, auto& cx) { remove_news_symbol(v, "AAPL", cx); });
    EXPECT_THAT(w.state().symbols, ElementsAre("TSLA"));
    // Reads the entry back through make_prefs rather than from the view, under the same "dock:2"
    // id the widget was built with, so it checks what was stored and not what is in memory.
    EXPECT_EQ(storage::prefs_news_symbols("dock:2", *w.make_prefs()), std::vector<std::string> { "TSLA" })
        << "prefs.json holds the filter";
    EXPECT_EQ(subscribed_unions(w.news_sent).back(), std::vector<std::string> { "TSLA" });
}

TEST(NewsViewSymbols, TheFedSymbolJoinsTheEffectiveSymbolsWithoutBeingStored)
{
    NewsWidget w("dock", "AAPL");
    // The fed symbol is trimmed and upper-cased like a filter symbol. Here it equals the one
    // already in the filter, so the effective list holds AAPL once, not twice.
    w.with_view([](NewsView& v, auto& cx) { apply_fed_symbol_to_news(v, " aapl", cx); });
    EXPECT_EQ(w.state().fed_symbol, "AAPL");
    EXPECT_THAT(effective_news_symbols(w.state()), ElementsAre("AAPL"));
    // AAPL is both in the filter and fed at this point. Removal takes the filter entry and leaves
    // the fed symbol, so the filter is empty while the effective list still has AAPL.
    w.with_view([](NewsView& v, auto& cx) { remove_news_symbol(v, "AAPL", cx); });
    EXPECT_TRUE(w.state().symbols.empty());
    EXPECT_THAT(effective_news_symbols(w.state()), ElementsAre("AAPL")) << "the fed symbol stays";

    w.with_view([](NewsView& v, auto& cx) { replace_news_symbols(v, { "SPY" }, cx); });
    w.with_view([](NewsView& v, auto& cx) { apply_fed_symbol_to_news(v, "tsla", cx); });
    // Counted once "tsla" is in place, so the next call shows that "TSLA" is recognised as the
    // same symbol after normalising and sends nothing.
    auto const sends = w.news_sent.size();
    w.with_view([](NewsView& v, auto& cx) { apply_fed_symbol_to_news(v, "TSLA", cx); });
    EXPECT_EQ(w.news_sent.size(), sends) << "the same symbol again does nothing";
    EXPECT_THAT(effective_news_symbols(w.state()), ElementsAre("SPY", "TSLA"));
    EXPECT_EQ(storage::prefs_news_symbols("dock", *w.make_prefs()), std::vector<std::string> { "SPY" });

    // TSLA is not in the filter, unlike AAPL above, so this removal reaches the fed symbol itself.
    w.with_view([](NewsView& v, auto& cx) { remove_news_symbol(v, "TSLA", cx); });
    EXPECT_FALSE(w.state().fed_symbol) << "removing the fed chip clears the fed symbol";
    // QQQ is fed first so that the blank symbol after it has something to clear.
    w.with_view([](NewsView& v, auto& cx) { apply_fed_symbol_to_news(v, "QQQ", cx); });
    w.with_view([](NewsView& v, auto& cx) { apply_fed_symbol_to_news(v, " ", cx); });
    EXPECT_FALSE(w.state().fed_symbol);
}

TEST(NewsViewSymbols, QuotesAreSubscribedForTheFirstTwelveValidSymbols)
{
    NewsWidget w;
    w.with_view([](NewsView& v, auto& cx) {
        // Fifteen symbols go in. "B$" is not valid and takes up no place, so the twelve are A, C
        // to K, BRK.B and M-W, and N and O fall past the limit. The dot and the dash are accepted.
        replace_news_symbols(
            v, { "A", "B$", "C", "D", "E", "F", "G", "H", "I", "J", "K", "BRK.B", "M-W", "N", "O" }, cx);
    });
    auto const current = net::subscription_current(w.state().quote_subscription);
    // The subscription reports its symbols sorted, which puts BRK.B straight after A although it
    // was given after K.
    EXPECT_THAT(current, ElementsAre("A", "BRK.B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "M-W"));
}

TEST(NewsViewRows, ListMatchingStoriesNewestFirstGroupedByNewYorkDay)
{
    NewsWidget w("dock", "AAPL");
    // 23:30 and 00:30 New York time on consecutive days, an hour apart.
    auto const midnight = w.minutes_ago(12 * 60); // 00:00 today in New York
    // Story 3 names AAPL in its headline but carries only MSFT, so the symbol filter leaves it
    // out; story 4 is listed because AAPL may stand anywhere among its symbols. Stories 1 and 2
    // are an hour apart yet fall under different days, at 00:30 today and 23:30 yesterday.
    w.push({
        story(1, "Apple earnings beat", { "AAPL" }, midnight + 30min),
        story(2, "Late earnings call", { "AAPL" }, midnight - 30min),
        story(3, "Earnings season: AAPL and more", { "MSFT" }, midnight + 40min),
        story(4, "Apple earnings", { "MSFT", "AAPL" }, midnight - 2h),
        story(5, "Something else", { "AAPL" }, w.minutes_ago(5)),
    });
    EXPECT_THAT(row_texts(w.state()), ElementsAre("Today 2", "5", "1", "Yesterday 2", "2", "4"));

    // The query is split into words, the double space adding none, and each word must match in the
    // headline or the symbols regardless of case. Story 1 has "earnings" in its headline and
    // "aapl" only as a symbol. Story 5 has no "earnings", so today's count drops from 2 to 1.
    w.with_view([](NewsView& v, auto& cx) {
        v.query = "earnings  aapl";
        refresh_news_list(v, cx);
    });
    EXPECT_THAT(row_texts(w.state()), ElementsAre("Today 1", "1", "Yesterday 2", "2", "4"));
    // refresh_news_list returns whether the list changed; with the same query, stories and symbols
    // as in the call before, the answer is false.
    EXPECT_FALSE(w.with_view([](NewsView& v, auto& cx) { return refresh_news_list(v, cx); }))
        << "nothing changed since the last recompute";
}

TEST(NewsViewRows, ListAtMostFourHundredStoriesAndFetchTheFirstSixAhead)
{
    NewsWidget w;
    std::vector<core::NewsItem> items;
    // Story i is i minutes old, so a lower id is newer. The cap of 400 therefore keeps ids 1 to
    // 400 and drops the 50 oldest.
    for (int i = 1; i <= 450; ++i)
        items.push_back(story(i, "Story " + std::to_string(i), { "SPY" }, w.minutes_ago(i)));
    w.push(std::move(items), false);
    auto const listed = listed_story_keys(w.state());
    // Stops the test on a wrong size, since front() and back() below need a list that is not
    // empty. The keys leave out the day headers, so 400 counts stories and not rows.
    ASSERT_EQ(listed.size(), 400u);
    EXPECT_EQ(listed.front(), key(1));
    EXPECT_EQ(listed.back(), key(400));
    EXPECT_THAT(fetched_articles(w.news_sent), ElementsAre(key(1), key(2), key(3), key(4), key(5), key(6)));
}

TEST(NewsViewSelection, SelectingMarksReadEverywhereAndFetchesTheStoryAndItsNeighbours)
{
    NewsWidget w;
    // Holds the harness's own view until the window callback puts the second view in its place.
    // The second view is given the same registry, stores and clock, which is how a read marker set
    // in one can show in the other.
    gui::Entity<NewsView> other = w.view;
    w.t.app().open_window(small_window(), [&](gui::Window& window, gui::App& app) {
        other = new_news_view(
            app, net::subscription_handle_new(w.registry), w.stores, std::nullopt, "SPY", window, w.clock);
        return gui::AnyView(other);
    });
    std::vector<core::NewsItem> items;
    for (int i = 1; i <= 9; ++i)
        items.push_back(story(i, "Story " + std::to_string(i), { "SPY" }, w.minutes_ago(i)));
    w.push(std::move(items));
    EXPECT_EQ(count_new_listed(w.state(), w.t.app()), 9u);
    EXPECT_EQ(count_new_listed(other.read(w.t.app()), w.t.app()), 9u);

    // Drops the commands from the push, among them the fetches made ahead for the first six
    // stories, so the next check sees what the selection alone asked for.
    w.news_sent.clear();
    // Story 8 and its neighbours 7 and 9 lie outside the first six, so none has been fetched yet.
    // The selected story is asked for first, then the newer neighbour, then the older.
    w.with_view([](NewsView& v, auto& cx) { select_story(v, key(8), cx); });
    EXPECT_EQ(w.state().selected, key(8));
    EXPECT_TRUE(w.state().reader_open);
    EXPECT_EQ(count_new_listed(other.read(w.t.app()), w.t.app()), 8u) << "read in every view";
    EXPECT_THAT(fetched_articles(w.news_sent), ElementsAre(key(8), key(7), key(9)));
    w.news_sent.clear();
    w.with_view([](NewsView& v, auto& cx) { select_story(v, key(8), cx); });
    EXPECT_TRUE(fetched_articles(w.news_sent).empty()) << "asked once";
}

TEST(NewsViewSelection, MovesClampAndReportWhetherTheSelectionChanged)
{
    NewsWidget w;
    w.push({ story(1, "One", { "SPY" }, w.minutes_ago(1)), story(2, "Two", { "SPY" }, w.minutes_ago(2)),
        story(3, "Three", { "SPY" }, w.minutes_ago(3)) });
    auto const shortcut = [&](std::string_view action) {
        return w.with_view([&](NewsView& v, auto& cx) { return handle_news_shortcut(v, action, *w.window, cx); });
    };
    struct Step {
        std::string_view action;
        bool handled;
        std::optional<std::int64_t> selected;
    };
    // The steps share one widget, so each starts from the selection the previous one left and
    // their order matters. A move that would leave the selection where it is reports false, as
    // next_story does at story 3, the oldest. mark_all_read reports true without touching the
    // selection.
    for (auto const& [action, handled, selected] : std::vector<Step> {
             { "prev_story", true, 1 }, // nothing selected: the newest
             { "jump_latest", false, 1 },
             { "next_story_alt", true, 2 },
             { "next_story", true, 3 },
             { "next_story", false, 3 },
             { "jump_latest", true, 1 },
             { "close_story", true, std::nullopt },
             { "close_story", false, std::nullopt },
             { "copy_headline", false, std::nullopt },
             { "mark_all_read", true, std::nullopt },
             { "unknown", false, std::nullopt },
         }) {
        EXPECT_EQ(shortcut(action), handled) << action;
        EXPECT_EQ(w.state().selected, selected ? std::optional(key(*selected)) : std::nullopt) << action;
    }
}

// Counts the focus it is given.
struct FocusCountingSearch final : NewsSymbolSearch {
    // The test keeps its own shared_ptr to the search it attaches, so it can read this count after
    // the view has used it.
    int focused = 0;
    void set_placeholder(std::string, gui::App&) override { }
    void focus(gui::Window&, gui::App&) override { ++focused; }
    void set_results(std::string, std::vector<net::SymbolSearchResult>, gui::App&) override { }
    gui::AnyElement render(gui::Window&, gui::App&) override { return gui::AnyElement(gui::div()); }
};

TEST(NewsViewKeys, TheFieldKeysFocusTheirFieldAndAnEmptyListIgnoresTheJump)
{
    // Nothing is pushed, so jump_latest has no story to go to and must report false without
    // selecting.
    NewsWidget w;
    auto const search = std::make_shared<FocusCountingSearch>();
    w.with_view([&](NewsView& v, auto& cx) { attach_news_symbol_search(v, search, cx); });
    auto const shortcut = [&](std::string_view action) {
        return w.with_view([&](NewsView& v, auto& cx) { return handle_news_shortcut(v, action, *w.window, cx); });
    };
    EXPECT_FALSE(shortcut("jump_latest")) << "no stories";
    EXPECT_FALSE(w.state().selected);

    EXPECT_TRUE(shortcut("filter"));
    // Lets pending work finish before the focus is read.
    w.t.run_until_parked();
    EXPECT_TRUE(kit::input_focus_handle(w.state().filter_input.read(w.t.app())).is_focused(*w.window));

    // The first press opens the search and focuses it. The second is still reported as handled but
    // gives no new focus, so the count stays at 1.
    EXPECT_TRUE(shortcut("add_symbol"));
    EXPECT_TRUE(shortcut("add_symbol")) << "a second press still counts";
    EXPECT_TRUE(w.state().symbol_search_open);
    EXPECT_EQ(search->focused, 1) << "the open search is left as it is";
}

TEST(NewsViewSelection, TheSelectedStoryLeavingTheListClosesTheReader)
{
    NewsWidget w;
    w.push({ story(1, "Fed holds rates", { "SPY" }, w.minutes_ago(1)) });
    w.with_view([](NewsView& v, auto& cx) { select_story(v, key(1), cx); });
    // "earnings" does not match the selected story's headline, so the refresh drops its row. The
    // refresh itself must clear the selection and close the reader, as nothing else is called
    // here.
    w.with_view([](NewsView& v, auto& cx) {
        v.query = "earnings";
        refresh_news_list(v, cx);
    });
    EXPECT_FALSE(w.state().selected);
    EXPECT_FALSE(w.state().reader_open);
}

TEST(NewsViewMarkers, MarkAllReadClearsOnlyTheListedStories)
{
    NewsWidget w;
    w.push({ story(1, "Earnings beat", { "SPY" }, w.minutes_ago(1)), story(2, "Fed", { "SPY" }, w.minutes_ago(2)) });
    // The refresh has to come before the marking: with the query applied only story 1 is listed,
    // and without it story 2 would be listed and marked as well.
    w.with_view([](NewsView& v, auto& cx) {
        v.query = "earnings";
        refresh_news_list(v, cx);
        mark_all_stories_read(v, cx);
    });
    // The unread markers live in the store that the views share, not in the view, so they are
    // checked there.
    auto const& unseen = w.store.read(w.t.app()).unseen;
    EXPECT_FALSE(unseen.contains(key(1)));
    EXPECT_TRUE(unseen.contains(key(2)));
}

TEST(NewsViewCopy, CopiesTheHeadlineWithItsSymbolsInParenthesesAndAloneWithoutSymbols)
{
    struct Case {
        std::vector<std::string> symbols;
        std::string expected;
    };
    for (auto const& [symbols, expected] : std::vector<Case> {
             { { "SPY", "AAPL", "MSFT" }, "Apple rises (SPY, AAPL, MSFT)" },
             { {}, "Apple rises" },
         }) {
        NewsWidget w;
        auto item = story(1, "Apple rises", symbols, w.minutes_ago(1));
        w.push({ item });
        // A story without symbols is listed by a symbol kept only in the store's index.
        w.with_view([](NewsView& v, auto& cx) {
            // Setting the selection by hand bypasses select_story, so its fetches and read marker
            // play no part in the copy.
            v.selected = key(1);
            return copy_story_headline(v, cx);
        });
        EXPECT_EQ(w.t.app().read_from_clipboard(), expected);
    }
}

TEST(NewsViewChanges, ChangeLabelsFromLastAndNetChange)
{
    struct Case {
        double last;
        double change;
        std::optional<std::string> expected;
    };
    NewsWidget w;
    // The percentage is the change over the previous price, which is last minus change: 101 and 1
    // give 1 / 100, or "+1.00%". A change that rounds to zero is shown without a sign, even a
    // negative one. When last equals change the previous price is 0, so there is no label instead
    // of a division by zero.
    for (auto const& [last, change, expected] : std::vector<Case> {
             { 101, 1, "+1.00%" },
             { 99, -1, "-1.00%" },
             { 100, 0, "0.00%" },
             { 100, -1e-7, "0.00%" },
             { 100, 1e-7, "0.00%" },
             { 0.1 + 0.2, 0.1, "+50.00%" },
             { 5, 5, std::nullopt },
         }) {
        w.quote("SPY", last, change);
        auto const label = symbol_change_label(w.state(), "SPY", w.t.app());
        EXPECT_EQ(label ? std::optional(label->text) : std::nullopt, expected) << last << " " << change;
    }
    // The last quote, 5 and 5, has no label, so the single SPY chip holds an empty entry.
    EXPECT_EQ(w.state().chip_changes, (std::vector<std::optional<std::string>> { std::nullopt }));
}

TEST(NewsViewChanges, OnlyAQuoteThatChangesAChipDrawsTheWindow)
{
    NewsWidget w;
    // Gives the SPY chip its "+1.00%" first, so that repeating the same quote below leaves its
    // text unchanged.
    w.quote("SPY", 101, 1);
    struct Case {
        char const* symbol;
        double last;
        double change;
        std::uint64_t frames;
    };
    for (auto const& [symbol, last, change, frames] : std::vector<Case> {
             { "QQQ", 300, 3, 0 }, // not a chip of the widget
             { "SPY", 101, 1, 0 }, // the chip's text stays "+1.00%"
             { "SPY", 98, -2, 1 },
         }) {
        // The frame count is cumulative, so each step is measured against its own start.
        auto const before = w.window->frame_count();
        w.quote(symbol, last, change);
        EXPECT_EQ(w.window->frame_count() - before, frames) << symbol << " " << last;
    }
    EXPECT_TRUE(w.drew_text("-2.00%"));
}

TEST(NewsViewLifecycle, ADroppedViewTakesItsSymbolsOutOfTheSubscription)
{
    NewsWidget w("dock", "AAPL");
    {
        gui::Entity<NewsView> other = w.view;
        auto* window = w.t.app().open_window(small_window(), [&](gui::Window& opened, gui::App& app) {
            other = new_news_view(
                app, net::subscription_handle_new(w.registry), w.stores, std::nullopt, "MSFT", opened, w.clock);
            return gui::AnyView(other);
        });
        w.t.run_until_parked();
        // Both views feed one subscription through the shared registry, so the command carries the
        // symbols of the two together.
        EXPECT_EQ(subscribed_unions(w.news_sent).back(), (std::vector<std::string> { "AAPL", "MSFT" }));
        w.t.app().close_window(*window);
        // Closing the window is not enough while the test still holds a handle to the second view.
        // Pointing it back at the first view lets go of that one.
        other = w.view;
    }
    w.t.run_until_parked();
    EXPECT_EQ(subscribed_unions(w.news_sent).back(), std::vector<std::string> { "AAPL" });
}

} // namespace
} // namespace kovex::features::news

namespace kovex::features::news {
namespace {

TEST(NewsViewLifecycle, TheTickerRedrawsEveryThirtySeconds)
{
    testing::NewsWidget w;
    int redraws = 0;
    // The returned subscription has to stay in scope for the counting to go on. It counts
    // notifications from the view, not drawn frames.
    auto counting = w.t.app().observe(w.view, [&](auto, gui::App&) { ++redraws; });
    w.t.advance_clock(std::chrono::seconds(20)); // the store's loading ends after 15 s
    // Forgets the notifications of the first 20 seconds, which include the end of loading. The
    // clock then goes to 29 s with no redraw, to 30 s with the first and to 60 s with the second.
    redraws = 0;
    w.t.advance_clock(std::chrono::seconds(9));
    EXPECT_EQ(redraws, 0);
    w.t.advance_clock(std::chrono::seconds(1));
    EXPECT_EQ(redraws, 1);
    w.t.advance_clock(std::chrono::seconds(30));
    EXPECT_EQ(redraws, 2);
}

} // namespace
} // namespace kovex::features::news
