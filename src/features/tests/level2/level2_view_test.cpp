// The level 2 widget over a depth store: rows by book revision, the share texts, the cursor
// under the lock, staging from the keyboard and from a click, the compact layout, and the rows
// of a deep book built only where they show, the rows' tooltip and their scroll bar.
#include "kit_harness.h"

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/features/level2/level2_view.h>
#include <kovex/net/subscriptions.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <chrono>

namespace kovex::features::level2 {
namespace {

// Holds the view, its store and everything it sends out, so that a test can feed rows in and read
// commands and events back. Its callbacks capture this, so an instance has to stay where it was
// built. The order of the fields matters, since some initialisers use earlier ones and destruction
// runs in reverse.
class Book {
public:
    explicit Book(gui::Size<gui::Pixels> size = { 600, 700 })
    {
        kit::testing::load_fonts_and_icons(t);
        // The view needs a window to be made in, and the window needs something to draw before the
        // view exists. The callback therefore draws an empty div until the flag is set, and the
        // redraw at the end of the constructor shows the view for the first time.
        window
            = &t.draw(size, [this] { return made ? gui::AnyView(view).into_element() : gui::AnyElement(gui::div()); });
        view = new_level2_view(
            Level2Setup { "SPY", net::subscription_handle_new(registry), dom, std::nullopt }, *window, t.app());
        made = true;
        window->set_rem_size(14);
        listening = t.app().subscribe<Level2Event>(
            view, [this](gui::Entity<Level2View>, Level2Event const& event, gui::App&) { events.push_back(event); });
        redraw();
    }

    // Rows go in through the store and not straight into the view, so each call also tests that
    // the view hears of the change. The default symbol is the one the view is made with.
    void rows(std::vector<net::BookRow> entries, std::string symbol = "SPY")
    {
        dom.update(t.app(), [&](app::DomStore& store, gui::Context<app::DomStore>& cx) {
            app::apply_book_rows(store, symbol, std::move(entries), cx);
        });
        redraw();
    }
    void redraw() { features::testing::redraw_twice(t, *window); }
    // Runs a shortcut by its action name and returns whether the view handled it. It redraws
    // either way, so a scroll or cursor change is on screen when it returns.
    bool run(std::string_view action)
    {
        auto const handled = view.update(
            t.app(), [&](Level2View& v, auto& cx) { return run_level2_shortcut(v, action, *window, cx); });
        redraw();
        return handled;
    }
    Level2View const& read() { return view.read(t.app()); }
    bool drew(std::string const& text) { return features::testing::drew_text(*window, t.app(), text); }
    // Picks the staged orders out of the recorded events, oldest first. Events of other kinds are
    // skipped; a ticket intent that isn't a staged order would make std::get throw and fail the
    // test.
    std::vector<order_ticket::intent::StageOrder> staged()
    {
        std::vector<order_ticket::intent::StageOrder> found;
        for (auto const& event : events)
            if (auto const* intent = std::get_if<order_ticket::TicketIntent>(&event))
                found.push_back(std::get<order_ticket::intent::StageOrder>(*intent));
        return found;
    }

