// The widget search in the signed-in window: one request per pause in typing, only the answer to
// its own query kept, the keys that pick and close, the error once a query goes unanswered past
// the REST time limit, and the search a canvas window's title bar opens over the window, whose
// choice the window's link group follows.
#include "canvas_harness.h"

#include <kovex/app/shortcuts/text_entry_context.h>
#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/symbol_search_view.h>
#include <kovex/features/main_view/widget_symbol_search.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/shared/widget_search.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using core::PanelKind;
using testing::canvas_window;
using testing::opened_on_canvas;
using testing::Workspace;

// Each symbol becomes a full result with a derived name and the type "stock", so "AAPL" gives {
// "AAPL", "AAPL Inc.", "stock", "" }. The Picked events checked further down carry that same
// "stock".
std::vector<net::SymbolSearchResult> answer(std::vector<std::string> symbols)
{
    std::vector<net::SymbolSearchResult> results;
    for (auto& symbol : symbols)
        results.push_back({ symbol, symbol + " Inc.", "stock", "" });
    return results;
}

// A search of its own in the signed-in window, with the events it raised.
struct Bench {
    // Signing in comes first because the search is built from the signed-in view's net. The last
    // step throws away the commands queued up to here, so queries() later reports only what a test
    // itself caused.
    Bench()
    {
        w.sign_in();
        search = new_widget_search(w.view().net, w.window(), w.app());
        // The callback captures this and writes to events, so a Bench has to stay where it was
        // built; a copied or moved one would leave the callback pointing at the old object.
        heard = w.app().subscribe(search,
            [this](gui::Entity<WidgetSearch>, WidgetSearchEvent const& event, gui::App&) { events.push_back(event); });
        w.harness->take_commands();
    }

