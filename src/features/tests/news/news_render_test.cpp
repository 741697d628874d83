// The news widget drawn in a headless window: the layout by width, the list's states and jump
// pill, the header's chips, menu and feed state, the rows and the story reader.
#include "news_harness.h"

#include <kovex/features/news/news_header.h>
#include <kovex/features/news/news_reader.h>
#include <kovex/features/news/news_rows.h>
#include <kovex/features/news/news_shortcuts.h>
#include <kovex/kit/prim/failed_state.h>

#include <gmock/gmock.h>

namespace kovex::features::news {
namespace {

using namespace testing;
using ::testing::ElementsAre;

// Names a story of the News kind. A press release with the same id has a different key, so tests
// about one spell the key out.
core::NewsKey key(std::int64_t id)
{
    return { id, core::NewsKind::News };
}

// Stands for the server's answer to an article request. The id and kind of the item must match the
// story meant; callers redraw before they check the drawn text.
void load_article(NewsWidget& w, core::NewsItem item)
{
    w.store.update(w.t.app(), [&](app::NewsStore& s, auto& cx) { app::apply_news_article(s, std::move(item), cx); });
    w.t.run_until_parked();
}

// Gives -1 for an element that is not there, which no expected width can equal.
float width_of(NewsWidget& w, gui::ElementId const& id)
{
    auto const bounds = w.t.bounds(*w.window, id);
    return bounds ? bounds->size.width : -1;
}

TEST(NewsLayout, ChoosesTheLayoutByTheWidthAtTheKitsRem)
{
    struct Case {
        float painted;
        float rem;
        bool wide;
        float list_width;
    };
    // 420 of 1000 and 294 of 700 are both 42 %. At a rem of 28 a width of 1000 holds as many rems
    // as 500 does at 14, so it is narrow although the pixels would suffice. A width of 0 means not
    // yet measured and counts as wide, with a 280 px list.
    for (auto const& [painted, rem, wide, list_width] : std::vector<Case> {
             { 1000, 14, true, 420 },
             { 700, 14, true, 294 },
             { 619, 14, false, 0 },
             { 1000, 28, false, 0 },
             { 0, 14, true, 280 },
         }) {
        float const effective = news_effective_width(painted, rem);
        EXPECT_EQ(news_layout_is_wide(effective), wide) << painted << " at " << rem;
        // The narrow cases carry 0 as a filler, because that layout has no list pane to measure.
        if (wide) {
            EXPECT_FLOAT_EQ(news_list_pane_width(effective), list_width) << painted;
        }
    }

    NewsWidget w;
    EXPECT_FLOAT_EQ(width_of(w, "news-list-pane"), 420) << "a 1000 px widget";
    // One of the narrow widths from the table, now taken through the window, the measuring frame
    // and the layout.
    w.window->resize({ 619, 700 });
    w.redraw();
    EXPECT_FALSE(w.shows("news-list-pane"));
    EXPECT_TRUE(w.shows("news-single-pane"));
}

TEST(NewsLayout, ACachedViewFirstDrawnNarrowIsLaidOutNarrowOnceMeasured)
{
    // The first frame knows no width and lays out wide; the measured width renders the view again.
    NewsWidget w(std::nullopt, "SPY", { 500, 700 }, {}, true);
    // The constructor has already drawn two frames. A cached view reuses its tree unless it is
    // told to render, so the narrow pane shows that the measurement itself caused a new render.
    EXPECT_TRUE(w.shows("news-single-pane"));
    EXPECT_FALSE(w.shows("news-reader-pane"));
}

TEST(NewsLayout, TheNarrowPaneSwitchesBetweenTheListAndTheReader)
{
    NewsWidget w(std::nullopt, "SPY", { 500, 700 });
    w.push({ story(1, "Fed holds rates", { "SPY" }, w.minutes_ago(3)) });
    // The number in the id is the row's place in the list, not the story's id. The day heading has
    // place 0, so the one story is row 1.
    w.t.click(*w.window, gui::ElementId("news-row", 1));
    EXPECT_TRUE(w.shows("news-back"));
    EXPECT_FALSE(w.shows("news-close"));
    w.t.click(*w.window, "news-back");
    EXPECT_TRUE(w.shows(gui::ElementId("news-row", 1)));
    EXPECT_EQ(w.state().selected, key(1)) << "the selection stays";
    w.t.click(*w.window, gui::ElementId("news-row", 1));
    // The narrow layout has no close button, so the function is called directly. Unlike the back
    // button, it clears the selection as well.
    w.with_view([](NewsView& v, auto& cx) { close_story(v, cx); });
    w.t.run_until_parked();
    EXPECT_TRUE(w.shows(gui::ElementId("news-row", 1)));
    EXPECT_FALSE(w.state().selected);
}

TEST(NewsListPane, ShowsTheSkeletonThenTheEmptyAndErrorStates)
{
    NewsWidget w;
    EXPECT_TRUE(w.shows("news-skeleton")) << "SPY is loading";
    // No answer has come for SPY, so the time limit alone turns the skeleton into the empty state.
    w.t.advance_clock(app::news_loading_timeout);
    w.redraw();
    EXPECT_TRUE(w.drew_text("No news yet"));
    EXPECT_TRUE(w.drew_text("Stories for SPY appear here as they're published."));

    w.with_view([](NewsView& v, auto& cx) { replace_news_symbols(v, { "AAPL", "MSFT" }, cx); });
    w.push({}, false); // the subscription's answer ends the loading
    // Writing the query does not filter by itself: the list has to be refreshed with it and the
    // view notified. A query with no hits gives a different message from a list without stories.
    w.with_view([](NewsView& v, auto& cx) {
        v.query = "zzz";
        refresh_news_list(v, cx);
        cx.notify();
    });
    w.redraw();
    EXPECT_TRUE(w.drew_text("No headlines match"));
    EXPECT_TRUE(w.drew_text("Nothing for \u201czzz\u201d in AAPL, MSFT."));

    // The reason passed in is "timed out", so the "Offline" looked for below is the widget's own
    // word and not an echo of the reason.
    w.store.update(w.t.app(), [](app::NewsStore& s, auto& cx) { app::news_subscription_failed(s, "timed out", cx); });
    w.redraw();
    EXPECT_TRUE(w.drew_text("Couldn't load news"));
    EXPECT_TRUE(w.drew_text("Offline"));
}

TEST(NewsListPane, AFailedListOffersARetryThatAsksForTheNewsAgain)
{
    NewsWidget w;
    w.store.update(w.t.app(), [](app::NewsStore& s, auto& cx) { app::news_subscription_failed(s, "Offline", cx); });
    w.redraw();
    EXPECT_TRUE(w.drew_text("Couldn't load news"));
    EXPECT_TRUE(w.drew_text("Offline"));
    // The frame the skeleton asked for before the failure came is drawn once.
    w.t.advance_clock(std::chrono::milliseconds(100));
    EXPECT_EQ(features::testing::frames_while_idle(w.t, *w.window, std::chrono::seconds(10)), 0u)
        << "nothing is drawn until something changes";

    // Drops the commands sent while the widget was set up, so that the count below covers just the
    // retry.
    w.news_sent.clear();
    w.t.click(*w.window, "news-list-retry");
    // This has to stop the test on failure, since the next line indexes the vector.
    ASSERT_EQ(w.news_sent.size(), 1u);
    EXPECT_EQ(std::get<net::command::SetNewsSymbols>(w.news_sent[0]).symbols, std::vector<std::string> { "SPY" });
    EXPECT_TRUE(w.shows("news-skeleton"));
    // The retry starts a new wait with its own limit. If it were left unanswered without one, the
    // skeleton would stay for good.
    w.t.advance_clock(app::news_loading_timeout);
    w.redraw();
    EXPECT_TRUE(w.drew_text("No news yet")) << "the loading limit still ends the wait";
}

TEST(NewsListPane, NewStoriesKeepTheFirstVisibleRowInPlace)
{
    // At 300 px high, 30 stories overflow the list, so there is something to scroll.
    NewsWidget w(std::nullopt, "SPY", { 1000, 300 });
    std::vector<core::NewsItem> items;
    // The id is also the age in minutes, so newest first means lowest id first: story 10 is row 1
    // and story 14 is row 5. Ids below 10 stay free for the story that arrives later.
    for (int i = 10; i < 40; ++i)
        items.push_back(story(i, "Story " + std::to_string(i), { "SPY" }, w.minutes_ago(i)));
    w.push(std::move(items));
    auto& list = w.view.read(w.t.app()).list_state;
    // Rows out of view are not laid out: the reader scrolls down row by row, by the wheel, until
    // row 5 tops the view, then 12 px into it.
    while (news_list_first_visible(list).row < 5) {
        w.t.scroll_wheel(*w.window, w.t.bounds(*w.window, "news-list")->center(), gui::ScrollDelta::pixels({ 0, -1 }));
        w.redraw();
    }
    // Scrolls by what is left to 12 px: had the loop stopped 3 px into row 5, this would turn the
    // wheel by 9.
    w.t.scroll_wheel(*w.window, w.t.bounds(*w.window, "news-list")->center(),
        gui::ScrollDelta::pixels({ 0, -(12 - news_list_first_visible(list).offset) }));
    w.redraw();
    // Being 12 px into the row means its top edge lies 12 px above the top of the list.
    EXPECT_EQ(w.t.bounds(*w.window, gui::ElementId("news-row", 5))->origin.y,
        w.t.bounds(*w.window, "news-list")->origin.y - 12);
    auto const before = news_list_first_visible(list);
    ASSERT_EQ(before.row, 5u);
    EXPECT_FLOAT_EQ(before.offset, 12);
    EXPECT_TRUE(w.shows("news-jump-top"));
    EXPECT_TRUE(w.drew_text("30 new stories"));

    // At 0 minutes old it is the newest, so it goes in above the others and moves story 14 from
    // row 5 to row 6. With the offset unchanged, the reader sees the same pixels as before.
    w.push({ story(1, "Breaking", { "SPY" }, w.minutes_ago(0)) });
    w.redraw();
    auto const after = news_list_first_visible(w.view.read(w.t.app()).list_state);
    EXPECT_EQ(after.row, 6u) << "the same story, one row further down";
    EXPECT_FLOAT_EQ(after.offset, before.offset);

    w.t.click(*w.window, "news-jump-top");
    w.redraw();
    // The default position is the very top of the list: row 0, offset 0.
    EXPECT_EQ(news_list_first_visible(w.view.read(w.t.app()).list_state), NewsListPosition {});
    EXPECT_FALSE(w.shows("news-jump-top"));
    // The 30 stories and the late one are still marked as new. Jumping to the top scrolls, and
    // marking as read is left to the header's button.
    EXPECT_EQ(count_new_listed(w.state(), w.t.app()), 31u) << "the pill clears no marker";
}

TEST(NewsListPane, ThePillShowsOnlyWhenScrolledMoreThanEightPixels)
{
    NewsWidget w(std::nullopt, "SPY", { 1000, 300 });
    std::vector<core::NewsItem> items;
    for (int i = 1; i <= 20; ++i)
        items.push_back(story(i, "Story " + std::to_string(i), { "SPY" }, w.minutes_ago(i)));
    // Not live, so none of the 20 stories is marked as new.
    w.push(std::move(items), false);
    // Marks a single story by hand, so that the pill has something to count and its singular
    // wording can be checked.
    w.store.update(w.t.app(), [](app::NewsStore& s, auto& cx) {
        s.unseen.insert(core::NewsKey { 2, core::NewsKind::News });
        ++s.version;
        cx.notify();
    });
    for (auto const& [offset, shown] : std::vector<std::pair<float, bool>> { { 8, false }, { 9, true } }) {
        // This is a copy, but it shares its state with the list's own scroll handle, so setting
        // the offset here moves the list. Scrolling down is a negative y.
        auto scroll = w.view.read(w.t.app()).list_state.scroll;
        scroll.set_offset({ 0, -offset });
        w.redraw();
        EXPECT_EQ(w.shows("news-jump-top"), shown) << offset;
    }
    // The loop ended at 9 px, so the pill is still showing.
    EXPECT_TRUE(w.drew_text("1 new story"));
}

TEST(NewsHeader, ChipsFollowTheUserAndFedSymbols)
{
    NewsWidget w;
    EXPECT_TRUE(w.shows("news-sym-SPY"));
    EXPECT_FALSE(w.shows("news-sym-x-SPY")) << "a single symbol cannot be removed";
    // A symbol fed to the widget gets a chip beside the user's own instead of replacing it. It can
    // be removed, while SPY stays the single user symbol and keeps no remove button.
    w.with_view([](NewsView& v, auto& cx) { apply_fed_symbol_to_news(v, "AAPL", cx); });
    w.redraw();
    EXPECT_TRUE(w.shows("news-sym-AAPL-l"));
    EXPECT_TRUE(w.shows("news-sym-x-AAPL"));
    EXPECT_FALSE(w.shows("news-sym-x-SPY"));
    auto const fed = *w.t.bounds(*w.window, "news-sym-AAPL-l");
    auto const user = *w.t.bounds(*w.window, "news-sym-SPY");
    EXPECT_LT(fed.origin.x, user.origin.x) << "the fed chip comes first";

    // Removing the fed chip clears the fed symbol.
    w.t.click(*w.window, "news-sym-x-AAPL");
    EXPECT_FALSE(w.state().fed_symbol);
}

TEST(NewsHeader, HidesTheChipsThatDoNotFitBehindTheOverflowChip)
{
    // Five chips of 50, an overflow chip of 30, a fixed 25 beside them and gaps of 4.
    ChipBarWidths widths { { 50, 50, 50, 50, 50 }, [](std::size_t) { return 30.0f; }, 25, 4 };
    struct Case {
        float bar;
        std::size_t visible;
    };
    // All five chips need 5 * 50 + 25 + 5 * 4 = 295. At 294 the overflow chip must fit too: four
    // chips take 200 + 30 + 25 + 5 * 4 = 275, so four stay. Three take 221 and one takes 113, the
    // exact widths tested. A bar of 0 is not measured yet and hides nothing, while a bar of 10 is
    // measured and too small for any chip.
    for (auto const& [bar, visible] :
        std::vector<Case> { { 0, 5 }, { 1000, 5 }, { 5 * 50 + 25 + 5 * 4, 5 }, { 5 * 50 + 25 + 5 * 4 - 1, 4 },
            { 3 * 50 + 30 + 25 + 4 * 4, 3 }, { 50 + 30 + 25 + 8, 1 }, { 58, 0 }, { 10, 0 } })
        EXPECT_EQ(news_visible_chip_count(widths, bar), visible) << bar;

    NewsWidget w(std::nullopt, "SPY", { 260, 700 });
    w.with_view([](NewsView& v, auto& cx) { replace_news_symbols(v, { "AAPL", "MSFT", "TSLA", "NVDA", "AMZN" }, cx); });
    w.redraw();
    EXPECT_TRUE(w.shows("news-sym-more"));
    EXPECT_FALSE(w.shows("news-sym-AMZN"));
    // AMZN is hidden at this width, and hovering the overflow chip opens the card that holds it.
    w.t.mouse_move(*w.window, w.t.bounds(*w.window, "news-sym-more")->center());
    w.redraw();
    EXPECT_TRUE(w.shows("news-sym-AMZN")) << "the card lists the hidden chips";

    // The overflow chip disappears while the pointer is still over it and has not moved, so the
    // hover flags must be cleared by the layout. Left set, they could show the card again as soon
    // as the chip returned.
    w.window->resize({ 1000, 700 });
    w.redraw();
    EXPECT_FALSE(w.shows("news-sym-more"));
    EXPECT_FALSE(w.state().more_chip_hovered);
    EXPECT_FALSE(w.state().more_card_hovered);
}

TEST(NewsHeader, TheSourcesMenuReplacesTheSymbols)
{
    NewsWidget w("dock");
    // The option contract counts under its underlying AAPL and merges with the share position, and
    // "msft" is put in capitals, so three positions give two symbols.
    w.stores.positions.update(w.t.app(), [](app::PositionsStore& s, auto& cx) {
        for (auto const* symbol : { "AAPL240315C00170000", "AAPL", "msft" }) {
            core::PositionRecord record;
            record.symbol = symbol;
            record.quantity = 1;
            s.positions.insert_or_assign(symbol, record);
        }
        cx.notify();
    });
    // The watchlist named Tech holds the same symbol twice in different case. The menu counts its
    // entries as stored, 3, but choosing it gives two symbols in capitals.
    w.stores.watchlists.update(w.t.app(), [](app::WatchlistStore& s, auto& cx) {
        s.lists = { { 1, "Empty", {} }, { 2, "Tech", { "nvda", "NVDA", "amd" } } };
        cx.notify();
    });
    EXPECT_EQ(news_position_symbols(w.stores.positions.read(w.t.app())), (std::vector<std::string> { "AAPL", "MSFT" }));

    w.t.click(*w.window, "news-sources");
    EXPECT_TRUE(w.state().sources_menu_open);
    EXPECT_TRUE(w.drew_text("SHOW NEWS FOR"));
    EXPECT_TRUE(w.drew_text("Positions (2)"));
    EXPECT_TRUE(w.drew_text("Tech (3)"));
    EXPECT_FALSE(w.drew_text("Empty (0)"));
    // The number is the place among the lists shown, not the watchlist's id. The empty list is
    // left out, so Tech, with id 2, is at place 0.
    w.t.click(*w.window, gui::ElementId("news-src-wl", 0));
    EXPECT_THAT(w.state().symbols, ElementsAre("NVDA", "AMD"));
    EXPECT_FALSE(w.state().sources_menu_open);

    w.t.click(*w.window, "news-sources");
    // Reset goes back to the symbol the widget was created with.
    w.t.click(*w.window, "news-src-reset");
    EXPECT_THAT(w.state().symbols, ElementsAre("SPY"));

    // The keys choose wherever the pointer is: Down to "Positions (2)", Down to "Tech (3)", Enter.
    w.t.click(*w.window, "news-sources");
    // Moves the pointer off the menu, so the choice below comes from the keys and not from a
    // hovered entry.
    w.t.mouse_move(*w.window, { 5, 650 });
    EXPECT_TRUE(w.t.press(*w.window, "down"));
    EXPECT_TRUE(w.t.press(*w.window, "down"));
    EXPECT_TRUE(w.t.press(*w.window, "enter"));
    EXPECT_THAT(w.state().symbols, ElementsAre("NVDA", "AMD"));
    EXPECT_FALSE(w.state().sources_menu_open);

    w.t.click(*w.window, "news-sources");
    w.t.click(*w.window, gui::Point<gui::Pixels> { 5, 650 });
    EXPECT_FALSE(w.state().sources_menu_open) << "a press outside closes it";
}

TEST(NewsHeader, TheClickOnSourcesThatDismissedTheMenuLeavesItClosed)
{
    NewsWidget w("dock");
    w.t.click(*w.window, "news-sources");
    ASSERT_TRUE(w.state().sources_menu_open);
    // The press lands outside the menu, on its own button: it closes the menu, and its click
    // does not open it again.
    w.t.click(*w.window, "news-sources");
    EXPECT_FALSE(w.state().sources_menu_open);
    // Still within the time in which a dismissal can swallow a click, so opening here shows that
    // the earlier click used the dismissal up, not that it ran out.
    w.t.advance_clock(std::chrono::milliseconds(699));
    w.t.click(*w.window, "news-sources");
    EXPECT_TRUE(w.state().sources_menu_open) << "the dismissal is used up by the click it came with";

    // This press closes the menu away from its button, so no click on Sources has used up the
    // dismissal yet. The next click on the button is taken as part of it.
    w.t.click(*w.window, gui::Point<gui::Pixels> { 5, 650 });
    ASSERT_FALSE(w.state().sources_menu_open);
    w.t.advance_clock(std::chrono::milliseconds(699));
    w.t.click(*w.window, "news-sources");
    EXPECT_FALSE(w.state().sources_menu_open) << "a click 699 ms after a dismissal still belongs to it";
    // The swallowed click used the dismissal up, so this one opens the menu with no further wait.
    w.t.click(*w.window, "news-sources");
    EXPECT_TRUE(w.state().sources_menu_open);
}

TEST(NewsHeader, TheNewStoriesButtonAndFeedState)
{
    NewsWidget w;
    EXPECT_TRUE(w.drew_text("Live"));
    EXPECT_FALSE(w.shows("news-mark-read"));
    // Pushed as live stories, so both are marked as new.
    w.push({ story(1, "One", { "SPY" }, w.minutes_ago(1)), story(2, "Two", { "SPY" }, w.minutes_ago(2)) });
    w.redraw();
    EXPECT_TRUE(w.drew_text("2 new"));
    // Clears the markers, and with nothing new left the button goes too.
    w.t.click(*w.window, "news-mark-read");
    w.redraw();
    EXPECT_FALSE(w.shows("news-mark-read"));
}

TEST(NewsRows, OrderTagsByTheFilterAndShowTheMetaLine)
{
    // Symbols in the filter come first and the others keep their order, so the tag the user asked
    // for is not pushed into the "+1".
    EXPECT_EQ(
        ordered_story_symbols(std::vector<std::string> { "MSFT", "AAPL", "TSLA" }, std::vector<std::string> { "AAPL" }),
        (std::vector<std::string> { "AAPL", "MSFT", "TSLA" }));

    NewsWidget w("dock", "AAPL");
    auto release
        = story(7, "Apple announces", { "MSFT", "AAPL", "TSLA" }, w.minutes_ago(5), core::NewsKind::PressRelease);
    release.authors = { "Ann Lee", "Bo Chen" };
    // Both ages, 5 and 120 minutes before noon, fall on the same New York day, so they stand under
    // one "Today".
    w.push({ release, story(8, "Older", { "AAPL" }, w.minutes_ago(120)) }, false);
    w.redraw();
    EXPECT_TRUE(w.drew_text("Today"));
    EXPECT_TRUE(w.drew_text("PR"));
    EXPECT_TRUE(w.drew_text("5m"));
    EXPECT_TRUE(w.drew_text("2h"));
    EXPECT_TRUE(w.drew_text("Ann Lee, Bo Chen"));
    EXPECT_TRUE(w.drew_text("Benzinga"));
    // Two of the three tags are drawn, AAPL and MSFT, and the count stands for TSLA.
    EXPECT_TRUE(w.drew_text("+1"));
    // A tag's id is its row times 4 plus its place in the row: the first story is row 1, so AAPL
    // has id 4 and MSFT id 5.
    auto const aapl = *w.t.bounds(*w.window, gui::ElementId("news-row-sym", 1 * 4 + 0));
    auto const msft = *w.t.bounds(*w.window, gui::ElementId("news-row-sym", 1 * 4 + 1));
    EXPECT_LT(aapl.origin.x, msft.origin.x);
    auto const* active = w.t.element(*w.window, gui::ElementId("news-row-sym", 4));
    ASSERT_NE(active, nullptr);
    // AAPL is the widget's own symbol, so its tag gets the highlighted background.
    EXPECT_EQ(active->style.background, gui::Fill(kit::theme_color(&kit::ThemePalette::secondary, w.t.app())));
}

TEST(NewsReader, ShowsTheEmptyPaneUntilAStoryIsSelected)
{
    NewsWidget w;
    EXPECT_TRUE(w.drew_text("Select a story to read it here"));
    EXPECT_TRUE(w.drew_text("to step through stories once the widget is locked"));
}

TEST(NewsReader, DrawsTheStoryWithItsButtonsTagsAndText)
{
    NewsWidget w;
    // 5 March 2025 14:41 UTC is 9:41 AM in New York.
    auto const stamp = core::NewsTime(std::chrono::sys_days(std::chrono::year { 2025 } / 3 / 5)) + 14h + 41min;
    auto item = story(1, "Fed holds rates", { "SPY", "QQQ" }, stamp, core::NewsKind::PressRelease);
    // With SPY and QQQ this makes 20 symbols. The 16 tags shown end at S13, the 14th of the added
    // ones, and S14 would be the 17th.
    for (int i = 0; i < 18; ++i)
        item.symbols.push_back("S" + std::to_string(i));
    w.push({ item });
    // The key has to name the press release kind; key(1) would look for a news story.
    w.with_view([](NewsView& v, auto& cx) { select_story(v, { 1, core::NewsKind::PressRelease }, cx); });
    w.redraw();
    EXPECT_TRUE(w.shows("news-close"));
    EXPECT_FALSE(w.shows("news-back"));
    EXPECT_FALSE(w.shows("news-open")) << "no web address";
    EXPECT_TRUE(w.shows("news-article-skeleton"));
    EXPECT_TRUE(w.drew_text("Press release"));
    EXPECT_TRUE(w.drew_text("Mar 5, 2025 \u00b7 9:41 AM ET"));
    EXPECT_TRUE(w.shows(gui::ElementId("news-reader-sym", std::hash<std::string> {}("S13"))));
    EXPECT_FALSE(w.shows(gui::ElementId("news-reader-sym", std::hash<std::string> {}("S14")))) << "16 tags at most";

    w.t.click(*w.window, "news-copy");
    EXPECT_EQ(w.t.app().read_from_clipboard(), reader_copy_text(item));
    // With no symbols the copied text is the bare headline.
    EXPECT_EQ(reader_copy_text(story(2, "Fed holds rates", {}, stamp)), "Fed holds rates");

    std::optional<std::string> picked;
    auto subscription = w.t.app().subscribe<NewsSymbolPicked>(
        w.view, [&](auto, NewsSymbolPicked const& event, gui::App&) { picked = event.symbol; });
    // A click on a tag does not act inside the reader: the view emits the symbol as an event for
    // its subscribers.
    w.t.click(*w.window, gui::ElementId("news-reader-sym", std::hash<std::string> {}("QQQ")));
    EXPECT_EQ(picked, "QQQ");

    // A copy with the same id and kind, so the article fills in the story that is already open:
    // the skeleton gives way to the body, and the web address brings the Open button.
    auto loaded = item;
    loaded.body = "<p>The <b>Fed</b> held rates.</p>";
    loaded.url = "https://example.com/fed";
    load_article(w, loaded);
    w.redraw();
    EXPECT_FALSE(w.shows("news-article-skeleton"));
    EXPECT_TRUE(w.shows(gui::ElementId("news-body", 1 * 2 + 1)));
    EXPECT_TRUE(w.shows("news-open"));
}

TEST(NewsReader, TheCopyButtonAndTheShortcutCopyTheSameTextAndSayTheyCopied)
{
    NewsWidget w;
    w.push({ story(1, "Fed holds rates", { "SPY" }, w.minutes_ago(1)) });
    // Listed under SPY by the store's index while the story itself names no symbols.
    w.store.update(w.t.app(), [](app::NewsStore& s, auto&) { s.items.at(key(1)).symbols.clear(); });
    w.with_view([](NewsView& v, auto& cx) { select_story(v, key(1), cx); });
    w.redraw();
    EXPECT_FALSE(w.drew_text("Copied"));

    w.t.click(*w.window, "news-copy");
    w.redraw();
    EXPECT_EQ(w.t.app().read_from_clipboard(), "Fed holds rates") << "no empty parentheses";
    EXPECT_TRUE(w.drew_text("Copied"));
    // The mark is gone at the end of its time, not merely some time later.
    w.t.advance_clock(news_copied_shown_for);
    w.redraw();
    EXPECT_FALSE(w.drew_text("Copied")) << "the mark lasts 2 s";

    // Replaces the headline from the first copy. Without this the check below would pass even if
    // the shortcut copied nothing.
    w.t.app().write_to_clipboard("something else");
    EXPECT_TRUE(
        w.with_view([&](NewsView& v, auto& cx) { return handle_news_shortcut(v, "copy_headline", *w.window, cx); }));
    w.redraw();
    EXPECT_EQ(w.t.app().read_from_clipboard(), "Fed holds rates") << "the shortcut copies what the button copies";
    EXPECT_TRUE(w.drew_text("Copied"));
}

TEST(NewsReader, InANarrowReaderEveryButtonKeepsItsLabelAndAllStoriesGivesWayFirst)
{
    // A new widget for each width, so nothing measured or copied at one width carries over to the
    // next.
    for (float const width : { 260.0F, 300.0F, 340.0F }) {
        NewsWidget w(std::nullopt, "SPY", { width, 600 });
        auto item = story(1, "Fed holds rates", { "SPY" }, w.minutes_ago(1));
        w.push({ item });
        w.with_view([](NewsView& v, auto& cx) { select_story(v, key(1), cx); });
        w.redraw();
        // The address is missing from the story pushed and comes with the article, so the Open
        // button joins a row that was already laid out without it.
        item.url = "https://example.com/fed";
        load_article(w, item);
        w.redraw();
        // Puts the button into its "Copied" state, so the row is measured with that label in it.
        w.t.click(*w.window, "news-copy");
        w.redraw();
        ASSERT_TRUE(w.shows("news-back")) << width << ": the narrow layout";
        ASSERT_TRUE(w.drew_text("Copied")) << width;
        // Each button is at least as wide as what it draws: its icon, the gap and its label.
        for (auto const* id : { "news-open", "news-copy", "news-prev", "news-next" }) {
            auto const button = w.t.bounds(*w.window, gui::ElementId(id));
            ASSERT_TRUE(button) << id;
            // Starting at or right of the back button's edge shows that the buttons do not overlap
            // it: in a tight row the back button gives up its width first.
            EXPECT_GE(button->left(), w.t.bounds(*w.window, "news-back")->right()) << id << " at " << width;
        }
        EXPECT_GE(w.t.bounds(*w.window, "news-open")->size.width, 50) << width << ": \"Open\" and its icon";
        EXPECT_TRUE(w.drew_text("Open")) << width;
    }
}

TEST(NewsReader, ShowsTheNoTextNoteOrTheFailureWithRetry)
{
    NewsWidget w;
    w.push({ story(1, "One", { "SPY" }, w.minutes_ago(1)) });
    w.with_view([](NewsView& v, auto& cx) { select_story(v, key(1), cx); });
    auto blank = story(1, "One", { "SPY" }, w.minutes_ago(1));
    // A body of white space counts as no text, yet the article was answered. The state is
    // therefore loaded, and the reader shows a note instead of a failure with a retry.
    blank.body = "  \n ";
    load_article(w, blank);
    w.redraw();
    auto const state = app::news_article_state(w.store.read(w.t.app()), key(1));
    // The state is optional, so it is tested before it is read.
    ASSERT_TRUE(state && std::holds_alternative<app::ArticleLoaded>(*state));
    EXPECT_TRUE(w.drew_text("This story has no text beyond its headline."));
    EXPECT_FALSE(w.shows("news-retry")) << "nothing to retry";

    // A failure reported after a loaded answer replaces it, and the reader changes from the note
    // to the failure.
    w.store.update(w.t.app(),
        [](app::NewsStore& s, auto& cx) { app::mark_news_article_failed(s, key(1), "story not found", cx); });
    w.redraw();
    EXPECT_TRUE(w.drew_text("The full story isn't available."));
    EXPECT_TRUE(w.drew_text("story not found")) << "the server's text";
    // Selecting the story and marking it may have sent commands already; the count below is for
    // the retry alone.
    w.news_sent.clear();
    w.t.click(*w.window, "news-retry");
    w.redraw();
    EXPECT_TRUE(w.shows("news-article-skeleton"));
    ASSERT_EQ(w.news_sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<net::command::FetchNewsArticle>(w.news_sent[0]));

    // There is no newer story to step to, so the step changes nothing and does not wrap round or
    // clear the selection.
    w.t.click(*w.window, "news-prev");
    EXPECT_EQ(w.state().selected, key(1)) << "the newest story stays selected";
}

TEST(NewsReader, AStoryWithoutAnAnswerInTheTimeLimitShowsTheFailureAndStopsPulsing)
{
    NewsWidget w;
    // Selecting the story asks for its article, and no answer is given in this test, so the reader
    // is left waiting.
    w.push({ story(1, "One", { "SPY" }, w.minutes_ago(1)) }, false);
    w.with_view([](NewsView& v, auto& cx) { select_story(v, key(1), cx); });
    w.redraw();
    ASSERT_TRUE(w.shows("news-article-skeleton"));
    auto const pulsing = w.window->frame_count();
    // No redraw is called, so the added frames come from the animation of the skeleton itself.
    w.t.advance_clock(std::chrono::seconds(1));
    EXPECT_GT(w.window->frame_count(), pulsing) << "the skeleton asks for frames while it waits";

    // One second of the wait has passed above, so this brings it to the limit: 1 s + (limit - 1
    // s).
    w.t.advance_clock(app::rest_time_limit() - std::chrono::seconds(1));
    w.redraw();
    EXPECT_FALSE(w.shows("news-article-skeleton"));
    EXPECT_TRUE(w.drew_text("The full story isn't available."));
    EXPECT_TRUE(w.drew_text(kit::no_answer_detail(app::rest_time_limit())));
    // Once the failure is shown nothing moves, so an idle widget must not keep asking for frames.
    EXPECT_EQ(features::testing::frames_while_idle(w.t, *w.window, std::chrono::seconds(10)), 0u)
        << "nothing is drawn until something changes";

    // The retry puts the skeleton back and sends one new article request, as it does after a
    // failure reported by the server.
    w.news_sent.clear();
    w.t.click(*w.window, "news-retry");
    EXPECT_TRUE(w.shows("news-article-skeleton"));
    ASSERT_EQ(w.news_sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<net::command::FetchNewsArticle>(w.news_sent[0]));
}

} // namespace
} // namespace kovex::features::news