    // Declared before the registry, whose callback appends to it, so that it exists before the
    // first command and outlives the last one.
    std::vector<net::NetCommand> sent;
    std::shared_ptr<net::SubscriptionRegistry> registry
        = net::subscription_registry_new([this](net::NetCommand command) { sent.push_back(std::move(command)); });
    // The test app comes before the entities and the subscription, because the store is created
    // from it and members are destroyed from the last to the first.
    gui::TestApp t;
    gui::Window* window { nullptr };
    gui::Entity<app::DomStore> dom { t.app().new_entity(app::new_dom_store()) };
    gui::Entity<Level2View> view;
    std::vector<Level2Event> events;
    gui::Subscription listening;
    bool made { false };
};

TEST(Level2View, ShowsTheBookSortedWithItsShares)
{
    Book b;
    EXPECT_TRUE(b.drew("No depth yet"));
    EXPECT_TRUE(b.drew("Waiting for Level 2 quotes for SPY"));
    // The bid sizes add up to 100 + 50 + 150 = 300 against 100 on the ask, hence 75.0% and 25.0%.
    // C comes before A because it shows more size at the same price.
    b.rows({ { "A", 10.00, 100, 10.05, 100 }, { "B", 10.01, 50, 0, 0 }, { "C", 10.00, 150, 0, 0 } });
    ASSERT_EQ(b.read().book.bids.size(), 3U);
    EXPECT_EQ(b.read().book.bids[0].mmid, "B");
    EXPECT_EQ(b.read().book.bids[1].mmid, "C");
    EXPECT_TRUE(b.drew("Bids 75.0%"));
    EXPECT_TRUE(b.drew("25.0% Asks"));
    EXPECT_TRUE(b.drew("Order book"));
    // The counter rises when the view reads the book again. Comparing it before and after shows
    // that a change to QQQ does no work in a view of SPY, which the drawn text couldn't show.
    auto const refreshes = b.read().refreshes;
    b.rows({ { "Z", 1, 1, 2, 2 } }, "QQQ");
    EXPECT_EQ(b.read().refreshes, refreshes) << "another symbol's book";
    // Searches all the commands sent since the view was made, since the subscription may be spread
    // over several. One entry that asks for the book of SPY without its trades is enough.
    bool book_wanted = false;
    for (auto const& command : b.sent)
        if (auto const* delta = std::get_if<net::command::SubscriptionDelta>(&command))
            for (auto const& e : delta->entries)
                book_wanted |= e.symbol == "SPY" && e.book == 1 && e.trades == 0;
    EXPECT_TRUE(book_wanted);
}

TEST(Level2View, ARefusedSymbolShowsTheFailureAndARetryAsksAgainWhileAQuietOneWaits)
{
    Book b;
    // Twice the time limit for ordinary requests passes without an answer. Silence must not be
    // taken for a refusal, so the waiting text has to remain.
    b.t.advance_clock(app::rest_time_limit() * 2);
    b.redraw();
    EXPECT_TRUE(b.drew("Waiting for Level 2 quotes for SPY")) << "a quiet symbol may have an empty book";

    // Reports the refusal through the store, with the server's message as given. An empty message
    // is passed later to reach the fallback text.
    auto refuse = [&](std::string message) {
        b.dom.update(b.t.app(), [&](app::DomStore& store, gui::Context<app::DomStore>& cx) {
            std::vector<std::string> const symbols { "SPY" };
            app::note_rejected_symbols(store, symbols, message, cx);
        });
        b.redraw();
    };
    refuse("not entitled");
    EXPECT_TRUE(b.drew("No Level 2 for SPY"));
    EXPECT_TRUE(b.drew("not entitled"));
    EXPECT_FALSE(b.drew("Waiting for Level 2 quotes for SPY"));
    EXPECT_EQ(features::testing::frames_while_idle(b.t, *b.window, std::chrono::seconds(5)), 0u)
        << "nothing is drawn until something changes";

    // Dropping the earlier commands leaves the retry's own as the first and only one, so the
    // checks below can index it directly.
    b.sent.clear();
    b.t.click(*b.window, "level2-retry");
    b.redraw();
    ASSERT_EQ(b.sent.size(), 1u);
    auto const& renewed = std::get<net::command::SubscriptionRenew>(b.sent[0]).entries;
    ASSERT_EQ(renewed.size(), 1u);
    EXPECT_EQ(renewed[0], (net::SubscriptionEntry { "SPY", 0, 1, 1, 0 })) << "its quote and book";
    // The failure gives way to the waiting text as soon as the retry is sent, before any answer
    // has come.
    EXPECT_TRUE(b.drew("Waiting for Level 2 quotes for SPY"));

    refuse("");
    EXPECT_TRUE(b.drew("The server refused the subscription.")) << "no text of the server's own";
    // No retry is pressed after this second refusal; the arrival of rows alone clears the failure.
    b.rows({ { "MM1", 10.00, 100, 10.05, 100 } });
    EXPECT_FALSE(b.drew("No Level 2 for SPY")) << "a book that came ends the failure";
}

TEST(Level2View, AnotherSymbolRefreshesTheBookEvenWhenItsStampEqualsTheOldOnes)
{
    Book b;
    b.rows({ { "A", 10, 1, 11, 1 } });
    b.rows({ { "Q", 20, 2, 21, 2 } }, "QQQ");
    // Gives both symbols the stamp 7 and notifies, so the view has read SPY at 7 before it
    // switches. If it compared stamps alone, QQQ's 7 would look already read and the rows of SPY
    // would stay on screen.
    auto const same_stamps = [](app::DomStore& store, gui::Context<app::DomStore>& cx) {
        app::symbol_entry(store.book_seq, "QQQ") = 7;
        app::symbol_entry(store.book_seq, "SPY") = 7;
        cx.notify();
    };
    b.dom.update(b.t.app(), same_stamps);
    b.redraw();
    b.view.update(b.t.app(), [](Level2View& v, auto& cx) { set_level2_symbol(v, "QQQ", cx); });
    b.redraw();
    ASSERT_EQ(b.read().book.bids.size(), 1U);
    EXPECT_EQ(b.read().book.bids[0].mmid, "Q");

    // The store's next notice refreshes a symbol the book was not read for, stamp or no stamp.
    b.view.update(b.t.app(), [](Level2View& v, auto&) { v.symbol = "SPY"; });
    // The symbol was set on the field directly, with no notice, so the view still holds the book
    // of QQQ at this point. The count taken here must rise by exactly one on the next notice.
    auto const refreshes = b.read().refreshes;
    auto const notice = [](app::DomStore&, gui::Context<app::DomStore>& cx) { cx.notify(); };
    b.dom.update(b.t.app(), notice);
    b.redraw();
    EXPECT_EQ(b.read().refreshes, refreshes + 1);
    ASSERT_EQ(b.read().book.bids.size(), 1U);
    EXPECT_EQ(b.read().book.bids[0].mmid, "A");
    // A second notice finds the same symbol and the same stamp, so the book isn't read again.
    b.dom.update(b.t.app(), notice);
    b.redraw();
    EXPECT_EQ(b.read().refreshes, refreshes + 1) << "nothing of the symbol changed";
}

TEST(Level2View, StagesFromTheCursorAndFromAClickOnce)
{
    Book b;
    b.rows({ { "A", 25.00, 100, 25.10, 200 }, { "B", 24.99, 100, 25.11, 200 } });
    EXPECT_FALSE(b.run("stage_order")) << "no cursor";
    // Turning the lock on places the cursor on the best bid at once. Before that there was none,
    // which is why the first attempt to stage was not handled.
    b.view.update(b.t.app(), [](Level2View& v, auto& cx) { set_level2_keyboard_lock(v, true, cx); });
    EXPECT_EQ(b.read().cursor, (BookCursor { BookSide::Bid, 0 }));
    EXPECT_TRUE(b.run("side_ask"));
    EXPECT_TRUE(b.run("stage_order"));
    ASSERT_EQ(b.staged().size(), 1U);
    EXPECT_EQ(b.staged()[0].side, core::OrderSide::Buy);
    EXPECT_EQ(b.staged()[0].price, 25.10);
    EXPECT_EQ(b.staged()[0].quantity, 0);
    // The keyboard's order is dropped so that only the clicks are counted.
    b.events.clear();
    // Row 1 of the bids is B at 24.99, and a bid row stages a sell. The clock isn't advanced
    // between the two clicks, so they arrive as a double click.
    b.t.click(*b.window, gui::ElementId("l2-bid", 1));
    b.t.click(*b.window, gui::ElementId("l2-bid", 1));
    ASSERT_EQ(b.staged().size(), 1U) << "a double click stages once";
    EXPECT_EQ(b.staged()[0].side, core::OrderSide::Sell);
    EXPECT_EQ(b.staged()[0].price, 24.99);
}

TEST(Level2View, NarrowerThan380IsCompact)
{
    // The two widths lie on either side of the limit: 379 is compact and 380 is not. The column
    // heading disappears along with the compact flag's change, so both the state and the drawing
    // are checked.
    Book narrow({ 379, 600 });
    narrow.rows({ { "A", 10, 1, 11, 1 } });
    EXPECT_TRUE(narrow.read().compact);
    EXPECT_FALSE(narrow.drew("MMID"));
    Book wide({ 380, 600 });
    wide.rows({ { "A", 10, 1, 11, 1 } });
    EXPECT_FALSE(wide.read().compact);
    EXPECT_TRUE(wide.drew("MMID"));
}

TEST(Level2View, ADeepBookBuildsOnlyTheRowsInView)
{
    Book b;
    std::vector<net::BookRow> entries;
    // Bids fall and asks rise by a cent for each step, so sorting keeps the order and row i
    // belongs to "M" + i. That makes the row indexes used below predictable.
    for (int i = 0; i < 1000; ++i)
        entries.push_back({ "M" + std::to_string(i), 100 - i * 0.01, 100.0 + i, 100.01 + i * 0.01, 100.0 + i });
    b.rows(std::move(entries));
    EXPECT_TRUE(b.t.bounds(*b.window, gui::ElementId("l2-bid", 0)));
    // An element that wasn't built has no bounds, so an empty result here means the row was left
    // out and not just clipped.
    EXPECT_FALSE(b.t.bounds(*b.window, gui::ElementId("l2-bid", 999)));
    b.view.update(b.t.app(), [](Level2View& v, auto& cx) { set_level2_keyboard_lock(v, true, cx); });
    // The cursor starts at row 0 and a page is ten rows, so thirty pages end at row 300.
    for (int i = 0; i < 30; ++i)
        b.run("page_down");
    b.redraw();
    EXPECT_EQ(b.read().cursor, (BookCursor { BookSide::Bid, 300 }));
    EXPECT_TRUE(b.t.bounds(*b.window, gui::ElementId("l2-bid", 300))) << "the cursor row scrolls into view";
}

TEST(Level2View, ARowsTooltipSaysStageOrderWithItsKeyOnlyInTheWindowTheViewWasMadeIn)
{
    for (bool const home : { true, false }) {
        SCOPED_TRACE(home ? "the main window" : "another window");
        Book b;
        // Putting a default id in place of the home window makes the view believe it is drawn
        // elsewhere, without opening a second window.
        if (!home)
            b.view.update(b.t.app(), [](Level2View& v, auto&) { v.home_window = gui::WindowId {}; });
        b.rows({ { "A", 25.00, 100, 25.10, 200 } });
        b.t.mouse_move(*b.window, b.t.bounds(*b.window, gui::ElementId("l2-ask", 0))->center());
        // The tooltip appears only after the pointer has rested, so the clock has to move on after
        // the mouse does and before the redraw.
        b.t.advance_clock(std::chrono::milliseconds(500));
        b.redraw();
        EXPECT_TRUE(b.drew("Stage Order"));
        // The tooltip's text is drawn in both cases; only the key beside it depends on the window.
        EXPECT_EQ(b.t.bounds(*b.window, "tab-shortcut").has_value(), home);
    }
}

TEST(Level2View, TheSummaryAndTheRowsScrollUnderOneVerticalBar)
{
    // A height of 400 is too small for the summary and a hundred rows, so there is something to
    // scroll.
    Book b({ 600, 400 });
    std::vector<net::BookRow> entries;
    for (int i = 0; i < 100; ++i)
        entries.push_back({ "M" + std::to_string(i), 100 - i * 0.01, 100.0 + i, 100.01 + i * 0.01, 100.0 + i });
    b.rows(std::move(entries));
    auto const bar = b.t.bounds(*b.window, "l2-v-scrollbar");
    ASSERT_TRUE(bar);
    // Checked before the press as well as after it, so that the last row's presence later can only
    // come from the scrolling.
    EXPECT_FALSE(b.t.bounds(*b.window, gui::ElementId("l2-bid", 99)));
    EXPECT_TRUE(b.drew("Best bid"));
    // A press near the foot of the bar's track brings the last rows into view; the summary
    // scrolls away with the first ones.
    b.t.click(*b.window, { bar->right() - 3, bar->bottom() - 3 });
    b.redraw();
    EXPECT_TRUE(b.t.bounds(*b.window, gui::ElementId("l2-bid", 99)));
    EXPECT_FALSE(b.drew("Best bid")) << "one bar scrolls the summary and the book";
}

} // namespace
} // namespace kovex::features::level2