    WidgetSearch const& read() { return search.read(w.app()); }
    // Replaces the whole text instead of appending: type("ap") after type("a") leaves "ap", not
    // "aap". The Change event is emitted by hand, and running until parked lets the search react
    // to it before the test moves the clock.
    void type(std::string text)
    {
        search.read(w.app()).input.update(w.app(), [&](kit::InputState& input, gui::Context<kit::InputState>& cx) {
            kit::set_input_text(input, text);
            cx.emit(kit::InputEvent { kit::input_event::Change {} });
        });
        w.test().run_until_parked();
    }
    template<typename F>
    auto act(F fn)
    {
        return search.update(w.app(), [&](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { return fn(s, cx); });
    }
    // Hands the results straight to the search, without a network event. The query is passed along
    // because the search compares it with the one it waits for, which lets a test play a late
    // answer.
    void answer_with(std::string query, std::vector<std::string> symbols)
    {
        act([&](WidgetSearch& s, gui::Context<WidgetSearch>& cx) {
            set_widget_search_results(s, query, answer(std::move(symbols)), cx);
        });
    }
    // Taking the commands empties the harness's list, so each call reports only the searches sent
    // since the previous one and drops every other command. Tests also call it for that effect
    // alone and ignore the result.
    std::vector<std::string> queries()
    {
        std::vector<std::string> sent;
        for (auto const& command : w.harness->take_commands())
            if (auto const* search = std::get_if<net::command::SearchSymbols>(&command))
                sent.push_back(search->query);
        return sent;
    }

    // Declared first because the other members depend on it. Members are destroyed in reverse
    // order, so the subscription goes before the events it writes to, and the workspace goes last.
    Workspace w;
    gui::Entity<WidgetSearch> search;
    std::vector<WidgetSearchEvent> events;
    gui::Subscription heard;
};

TEST(WidgetSearch, ABurstOfTypingSendsOneRequestAndOnlyItsAnswerIsKept)
{
    Bench b;
    b.type("a");
    b.w.test().advance_clock(50ms);
    b.type("ap");
    b.w.test().advance_clock(50ms);
    // The keystrokes fall at 0, 50 and 100 ms and the 200 ms delay counts from the last one, so
    // the request is due at 300 ms: nothing after 199 ms more, then one request at the next
    // millisecond.
    b.type(" app ");
    // The list opens and shows as loading at the keystroke itself, while the request is still
    // waiting for its delay.
    EXPECT_TRUE(b.read().open);
    EXPECT_TRUE(b.read().loading);
    b.w.test().advance_clock(199ms);
    EXPECT_TRUE(b.queries().empty());
    b.w.test().advance_clock(1ms);
    EXPECT_EQ(b.queries(), std::vector<std::string> { "app" }) << "one request, trimmed, its case kept";

    b.answer_with("ap", { "AP" });
    EXPECT_TRUE(b.read().results.empty()) << "the answer for ap is dropped";
    EXPECT_TRUE(b.read().loading);
    b.answer_with("app", { "AAPL", "APP" });
    EXPECT_EQ(b.read().results.size(), 2u);
    EXPECT_FALSE(b.read().loading);

    b.type("");
    EXPECT_FALSE(b.read().open) << "an empty field closes the list";
    // 300 ms is longer than the 200 ms delay, so a request still waiting after the field was
    // emptied would have gone out by now.
    b.w.test().advance_clock(300ms);
    EXPECT_TRUE(b.queries().empty());
}

TEST(WidgetSearch, APauseShorterThanTheDelayStillSendsOneRequestForTheWholeText)
{
    Bench b;
    b.type("AA");
    b.w.test().advance_clock(150ms);
    EXPECT_TRUE(b.queries().empty());
    b.type("AAPL");
    // This reaches 349 ms after "AA" was typed, well past its own 200 ms, so the silence shows
    // that the second keystroke cancelled the first wait.
    b.w.test().advance_clock(199ms);
    EXPECT_TRUE(b.queries().empty()) << "the delay starts again at each keystroke";
    b.w.test().advance_clock(1ms);
    EXPECT_EQ(b.queries(), std::vector<std::string> { "AAPL" });
    EXPECT_EQ(b.read().pending_query, "AAPL");
    b.w.test().advance_clock(500ms);
    EXPECT_TRUE(b.queries().empty()) << "one request in all";

    b.type("   ");
    b.w.test().advance_clock(300ms);
    EXPECT_TRUE(b.queries().empty()) << "only spaces send nothing";
}

TEST(WidgetSearch, UpDownAndEnterPickAResultOrTheTypedTextAndEscapeClosesThenDismisses)
{
    Bench b;
    b.type("ms");
    b.w.test().advance_clock(200ms);
    b.answer_with("ms", { "MSFT", "MSTR", "MS" });
    // Stands in for the arrow keys, true for Down and false for Up, and passes on what the
    // selection function returned.
    auto step = [&](bool down) {
        return b.act([&](WidgetSearch& s, gui::Context<WidgetSearch>& cx) {
            return down ? select_next_widget_search_result(s, cx) : select_prev_widget_search_result(s, cx);
        });
    };
    // The rows are 0 MSFT, 1 MSTR and 2 MS. Up goes to 2, Down wraps to 0 and Down again reaches
    // 1, so the submit below picks MSTR.
    EXPECT_TRUE(step(false));
    EXPECT_EQ(b.read().highlighted, 2u) << "Up with nothing highlighted takes the last row";
    EXPECT_TRUE(step(true));
    EXPECT_EQ(b.read().highlighted, 0u) << "Down on the last row wraps to the first";
    EXPECT_TRUE(step(true));
    b.act([](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { submit_widget_search(s, cx); });
    // One submit raises Picked, with the symbol and its type, and then Chosen, with the symbol
    // alone, so both are read from the end of the list. Without this check, size() - 2 would wrap
    // around on a shorter list.
    ASSERT_GE(b.events.size(), 2u);
    EXPECT_EQ(b.events[b.events.size() - 2],
        (WidgetSearchEvent { widget_search_event::Picked { "MSTR", std::string("stock") } }));
    EXPECT_EQ(b.events.back(), (WidgetSearchEvent { widget_search_event::Chosen { "MSTR" } }));
    EXPECT_FALSE(b.read().open);
    EXPECT_EQ(*kit::input_text(b.read().input.read(b.w.app())), "") << "the choice empties the field";

    b.events.clear();
    // No arrow key is pressed this time, so the submit falls back on the text in the field: "
    // msft " becomes "MSFT".
    b.type("  msft ");
    b.w.test().advance_clock(200ms);
    b.answer_with("msft", { "MSFT" });
    b.act([](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { submit_widget_search(s, cx); });
    ASSERT_GE(b.events.size(), 2u);
    EXPECT_EQ(b.events[b.events.size() - 2],
        (WidgetSearchEvent { widget_search_event::Picked { "MSFT", std::string("stock") } }))
        << "typed text upper-cased, with the type of its result";

    // Clears out the requests for "ms" and "msft", so that the last check of this test can only
    // see one for "zz".
    b.queries();
    b.events.clear();
    // The clock stands still between this keystroke and both Escapes, so the request for "zz" is
    // still waiting when the search is reset.
    b.type("zz");
    EXPECT_TRUE(b.act([](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { return widget_search_escape(s, cx); }))
        << "an open list takes the Escape";
    EXPECT_FALSE(b.read().open);
    EXPECT_FALSE(b.act([](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { return widget_search_escape(s, cx); }))
        << "a closed one lets it through to the owner";
    EXPECT_EQ(b.events.back(), (WidgetSearchEvent { widget_search_event::Dismissed {} }));
    b.w.test().advance_clock(300ms);
    EXPECT_TRUE(b.queries().empty()) << "the reset dropped the waiting request";
}

TEST(WidgetSearch, ARebuiltFieldStartsEmptyWithItsPlaceholderKeepsTheResultsAndAloneIsHeard)
{
    Bench b;
    // Set on the search after its first field was built, so the new field can only show this text
    // if the rebuild reads it from the search.
    b.act([](WidgetSearch& s, gui::Context<WidgetSearch>&) { s.placeholder = "Leg symbol"; });
    b.type("ms");
    b.w.test().advance_clock(200ms);
    b.answer_with("ms", { "MSFT", "MS" });
    // A copy of the handle, not a reference: the rebuild replaces the search's own input, and the
    // old field is still needed below to emit a change.
    auto const old_input = b.read().input;
    auto const generation = b.read().generation;

    b.act([&](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { rebuild_widget_search_input(s, b.w.window(), cx); });
    auto const& input = b.read().input.read(b.w.app());
    EXPECT_NE(b.read().input.id(), old_input.id());
    EXPECT_EQ(*kit::input_text(input), "");
    EXPECT_EQ(input.placeholder, "Leg symbol");
    EXPECT_EQ(b.read().results.size(), 2u) << "the results stay";
    EXPECT_TRUE(b.read().open);
    EXPECT_EQ(b.read().generation, generation);

    // Does to the replaced field what type() does to the current one. A subscription left on it
    // would start a new query and change the generation.
    old_input.update(b.w.app(), [](kit::InputState& field, gui::Context<kit::InputState>& cx) {
        kit::set_input_text(field, "zz");
        cx.emit(kit::InputEvent { kit::input_event::Change {} });
    });
    b.w.test().advance_clock(300ms);
    b.queries();
    EXPECT_EQ(b.read().generation, generation) << "the old field is no longer heard";
    b.type("aa");
    b.w.test().advance_clock(200ms);
    EXPECT_EQ(b.queries(), std::vector<std::string> { "aa" });
}

TEST(WidgetSearch, AQueryWithoutAnAnswerStopsSearchingAtTheRestTimeLimitWithTheRequestsError)
{
    Bench b;
    b.type("qqqm");
    b.w.test().advance_clock(200ms);
    // An answer without rows is still an answer: it ends the wait, so the time limit passing
    // afterwards raises no error.
    b.answer_with("qqqm", {});
    b.w.test().advance_clock(widget_search_answer_limit);
    EXPECT_FALSE(b.read().error) << "an answered query never shows it";

    b.type("qqq");
    b.w.test().advance_clock(200ms);
    b.queries();
    // The limit counts from the sending of the request, not from the keystroke 200 ms earlier;
    // counted from the keystroke, it would already have run out here.
    b.w.test().advance_clock(widget_search_answer_limit - 1ms);
    EXPECT_TRUE(b.read().loading);
    b.w.test().advance_clock(1ms);
    EXPECT_FALSE(b.read().loading) << "no answer will come after the REST client's time limit";
    EXPECT_EQ(b.read().error, std::string(widget_search_no_answer_text));

    // The error goes at the keystroke, before the new request is even sent.
    b.type("qqqn");
    EXPECT_FALSE(b.read().error) << "the next query clears it";
    EXPECT_TRUE(b.read().loading);
}

TEST(WidgetSearch, TheTitleBarsSearchOpensACardOverTheWindowWhoseChoiceItsLinkGroupFollows)
{
    Workspace w(opened_on_canvas({ canvas_window(1, PanelKind::Level2, 60, 60, 520, 240),
        canvas_window(2, PanelKind::TimeSales, 620, 60, 420, 550) }));
    // Both windows join the Blue group before signing in, so a symbol chosen in window 1 has to
    // show up in window 2 as well.
    w.update([](MainView& v, gui::Context<MainView>&) {
        v.canvas.windows[0].group = core::LinkColor::Blue;
        v.canvas.windows[1].group = core::LinkColor::Blue;
    });
    w.sign_in();
    w.harness->take_commands();
    WidgetRef const level2 = widget_ref::Canvas { 1 };
    ASSERT_TRUE(w.shows(gui::ElementId("canvas-search-1")));
    w.test().click(w.window(), gui::ElementId("canvas-search-1"));
    w.redraw();
    ASSERT_TRUE(widget_symbol_search_open(w.view(), level2, w.app()));
    // The card's id is built from the entity id of the widget's view, not from the canvas id 1, so
    // it has to be put together at run time.
    auto const card = "widget-search-card-"
        + std::to_string(canvas_widget_view(*widget_view_handle(w.view(), level2)).entity_id().as_u64());
    ASSERT_TRUE(w.shows(gui::ElementId(card)));

    ASSERT_TRUE(w.test().type(w.window(), "ms")) << "the field has the keyboard";
    w.test().advance_clock(200ms);
    std::vector<std::string> sent;
    for (auto const& command : w.harness->take_commands())
        if (auto const* search = std::get_if<net::command::SearchSymbols>(&command))
            sent.push_back(search->query);
    ASSERT_EQ(sent, std::vector<std::string> { "ms" });
    // Delivered as a network event, unlike Bench::answer_with, so this also covers the way from
    // the event to the widget whose search asked for "ms".
    w.harness->deliver(net::event::SymbolSearchResults { "ms", answer({ "MSFT", "MSTR" }) });
    w.redraw();
    ASSERT_TRUE(w.shows(gui::ElementId("widget-search-item-0")));
    w.test().click(w.window(), gui::ElementId("widget-search-item-0"));
    w.redraw();
    EXPECT_FALSE(widget_symbol_search_open(w.view(), level2, w.app())) << "the choice hides the card";
    EXPECT_EQ(widget_current_symbol(w.view(), level2, w.app()), "MSFT");
    EXPECT_EQ(widget_current_symbol(w.view(), widget_ref::Canvas { 2 }, w.app()), "MSFT") << "its group follows";
    EXPECT_EQ(w.view().link_symbols[core::link_color_index(core::LinkColor::Blue)], "MSFT");

    w.test().click(w.window(), gui::ElementId("canvas-search-1"));
    w.redraw();
    ASSERT_TRUE(widget_symbol_search_open(w.view(), level2, w.app()));
    w.test().click(w.window(), gui::ElementId("canvas-search-1"));
    w.redraw();
    EXPECT_FALSE(widget_symbol_search_open(w.view(), level2, w.app())) << "a second press on the button closes it";

    w.test().click(w.window(), gui::ElementId("canvas-search-1"));
    w.redraw();
    // A single click on window 2's button while window 1's card is open has to do two things: hide
    // that card and open window 2's own.
    w.test().click(w.window(), gui::ElementId("canvas-search-2"));
    w.redraw();
    EXPECT_FALSE(widget_symbol_search_open(w.view(), level2, w.app())) << "a press outside the card hides it";
    EXPECT_TRUE(widget_symbol_search_open(w.view(), widget_ref::Canvas { 2 }, w.app()))
        << "and still reaches what it pressed";

    ASSERT_TRUE(w.test().type(w.window(), "zz"));
    w.redraw();
    EXPECT_TRUE(w.drew_text("Searching\u2026"));
    // Covers both waits in one step: 200 ms until the request for "zz" is sent, then the whole
    // limit without an answer.
    w.test().advance_clock(200ms + widget_search_answer_limit);
    w.redraw();
    EXPECT_TRUE(w.drew_text(std::string(widget_search_no_answer_text))) << "a query left unanswered says so";
    EXPECT_FALSE(w.drew_text("Searching\u2026"));

    w.harness->read().views.main_view->dismiss_widget_searches(w.app());
    w.redraw();
    EXPECT_FALSE(widget_symbol_search_open(w.view(), widget_ref::Canvas { 2 }, w.app()))
        << "leaving the main window closes the searches";
}

TEST(WidgetSearch, InALockedWidgetTheFirstUnlockKeyLeavesItsSearchFieldAndTheSecondUnlocks)
{
    Workspace w;
    w.sign_in();
    WidgetRef const news = widget_ref::Primary { PanelKind::News };
    // The widget is locked before its search opens, so Escape has two possible effects here:
    // leaving the field or unlocking the widget.
    w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
        show_dock_tab(v, PanelKind::News, cx);
        lock_widget(v, news, true, window, cx);
    });
    w.redraw();
    w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
        toggle_widget_symbol_search(v, news, window, cx);
    });
    w.redraw();
    ASSERT_TRUE(widget_symbol_search_open(w.view(), news, w.app()));
    ASSERT_TRUE(app::focus_in_text_entry_context(w.window())) << "the search field has the keyboard";

    w.test().press(w.window(), "escape");
    w.redraw();
    EXPECT_EQ(w.view().locked, std::optional<WidgetRef>(news)) << "the first press only leaves the field";
    EXPECT_FALSE(app::focus_in_text_entry_context(w.window()));
    w.test().press(w.window(), "escape");
    w.redraw();
    EXPECT_FALSE(w.view().locked) << "the second unlocks";
    // With the field left and the lock gone, the main view's own focus handle holds the keyboard.
    EXPECT_EQ(w.window().focused(), w.view().focus_handle.id());
}

TEST(SymbolSearchView, TheTitleBarsSearchSendsOnePerPauseListsItsAnswerAndReportsTheChoice)
{
    Workspace w;
    w.sign_in();
    auto const holder = new_symbol_search_view(w.view().net, w.window(), w.app());
    std::vector<std::string> chosen;
    // The callback writes to chosen by reference; chosen is declared earlier and so outlives this
    // subscription. The subscription is kept in a named local so that it lasts until the click at
    // the end.
    auto const heard = holder->subscribe_chosen(w.app(), [&](gui::App&, std::string const& s) { chosen.push_back(s); });
    auto const& search = holder->search();
    EXPECT_EQ(search.read(w.app()).input.read(w.app()).placeholder, "Search symbol\u2026  Ctrl+L");
    w.harness->take_commands();
    // The same steps as Bench::type, repeated because this search belongs to the holder and not to
    // a Bench.
    auto type = [&](std::string text) {
        search.read(w.app()).input.update(w.app(), [&](kit::InputState& input, gui::Context<kit::InputState>& cx) {
            kit::set_input_text(input, text);
            cx.emit(kit::InputEvent { kit::input_event::Change {} });
        });
        w.test().run_until_parked();
    };
    type("a");
    w.test().advance_clock(50ms);
    type("ap");
    w.test().advance_clock(50ms);
    type("app");
    w.test().advance_clock(200ms);
    std::vector<std::string> sent;
    for (auto const& command : w.harness->take_commands())
        if (auto const* query = std::get_if<net::command::SearchSymbols>(&command))
            sent.push_back(query->query);
    EXPECT_EQ(sent, std::vector<std::string> { "app" });
    // Answers go in through the holder here, which has to pass the query on for the search to tell
    // a late answer from the awaited one.
    holder->set_search_results(w.app(), "ap", answer({ "AP" }));
    EXPECT_TRUE(search.read(w.app()).results.empty()) << "the answer for ap is dropped";
    holder->set_search_results(w.app(), "app", answer({ "AAPL", "APP" }));

    // Drawn as the title bar draws it, in a window of its own here.
    auto& bar = w.test().open_window({ 600, 500 }, gui::AnyView(search));
    w.test().run_until_parked();
    // An assertion and not an expectation, because the width check below dereferences the bounds
    // of this same element.
    ASSERT_TRUE(w.test().element(bar, gui::ElementId("symbol-search-menu")));
    EXPECT_TRUE(w.test().element(bar, gui::ElementId("symbol-search-item-1")));
    EXPECT_GE(w.test().bounds(bar, gui::ElementId("symbol-search-menu"))->size.width, 360);
    // Row 0 is AAPL, the first symbol of the answer to "app". The click has to travel from the
    // drawn row through the search to the holder's subscriber, which receives just the symbol.
    w.test().click(bar, gui::ElementId("symbol-search-item-0"));
    w.test().run_until_parked();
    EXPECT_EQ(chosen, std::vector<std::string> { "AAPL" });
    EXPECT_FALSE(search.read(w.app()).open);
}

} // namespace
} // namespace kovex::features
