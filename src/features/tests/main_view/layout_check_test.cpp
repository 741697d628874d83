// The layout check over the windows a trader sees: the signed-in main window with the default
// dock and its widgets holding data, the order entry whose send mode does not fit its rows, each
// popover and menu of the title bar, and the ticket window in each order class, at the common
// screen sizes in both themes. Every case saves a picture of the window under
// test-artefacts/layout-check/.
#include "kit_harness.h"
#include "ladder_room.h"
#include "layout_check.h"
#include "layout_check_window.h"
#include "trading_day.h"
#include "workspace_harness.h"

#include <kovex/features/active_trader/active_trader_view.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/watchlist/watchlist_layout.h>
#include <kovex/features/watchlist/watchlist_render.h>
#include <kovex/features/watchlist/watchlist_view.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/snapshot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kovex::features {
namespace {

using testing::dock_screens;
using testing::essentials_fits;
using testing::expect_no_faults;
using testing::MainWindow;
using testing::Screen;
using testing::screen_name;
using testing::screens;
using testing::theme_name;
using testing::themes;
using testing::Workspace;

// The check itself, on a window drawn for it: a text cut at its clip, a text cut after an
// ellipsis, two texts over one another, and one drawn over another on an opaque card.
TEST(LayoutCheckFaults, NameCutTextsAndOverlapsAndLeaveTextsUnderAnOpaqueCardAlone)
{
    struct Case {
        char const* what;
        std::function<gui::AnyElement()> build;
        std::size_t faults;
    };
    auto const label
        = [](char const* text) { return gui::div().font_family("Inter").text_size(gui::px(14)).child(text); };
    std::array<Case, 4> const cases { {
        { "cut at its clip",
            [&] {
                return gui::AnyElement(
                    gui::div().w(gui::px(30)).overflow_hidden().child(label("Quantity and price").whitespace_nowrap()));
            },
            1 },
        { "cut after an ellipsis",
            [&] {
                return gui::AnyElement(gui::div()
                                           .w(gui::px(60))
                                           .overflow_hidden()
                                           .child(label("Quantity and price").whitespace_nowrap().text_ellipsis()));
            },
            0 },
        { "drawn over one another",
            [&] {
                return gui::AnyElement(gui::div()
                                           .relative()
                                           .size_full()
                                           .child(label("Symbol").absolute().top(gui::px(0)).left(gui::px(0)))
                                           .child(label("Status").absolute().top(gui::px(2)).left(gui::px(8))));
            },
            1 },
        { "under an opaque card",
            [&] {
                return gui::AnyElement(gui::div()
                                           .relative()
                                           .size_full()
                                           .child(label("Symbol").absolute().top(gui::px(0)).left(gui::px(0)))
                                           .child(gui::div()
                                                      .absolute()
                                                      .top(gui::px(0))
                                                      .left(gui::px(0))
                                                      .size(gui::px(100))
                                                      .bg(gui::black())
                                                      .child(label("Status"))));
            },
            0 },
    } };
    for (auto const& [what, build, count] : cases) {
        gui::TestApp t;
        kit::testing::load_fonts_and_icons(t);
        auto& window = t.draw({ 200, 100 }, build);
        testing::GlyphReader const reader(t.app());
        auto const faults = testing::text_faults(window, testing::drawn_texts(window, t.app(), reader));
        EXPECT_EQ(faults.size(), count) << what << (faults.empty() ? "" : ": " + faults.front());
    }
}

class MainWindowLayoutCheck : public ::testing::TestWithParam<std::tuple<Screen, kit::ThemePreset>> { };

TEST_P(MainWindowLayoutCheck, EveryTextOfTheDefaultDockFitsItsPlaceAndNoneOverlapsAnother)
{
    auto const [screen, theme] = GetParam();
    MainWindow main(screen, theme);
    ASSERT_TRUE(main.w.shows("dock-root"));
    expect_no_faults("main-" + screen_name(screen) + "-" + theme_name(theme), main.w.window(), main.faults());
}

INSTANTIATE_TEST_SUITE_P(Screens, MainWindowLayoutCheck,
    ::testing::Combine(::testing::ValuesIn(screens), ::testing::ValuesIn(themes)), [](auto const& info) {
        auto const screen = std::get<0>(info.param);
        return std::to_string(screen.width) + "x" + std::to_string(screen.height) + "at"
            + std::to_string(static_cast<int>(screen.scale)) + theme_name(std::get<1>(info.param));
    });

// The ladder in the default dock, its symbol held (SPY) or not (QQQ): every control of the
// toolbar and of the quantity and duration rows is shown whole without scrolling, the quote
// buttons and the position header are each drawn whole where the case has room for them and not
// at all where it has not, and the ladder's rows give way to them first, down to none.
struct LadderFit {
    Screen screen;
    char const* symbol;
    bool held;
    bool quotes;
    bool position;
};
constexpr std::array<LadderFit, 6> ladder_fits { {
    { dock_screens[0], "SPY", true, true, false },
    { dock_screens[0], "QQQ", false, true, false },
    { dock_screens[1], "SPY", true, true, true },
    { dock_screens[1], "QQQ", false, true, true },
    { dock_screens[2], "SPY", true, true, true },
    { dock_screens[2], "QQQ", false, true, true },
} };
constexpr std::array<char const*, 4> ladder_controls { "at-collapse", "at-buy-mkt", "at-sell-mkt", "at-cancel-all" };
constexpr std::array<char const*, 2> position_controls { "at-flatten", "at-reverse" };
constexpr std::array<char const*, 5> ladder_part_ids { "at-buy-ask", "at-buy-bid", "at-sell-ask", "at-sell-bid",
    "at-position" };

class LadderLayoutCheck : public ::testing::TestWithParam<LadderFit> { };

TEST_P(LadderLayoutCheck, EveryControlIsShownWithoutScrollingAndEachPartShowsWholeOrGivesWayWhole)
{
    auto const fit = GetParam();
    MainWindow main(fit.screen, kit::ThemePreset::Dark);
    set_widget_symbol(main.w.view(), widget_ref::Primary { core::PanelKind::ActiveTrader }, fit.symbol, main.w.app());
    main.w.redraw();
    auto const* trader = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(
        &main.w.view().primaries.at(core::PanelKind::ActiveTrader));
    ASSERT_TRUE(trader) << "the ladder is drawn";
    auto const widget = main.w.bounds("active-trader");
    auto const toolbar = main.w.bounds("at-toolbar");
    auto const box = main.w.bounds("at-controls");
    auto const header = main.w.bounds("ladder-header");
    auto const rows = main.w.bounds("ladder-rows");
    ASSERT_TRUE(widget && toolbar && box && header && rows) << "the ladder's rows are drawn";
    auto const inside = [](gui::Bounds inner, gui::Bounds outer) {
        auto const out = testing::overhang(inner, outer);
        return out.x <= testing::layout_slack && out.y <= testing::layout_slack;
    };
    std::vector<gui::ElementId> named(ladder_controls.begin(), ladder_controls.end());
    if (fit.held)
        named.insert(named.end(), position_controls.begin(), position_controls.end());
    auto const in_toolbar = named.size();
    named.emplace_back("at-auto-send");
    named.emplace_back("text-input", trader->read(main.w.app()).qty_input.id());
    for (auto const& preset : active_trader::qty_presets)
        named.emplace_back("at-qty", static_cast<std::uint64_t>(preset.value));
    for (std::uint64_t duration = 0; duration < 3; ++duration)
        named.emplace_back("at-tif", duration);
    auto faults = main.faults();
    for (std::size_t i = 0; i < named.size(); ++i) {
        auto const control = main.w.bounds(named[i]);
        auto const area = gui::intersect(i < in_toolbar ? *toolbar : *box, *widget);
        if (!control || !inside(*control, area))
            faults.push_back("control " + named[i].to_string() + " is not shown whole in the controls, unscrolled");
    }
    if (main.w.shows("at-flatten") != fit.held)
        faults.push_back("Flatten is drawn exactly while the symbol is held");
    for (auto const* id : ladder_part_ids) {
        auto const part = main.w.bounds(id);
        bool const room = std::string_view(id) == "at-position" ? fit.position : fit.quotes;
        if (room
            && (!part || !inside(*part, gui::intersect(*box, *widget))
                || part->bottom() > header->top() + testing::layout_slack))
            faults.push_back(std::string(id) + " is not drawn whole between the controls and the ladder");
        if (!room && part)
            faults.push_back(std::string(id) + " is drawn where it has no room");
    }
    auto const name = std::string("ladder-") + fit.symbol + "-" + screen_name(fit.screen);
    expect_no_faults(name, main.w.window(), faults);
    // Last, as it may leave the Trader at its tallest, which the second picture shows.
    expect_no_faults(name + "-tallest", main.w.window(), testing::ladder_room_faults(main));
}

INSTANTIATE_TEST_SUITE_P(Screens, LadderLayoutCheck, ::testing::ValuesIn(ladder_fits), [](auto const& info) {
    return std::string(info.param.symbol) + std::to_string(info.param.screen.width) + "x"
        + std::to_string(info.param.screen.height);
});

// The ladder with working orders on both sides, in the default dock on a laptop's screen and a
// desktop's, the Trader dragged as tall as it goes: a row with a chip keeps its bid, price and
// ask cells where the rows without one have theirs, and each chip stands on one line within its
// orders column.
class LadderOrdersLayoutCheck : public ::testing::TestWithParam<Screen> { };

TEST_P(LadderOrdersLayoutCheck, ARowWithAWorkingOrderKeepsEveryCellInItsColumn)
{
    auto const screen = GetParam();
    MainWindow main(screen, kit::ThemePreset::Dark);
    set_widget_symbol(main.w.view(), widget_ref::Primary { core::PanelKind::ActiveTrader }, "SPY", main.w.app());
    testing::deliver_working_ladder_orders(*main.w.harness);
    // The Trader as tall as the dock lets it, recentred on the last trade: on a laptop's screen its
    // controls take the whole of its default height, and the rows with the chips show only below
    // them.
    testing::drag_below_trader(main, 1000);
    main.w.test().click(main.w.window(), gui::ElementId("at-follow"));
    main.w.redraw();
    std::vector<std::string> faults = main.faults();
    auto const cell = [&](char const* name, std::int64_t cents) {
        return main.w.bounds(gui::ElementId(name, static_cast<std::uint64_t>(cents)));
    };
    // The rows without orders, a few cents away, give the columns.
    auto const bid = cell("at-bid", 554'11);
    auto const ask = cell("at-ask", 554'11);
    ASSERT_TRUE(bid && ask) << "the rows around the last price are drawn";
    struct Chip {
        std::int64_t cents;
        char const* word;
    };
    for (auto const [cents, word] : { Chip { 554'10, "BUY" }, Chip { 554'14, "SELL" } }) {
        auto const where = std::to_string(cents);
        auto const row_bid = cell("at-bid", cents);
        auto const row_ask = cell("at-ask", cents);
        if (!row_bid || !row_ask) {
            faults.push_back("the row at " + where + " is not drawn");
            continue;
        }
        auto const off = [](gui::Bounds a, gui::Bounds b) {
            return std::abs(a.left() - b.left()) > testing::layout_slack
                || std::abs(a.right() - b.right()) > testing::layout_slack;
        };
        if (off(*row_bid, *bid) || off(*row_ask, *ask))
            faults.push_back(
                "the row at " + where + " with a " + word + " chip moves its size cells out of their columns");
        auto const chip = main.w.bounds(gui::ElementId("at-ord-" + std::string(word) + "-" + where));
        auto const mark = main.w.bounds(gui::ElementId("at-ord-x-" + std::string(word) + "-" + where));
        if (!chip || !mark) {
            faults.push_back("the " + std::string(word) + " chip at " + where + " or its cancel mark is not drawn");
            continue;
        }
        // The buy column ends where the bid sizes begin, the sell column starts where the asks end.
        bool const buy = std::string_view(word) == "BUY";
        for (auto const& part : { *chip, *mark })
            if ((buy && part.right() > bid->left() + testing::layout_slack)
                || (!buy && part.left() < ask->right() - testing::layout_slack))
                faults.push_back("the " + std::string(word) + " chip at " + where + " leaves its orders column");
        if (chip->size.height > 16 + testing::layout_slack)
            faults.push_back("the " + std::string(word) + " chip at " + where + " wraps onto a second line");
    }
    expect_no_faults("ladder-orders-" + screen_name(screen), main.w.window(), faults);
}

INSTANTIATE_TEST_SUITE_P(Screens, LadderOrdersLayoutCheck, ::testing::Values(dock_screens[0], dock_screens[2]),
    [](auto const& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// The account's value with its chart and range tabs, and the tape's times, in the default dock,
// at the default font size and at "Larger" (a quarter larger, at scale 2 too): the summary card
// is shown whole in the height the widget shows (its chart lower or given way), the tape keeps
// its time column, and no quote of the watchlist is cut short (its columns give way whole).
class DockEssentialsLayoutCheck : public ::testing::TestWithParam<testing::EssentialsFit> { };

TEST_P(DockEssentialsLayoutCheck, TheAccountsSummaryAndTheTapesTimesAreShownWhole)
{
    auto const [screen, font_scale] = GetParam();
    MainWindow main(screen, kit::ThemePreset::Dark, font_scale);
    auto const island = main.w.bounds("account-details");
    auto const tabs = main.w.bounds("account-range");
    auto const quotes = main.w.bounds("wl-table-h");
    ASSERT_TRUE(island && tabs && quotes) << "the account's summary and the watchlist's quotes are drawn";
    auto faults = main.faults();
    for (auto const id : { "account-range", "balance-chart" }) {
        auto const part = main.w.bounds(id);
        if (part && testing::overhang(*part, *island).y > testing::layout_slack)
            faults.push_back(std::string(id) + " is cut by the account's widget");
    }
    testing::GlyphReader const reader(main.w.app());
    auto const texts = testing::drawn_texts(main.w.window(), main.w.app(), reader);
    for (auto const& text : texts)
        if (text.ends_in_ellipsis && testing::overhang(text.box, *quotes).x <= 0
            && testing::overhang(text.box, *quotes).y <= 0)
            faults.push_back("the watchlist's \"" + text.text + "\" is cut short");
    // The account's value and the newest print's time.
    std::array<std::string, 3> const wanted { "Account value", "$1,282,491.22", "14:39:05" };
    for (auto& fault : testing::unseen_text_faults(main.w.window(), texts, wanted))
        faults.push_back(std::move(fault));
    expect_no_faults("essentials-" + screen_name(screen) + (font_scale == 1 ? "" : "-larger"), main.w.window(), faults);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DockEssentialsLayoutCheck, ::testing::ValuesIn(essentials_fits), [](auto const& info) {
        auto const screen = info.param.screen;
        return std::to_string(screen.width) + "x" + std::to_string(screen.height) + "at"
            + std::to_string(static_cast<int>(screen.scale)) + (info.param.font_scale == 1 ? "" : "Larger");
    });

// The order entry in the default dock at a laptop's and a desktop's size, rows staged that its
// send mode does not fit: the text that says so is drawn whole (wrapped where the widget is
// narrow, never cut or cut short with an ellipsis), and every other text fits its place.
struct EntryFit {
    char const* name;
    core::Grouping grouping;
    std::size_t rows;
    char const* text;
};
constexpr std::array<EntryFit, 3> entry_fits { {
    { "MultiLeg", core::Grouping::MultiLeg, 1, "1 is staged: Multi-leg takes 2\u20134 option legs" },
    { "FirstTriggersOco", core::Grouping::FirstTriggersOco, 2,
        "2 are staged: 1st triggers OCO takes 3\u20134 orders (a parent and 2\u20133 children)" },
    { "Single", core::Grouping::Single, 3, "3 are staged and Single sends one: choose Blast all or remove rows" },
} };

// Whether the characters read back spell `text`: a glyph the reader does not know ("?", as an en
// dash between figures, which the font draws in a form of its own) stands for any one character.
bool reads_as(std::string const& read, std::string const& text)
{
    std::size_t at = 0;
    for (char const c : read) {
        if (at >= text.size())
            return false;
        auto const length = static_cast<unsigned char>(text[at]) < 0x80 ? 1U
            : static_cast<unsigned char>(text[at]) < 0xE0               ? 2U
            : static_cast<unsigned char>(text[at]) < 0xF0               ? 3U
                                                                        : 4U;
        if (c != '?' && (length != 1 || c != text[at]))
            return false;
        at += c == '?' ? length : 1;
    }
    return at == text.size();
}

// A laptop's screen and a desktop's.
constexpr std::array<Screen, 2> entry_screens { { screens[0], screens[1] } };

class EntryLayoutCheck : public ::testing::TestWithParam<std::tuple<EntryFit, Screen, kit::ThemePreset>> { };

TEST_P(EntryLayoutCheck, TheSendModesTextIsShownWholeAndEveryTextFitsItsPlace)
{
    auto const [fit, screen, theme] = GetParam();
    MainWindow main(screen, theme);
    main.w.update([](MainView& v, gui::Context<MainView>& cx) { show_dock_tab(v, core::PanelKind::OrderEntry, cx); });
    main.w.redraw();
    auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(
        &main.w.view().primaries.at(core::PanelKind::OrderEntry));
    ASSERT_TRUE(entry) << "the order entry is drawn";
    entry->update(main.w.app(), [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
        for (std::size_t i = 0; i < fit.rows; ++i)
            EXPECT_FALSE(order_entry::add_entry_order(v,
                core::EntryRowRequest {
                    .symbol = "AAPL",
                    .quantity = 100,
                    .price = 186.25,
                    .order_type = std::nullopt,
                    .time_in_force = std::nullopt,
                },
                cx));
        order_entry::choose_send_mode(v, fit.grouping, cx);
    });
    main.w.redraw();
    auto const strip = main.w.bounds("oe-fit");
    ASSERT_TRUE(strip) << "the send mode's text is drawn";
    testing::GlyphReader const reader(main.w.app());
    std::string shown;
    for (auto const& text : testing::drawn_texts(main.w.window(), main.w.app(), reader)) {
        if (testing::overhang(text.box, *strip).x > testing::layout_slack
            || testing::overhang(text.box, *strip).y > testing::layout_slack)
            continue;
        EXPECT_FALSE(text.ends_in_ellipsis) << text.text;
        auto line = text.text;
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        shown += (shown.empty() ? "" : " ") + line;
    }
    EXPECT_TRUE(reads_as(shown, fit.text)) << shown;
    // The grid is wider than the island: its horizontal bar reaches the columns it cuts.
    expect_no_faults(std::string("entry-") + fit.name + "-" + screen_name(screen) + "-" + theme_name(theme),
        main.w.window(), main.faults(gui::ElementId("oe-grid")));
}

INSTANTIATE_TEST_SUITE_P(SendModes, EntryLayoutCheck,
    ::testing::Combine(
        ::testing::ValuesIn(entry_fits), ::testing::ValuesIn(entry_screens), ::testing::ValuesIn(themes)),
    [](auto const& info) {
        auto const screen = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) + std::to_string(screen.width) + "x"
            + std::to_string(screen.height) + theme_name(std::get<2>(info.param));
    });

// The order entry's dock tab shown, with one row of 100 of the symbol staged at the price.
gui::Entity<order_entry::OrderEntryView> const* show_entry_with_row(MainWindow& main, char const* symbol, double price)
{
    main.w.update([](MainView& v, gui::Context<MainView>& cx) { show_dock_tab(v, core::PanelKind::OrderEntry, cx); });
    main.w.redraw();
    auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(
        &main.w.view().primaries.at(core::PanelKind::OrderEntry));
    if (entry)
        entry->update(main.w.app(), [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            EXPECT_FALSE(order_entry::add_entry_order(v,
                core::EntryRowRequest {
                    .symbol = symbol, .quantity = 100, .price = price, .order_type = {}, .time_in_force = {} },
                cx));
        });
    return entry;
}

// The ladder and the order entry in the default dock with a quantity that reads as no quantity:
// why stands whole under the ladder's field and among the entry's row problems, and every other
// text still fits its place.
class RefusedQuantityLayoutCheck : public ::testing::TestWithParam<Screen> { };

TEST_P(RefusedQuantityLayoutCheck, WhyTheQuantityIsRefusedIsShownWhereItWasTyped)
{
    auto const screen = GetParam();
    MainWindow main(screen, kit::ThemePreset::Dark);
    auto const* ladder = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(
        &main.w.view().primaries.at(core::PanelKind::ActiveTrader));
    ASSERT_TRUE(ladder) << "the ladder is drawn";
    auto const set_ladder_quantity = [&](char const* text) {
        ladder->read(main.w.app()).qty_input.update(main.w.app(), [&](kit::InputState& input, auto& icx) {
            kit::set_input_text_if_changed(input, text, icx);
        });
        main.w.redraw();
    };
    set_ladder_quantity("1000000");
    EXPECT_TRUE(main.w.shows("at-qty-problem"));
    expect_no_faults("ladder-refused-qty-" + screen_name(screen), main.w.window(), main.faults());
    set_ladder_quantity("100");

    auto const* entry = show_entry_with_row(main, "AAPL", 186.25);
    ASSERT_TRUE(entry) << "the order entry is drawn";
    entry->update(main.w.app(), [](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
        v.rows.front().quantity = "1000000";
        v.show_problems = true;
        cx.notify();
    });
    main.w.redraw();
    EXPECT_TRUE(main.w.shows("oe-notes"));
    expect_no_faults(
        "entry-refused-qty-" + screen_name(screen), main.w.window(), main.faults(gui::ElementId("oe-grid")));
}

INSTANTIATE_TEST_SUITE_P(Screens, RefusedQuantityLayoutCheck, ::testing::ValuesIn(dock_screens),
    [](auto const& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// A symbol cell once pressed, in the order entry and in the watchlist: its editor shows the whole
// symbol, from its first letter, inside the cell.
class EditedSymbolLayoutCheck : public ::testing::TestWithParam<Screen> { };

// The drawn text of `symbol` inside `cell`, or a failure when none is drawn or its clip cuts it.
::testing::AssertionResult shown_whole(MainWindow& main, std::string const& symbol, gui::ElementId const& cell)
{
    auto const bounds = main.w.bounds(cell);
    if (!bounds)
        return ::testing::AssertionFailure() << "the cell is not drawn";
    testing::GlyphReader const reader(main.w.app());
    auto const texts = testing::drawn_texts(main.w.window(), main.w.app(), reader);
    auto const drawn = std::ranges::find_if(texts,
        [&](testing::DrawnText const& text) { return text.text == symbol && bounds->contains(text.box.center()); });
    if (drawn == texts.end())
        return ::testing::AssertionFailure() << "the cell's editor does not show " << symbol;
    auto const over = testing::overhang(drawn->box, drawn->clip.value_or(*bounds));
    if (over.x > testing::layout_slack)
        return ::testing::AssertionFailure() << symbol << " is cut by " << over.x << " px of the editor's clip";
    return ::testing::AssertionSuccess();
}

TEST_P(EditedSymbolLayoutCheck, TheSymbolBeingEditedIsShownWholeInItsCell)
{
    auto const screen = GetParam();
    MainWindow main(screen, kit::ThemePreset::Dark);
    auto const* list
        = std::get_if<gui::Entity<watchlist::WatchlistView>>(&main.w.view().primaries.at(core::PanelKind::Watchlist));
    ASSERT_TRUE(list) << "the watchlist is drawn";
    list->update(main.w.app(), [&](watchlist::WatchlistView& v, gui::Context<watchlist::WatchlistView>& cx) {
        watchlist::watchlist_symbol_click(v, "KVXA", main.w.window(), cx);
    });
    main.w.redraw();
    main.w.redraw();
    EXPECT_TRUE(shown_whole(main, "KVXA", gui::ElementId("wl-symbol-field"))) << "in the watchlist";
    expect_no_faults("watchlist-edited-symbol-" + screen_name(screen), main.w.window(), main.faults());

    auto const* entry = show_entry_with_row(main, "KVXA", 42.5);
    ASSERT_TRUE(entry) << "the order entry is drawn";
    entry->update(main.w.app(), [](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
        v.pending_focus = order_entry::CellKey { v.rows.front().id, core::EntryCell::Symbol };
        cx.notify();
    });
    main.w.redraw();
    main.w.redraw();
    auto const id = entry->read(main.w.app()).rows.front().id;
    ASSERT_EQ(entry->read(main.w.app()).focused_cell, (order_entry::CellKey { id, core::EntryCell::Symbol }))
        << "the symbol cell's editor has the focus";
    EXPECT_TRUE(shown_whole(main, "KVXA", gui::ElementId("oe-symbol", id))) << "in the order entry";
    expect_no_faults(
        "entry-edited-symbol-" + screen_name(screen), main.w.window(), main.faults(gui::ElementId("oe-grid")));
}

INSTANTIATE_TEST_SUITE_P(Screens, EditedSymbolLayoutCheck, ::testing::ValuesIn(dock_screens),
    [](auto const& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// The title bar's popovers and menus, each opened by its button.
constexpr std::array<char const*, 3> title_bar_buttons { "app-menu-toggle", "dock-presets-toggle",
    "prim-select-trigger" };

class TitleBarLayoutCheck : public ::testing::TestWithParam<std::tuple<char const*, kit::ThemePreset>> { };

TEST_P(TitleBarLayoutCheck, TheOpenedPopoverFitsTheWindowAndItsTextsFitTheirPlaces)
{
    auto const [button, theme] = GetParam();
    MainWindow main(screens[0], theme);
    auto const toggle = main.w.bounds(button);
    ASSERT_TRUE(toggle) << button << " is not drawn";
    main.w.test().click(main.w.window(), toggle->center());
    main.w.redraw();
    expect_no_faults("title-" + std::string(button) + "-" + theme_name(theme), main.w.window(), main.faults());
}

INSTANTIATE_TEST_SUITE_P(Popovers, TitleBarLayoutCheck,
    ::testing::Combine(::testing::ValuesIn(title_bar_buttons), ::testing::ValuesIn(themes)), [](auto const& info) {
        std::string name = std::get<0>(info.param);
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name + theme_name(std::get<1>(info.param));
    });

} // namespace
} // namespace kovex::features
