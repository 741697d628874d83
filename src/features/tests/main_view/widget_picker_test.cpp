// The widget picker over the canvas of the signed-in window's real main view, drawn by a stand-in
// canvas with the rail's search button: its rows, its keys, its closing and the 700 ms rule on
// the App's driven clock, and what it asks of the canvas when a kind is chosen.
#include "workspace_harness.h"

#include <kovex/features/main_view/chart_sync_limit.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/widget_picker.h>
#include <kovex/features/main_view/widget_picker_catalogue.h>
#include <kovex/features/main_view/widget_picker_panel.h>
#include <kovex/features/tv/tv_display_name.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using core::PanelKind;
using kit::ThemePalette;
using testing::Workspace;

// What the picker asked of the canvas.
struct CanvasCalls {
    // The default view is 1000 x 600, which the expected positions are worked out from.
    std::optional<core::CanvasArea> viewport { core::CanvasArea { 1000, 600 } };
    std::vector<WidgetPlacement> placed;
    // Kept in call order. An entry without a kind is a request to drop a pending placement, so it
    // differs from no call at all.
    std::vector<std::optional<PanelKind>> armed;
};

// The callbacks share ownership of the record, so they stay valid for as long as a picker or
// button keeps them. Tests empty the record by assigning to *calls: a new pointer would leave the
// button writing to the old record.
WidgetPickerActions recording_actions(std::shared_ptr<CanvasCalls> const& calls)
{
    return WidgetPickerActions {
        [calls](MainView const&) { return calls->viewport; },
        [calls](MainView&, WidgetPlacement const& placement, gui::Window&, gui::Context<MainView>&) {
            calls->placed.push_back(placement);
        },
        [calls](MainView&, std::optional<PanelKind> kind, gui::Window&, gui::Context<MainView>&) {
            calls->armed.push_back(kind);
        },
    };
}

// The main view's own tree, whose canvas draws the picker, with a stand-in for the rail's search
// button, away from the rail, which toggles the picker with the recording actions.
struct PickerCanvas {
    gui::Entity<MainView> main;
    WidgetPickerActions actions;

    gui::AnyElement render(gui::Window& window, gui::Context<PickerCanvas>& cx)
    {
        // The main view is drawn inside its own update, because its render needs a MainView
        // context and not the one of this wrapper.
        return main.update(cx.app(), [&](MainView& view, gui::Context<MainView>& mcx) {
            // The button comes first, as the rail does, so that the picker drawn last above
            // the canvas leaves its place in the paint order when it closes.
            auto surface = gui::div();
            // The relative position makes this surface the frame that the button's left and bottom
            // offsets are measured from.
            surface.id("picker-canvas").relative().size_full();
            surface.child(gui::div()
                              .id("stand-in-search")
                              .absolute()
                              .left(gui::px(300))
                              .bottom(gui::px(8))
                              .size(gui::px(36))
                              .on_click([self = mcx.weak_entity(), actions = actions](
                                            gui::ClickEvent const&, gui::Window& w, gui::App& a) {
                                  // The handler holds the main view weakly, so a drawn button does
                                  // not keep the view alive.
                                  self.update(a, [&](MainView& v, gui::Context<MainView>& vcx) {
                                      toggle_widget_picker(v, actions, w, vcx);
                                  });
                              }));
            surface.child(view.render(window, mcx));
            return gui::AnyElement(std::move(surface));
        });
    }
};

class WidgetPickerTest : public ::testing::Test {
protected:
    WidgetPickerTest()
    {
        // The picker's search field is a text input, so its key bindings must be in place before a
        // test presses keys.
        kit::bind_text_input_keys(w.app());
        w.sign_in();
        // The picker opens in canvas mode only, and a canvas without windows lets placement start
        // from an empty tab.
        w.update([](MainView& view, gui::Context<MainView>&) {
            view.mode = core::WorkspaceMode::Canvas;
            view.canvas.windows.clear();
            view.focus_dirty = false;
        });
        auto canvas = w.app().new_entity<PickerCanvas>([&](gui::Context<PickerCanvas>&) {
            return PickerCanvas { w.entity(), recording_actions(calls) };
        });
        // Replaces the root that sign-in set up. The wrapping window_root is what
        // not_synced_notices later finds through root_of to read the notifications.
        w.window().set_root_view(gui::AnyView(kit::window_root(gui::AnyView(canvas), w.window(), w.app())));
        w.redraw();
        // The canvas's entering motion runs out.
        w.test().advance_clock(200ms);
    }

    // Toggles as the rail's button does; an opened picker is left to finish its enter motion.
    void toggle(bool settle = true)
    {
        // Calls the toggle directly and not through the button, so no mouse press comes before it
        // and the 700 ms rule stays out of tests that are not about it.
        w.in_window([this](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
            toggle_widget_picker(view, recording_actions(calls), window, cx);
        });
        w.redraw();
        // Only an opened picker has an enter motion to wait for. Passing false keeps the picker at
        // the first frame of that motion.
        if (settle && open())
            w.test().advance_clock(200ms);
    }
    // The frame drawn after the keys is what the row helpers read, so without it they would
    // describe the state before the press.
    void press(std::string_view keys)
    {
        w.test().press(w.window(), keys);
        w.redraw();
    }
    void type(std::string_view text)
    {
        w.test().type(w.window(), text);
        w.redraw();
    }
    bool open() { return w.view().widget_picker.has_value(); }
    // Reads through the optional, so it may be called only while the picker is open.
    std::size_t highlight() { return w.view().widget_picker->highlight; }
    // Probes the row ids from 0 up to the first one missing, so the count relies on rows being
    // numbered without gaps.
    std::size_t drawn_rows()
    {
        std::size_t rows = 0;
        while (w.shows(gui::ElementId("widget-picker-row", rows)))
            ++rows;
        return rows;
    }
    // Gives nothing both for a row that is not drawn and for one without a background. A
    // background that is not a plain colour makes std::get throw, which fails the test.
    std::optional<gui::Hsla> row_background(std::size_t row)
    {
        auto const* element = w.test().element(w.window(), gui::ElementId("widget-picker-row", row));
        if (!element || !element->style.background)
            return std::nullopt;
        return std::get<gui::Hsla>(*element->style.background);
    }
    // The colour of the icon drawn inside the row.
    std::optional<gui::Hsla> row_icon(std::size_t row)
    {
        // Scene primitives do not name their element, so the icon is found by position: the first
        // sprite whose centre lies within the row.
        auto const bounds = w.bounds(gui::ElementId("widget-picker-row", row));
        for (auto const& primitive : w.window().scene().primitives)
            if (auto const* sprite = std::get_if<gui::MonochromeSprite>(&primitive.kind))
                if (bounds && bounds->contains(sprite->bounds.center()))
                    return sprite->color;
        return std::nullopt;
    }
    // Whether a glyph run inside the row spells the text.
    bool row_shows(std::size_t row, std::string const& text)
    {
        // Shapes the text again in Inter at each run's own size and compares the glyphs. The match
        // is of a whole run, so "Order" does not match a run that spells "Order History". Only the
        // first glyph has to lie inside the row.
        auto const bounds = w.bounds(gui::ElementId("widget-picker-row", row));
        gui::Font inter;
        inter.family = "Inter";
        for (auto const& primitive : w.window().scene().primitives)
            if (auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind))
                if (bounds && !run->positions.empty() && bounds->contains(run->positions.front())
                    && testing::glyphs_of(w.app(), text, run->font_size, inter) == run->glyphs)
                    return true;
        return false;
    }
    // The chart-sync warnings the shell has shown so far.
    std::size_t not_synced_notices()
    {
        // Counts only notices with the wording for one chart. Notices can stay in the list, so
        // callers compare the count before and after an action.
        auto const root = kit::root_of(w.window(), w.app());
        auto const& shown = root->read(w.app()).notification_list.read(w.app()).notifications;
        return static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(),
            [this](auto const& notice) { return notice.read(w.app()).message == chart_sync_warning_text(1); }));
    }
    gui::Hsla role(std::uint32_t ThemePalette::*color) { return kit::theme_color(color, w.app()); }

    // Members are ready before the constructor's body runs, so the body can already hand the
    // record declared after this one to the canvas.
    Workspace w;
    std::shared_ptr<CanvasCalls> calls { std::make_shared<CanvasCalls>() };
};

TEST_F(WidgetPickerTest, AnEmptyQueryDrawsTheTwelveKindsEndingNewsThenTvWithTheFirstRowHighlighted)
{
    // Opened without settling, so that the first frame of the motion can be measured: the top is
    // at 52 and reaches 56 once 200 ms have passed.
    toggle(false);
    ASSERT_TRUE(open());
    EXPECT_EQ(w.bounds("widget-picker")->top(), 52) << "it starts 4 px above its place";
    w.test().advance_clock(200ms);
    EXPECT_EQ(w.bounds("widget-picker")->top(), 56);
    EXPECT_TRUE(w.drew_text("Search widgets\u2026"));
    // The loops below address rows 0 to 11, so a wrong count ends the test here.
    ASSERT_EQ(drawn_rows(), 12u);
    for (std::size_t row = 0; row < 12; ++row)
        EXPECT_TRUE(row_shows(row, std::string(panel_title(widget_catalogue_order[row])))) << "row " << row;
    EXPECT_TRUE(row_shows(10, "News"));
    EXPECT_TRUE(row_shows(11, std::string(tv::tv_display_name())));

    EXPECT_EQ(row_background(0), role(&ThemePalette::hover_bg));
    EXPECT_EQ(row_icon(0), role(&ThemePalette::text));
    EXPECT_TRUE(row_shows(0, "\u21b5"));
    // The other rows are checked too, since a highlight drawn on two rows would pass the checks of
    // row 0.
    for (std::size_t row = 1; row < 12; ++row) {
        EXPECT_EQ(row_background(row), std::nullopt) << "row " << row;
        EXPECT_EQ(row_icon(row), role(&ThemePalette::text_muted)) << "row " << row;
        EXPECT_FALSE(row_shows(row, "\u21b5")) << "row " << row;
    }
    for (auto const* hint : { "Place", "Place with mouse", "Close", "Esc", "\u21e7\u21b5" })
        EXPECT_TRUE(w.drew_text(hint)) << hint;
    EXPECT_EQ(w.bounds("widget-picker")->size.width, 340);
}

TEST_F(WidgetPickerTest, UpAndDownMoveTheHighlightAndWrapAtBothEnds)
{
    struct Case {
        std::string_view query;
        std::string_view keys;
        std::size_t expected;
    };
    // Wrapping depends on the rows offered: with all twelve, up from 0 goes to 11, while "order"
    // leaves two, so two presses of down go 0, 1, 0.
    for (auto const& [query, keys, expected] : std::array<Case, 6> { {
             { "", "up", 11 },
             { "", "down", 1 },
             { "", "down up", 0 },
             { "", "up down", 0 },
             { "order", "up", 1 },
             { "order", "down down", 0 },
         } }) {
        toggle();
        if (!query.empty())
            type(query);
        press(keys);
        ASSERT_TRUE(open()) << keys;
        EXPECT_EQ(highlight(), expected) << query << " / " << keys;
        EXPECT_EQ(row_background(expected), role(&ThemePalette::hover_bg)) << query << " / " << keys;
        // Closes the picker so that the next case opens a new one with its highlight at 0. Left
        // open, the next toggle would close it.
        toggle();
        ASSERT_FALSE(open());
    }
}

TEST_F(WidgetPickerTest, TypingFiltersTheRowsAndResetsTheHighlight)
{
    toggle();
    // Moves the highlight to row 3 first, since a highlight still at 0 would not show that typing
    // resets it.
    press("down down down");
    type("order");
    EXPECT_EQ(highlight(), 0u);
    EXPECT_EQ(drawn_rows(), 2u);
    EXPECT_TRUE(row_shows(0, "Order History"));
    EXPECT_TRUE(row_shows(1, "Order Entry"));

    // The field still holds the earlier text, so this narrows that query further until no kind
    // matches.
    type("zzz");
    EXPECT_EQ(drawn_rows(), 0u);
    EXPECT_TRUE(w.shows("widget-picker-empty"));
    EXPECT_TRUE(w.drew_text("No widgets found."));
    // With no rows there is nothing to wrap around, so the highlight must stay at 0 and enter must
    // neither place nor close.
    press("down");
    press("enter");
    EXPECT_TRUE(open()) << "nothing to place: the picker stays";
    EXPECT_EQ(highlight(), 0u);
    EXPECT_TRUE(calls->placed.empty());
}

TEST_F(WidgetPickerTest, AHighlightBeyondTheOfferedRowsStandsForTheLastRow)
{
    toggle();
    type("order");
    w.update([](MainView& view, gui::Context<MainView>& cx) {
        // Sets an index that keys cannot reach with two rows offered. Drawing and enter must both
        // read 5 as the last row, index 1, or the user would place another kind than the one
        // highlighted.
        view.widget_picker->highlight = 5;
        cx.notify();
    });
    w.redraw();
    EXPECT_EQ(row_background(0), std::nullopt);
    EXPECT_EQ(row_background(1), role(&ThemePalette::hover_bg));
    EXPECT_TRUE(row_shows(1, "\u21b5"));
    press("enter");
    ASSERT_EQ(calls->placed.size(), 1u);
    EXPECT_EQ(calls->placed[0].kind, PanelKind::OrderEntry);
}

TEST_F(WidgetPickerTest, TheSearchButtonDoesNotReopenThePickerWithin700MsOfThePressThatClosedIt)
{
    // Held is the time between pressing and releasing the button. The press closes the picker and
    // the release completes a click that would toggle it open again.
    struct Case {
        gui::Duration held;
        bool reopened;
    };
    // The bound is exact: at 699 ms the release is still ignored, and at 700 ms it opens the
    // picker.
    for (auto const& [held, reopened] : std::array<Case, 3> { {
             { 0ms, false },
             { 699ms, false },
             { 700ms, true },
         } }) {
        toggle();
        ASSERT_TRUE(open());
        // The position is read once, so that press and release land on the same point even though
        // the picker closes in between.
        auto const button = w.centre("stand-in-search");
        w.test().mouse_down(w.window(), button);
        EXPECT_FALSE(open()) << "the press outside closes it";
        w.test().advance_clock(held);
        w.test().mouse_up(w.window(), button);
        w.redraw();
        EXPECT_EQ(open(), reopened) << held.count();
        if (!reopened) {
            // The clock has not moved since the ignored release, so the block must end with that
            // one click and not only with time.
            w.test().click(w.window(), gui::ElementId("stand-in-search"));
            w.redraw();
            EXPECT_TRUE(open()) << "a second click opens it";
        }
        // The picker is open here in each case. Closing it by the toggle does not start the 700
        // ms, since the next pass opens it again at once.
        toggle();
        ASSERT_FALSE(open());
    }
}

TEST_F(WidgetPickerTest, EscapeOrTheToggleClosesThePickerAndTheNextOneStartsAfresh)
{
    for (auto const close : { "escape", "toggle" }) {
        toggle();
        type("chart");
        press("down");
        if (std::string_view(close) == "escape")
            press("escape");
        else
            toggle();
        EXPECT_FALSE(open()) << close;
        EXPECT_FALSE(w.shows("widget-picker")) << close;
        // Focus must go back to the main view, as the search field that held it is gone.
        EXPECT_EQ(w.window().focused(), w.view().focus_handle.id()) << "the keyboard focus returns: " << close;
        // The stored bounds must go with the picker, or a later lookup would still find a menu
        // where none is drawn.
        EXPECT_EQ(kit::menu_bounds_of(widget_picker_bounds_key(w.entity().id()), w.window().id()), std::nullopt)
            << close;

        toggle();
        // The first picker had "chart" typed into it, so an empty field shows that the query was
        // not kept.
        EXPECT_EQ(*kit::input_text(w.view().widget_picker->input.read(w.app())), "") << close;
        EXPECT_EQ(highlight(), 0u) << close;
        EXPECT_EQ(drawn_rows(), 12u) << close;
        toggle();
    }
}

TEST_F(WidgetPickerTest, ThePickerOpensOnlyInCanvasModeWhileTheWebViewsShow)
{
    struct Case {
        core::WorkspaceMode mode;
        bool web_views_hidden;
        bool opens;
    };
    // The record is not emptied between cases, so the one case that opens comes last: the expected
    // number of calls is 0, 0 and then 1.
    for (auto const& [mode, hidden, opens] : std::array<Case, 3> { {
             { core::WorkspaceMode::Dock, false, false },
             { core::WorkspaceMode::Canvas, true, false },
             { core::WorkspaceMode::Canvas, false, true },
         } }) {
        w.update([mode, hidden](MainView& view, gui::Context<MainView>&) {
            view.mode = mode;
            view.web_views_hidden = hidden;
        });
        // A refused toggle leaves the picker closed, so the helper does not wait for a motion.
        toggle();
        EXPECT_EQ(open(), opens) << int(mode) << hidden;
        EXPECT_EQ(calls->armed.size(), opens ? 1u : 0u) << "opening clears a pending placement";
        if (opens) {
            EXPECT_EQ(calls->armed.back(), std::nullopt);
        }
    }
}

TEST_F(WidgetPickerTest, EnterOnAnEmptyTabPlacesTheHighlightedKindAtTheGridPointNearestTheCentre)
{
    toggle();
    press("enter");
    EXPECT_FALSE(open());
    ASSERT_EQ(calls->placed.size(), 1u);
    // A 240 x 468 window centred in 1000 x 600 would start at 500 - 120 = 380 and 300 - 234 = 66.
    // The nearest grid point is 384, 64.
    EXPECT_EQ(calls->placed[0], (WidgetPlacement { PanelKind::Watchlist, { 384, 64 }, { 240, 468 } }));
    EXPECT_EQ(calls->armed, (std::vector<std::optional<PanelKind>> { std::nullopt })) << "nothing armed";
}

TEST_F(WidgetPickerTest, ShiftArmsTheKindForAClickOnTheCanvasAndAPlainClickPlacesIt)
{
    // Keys act through the actions the picker was opened with, a row's click through the canvas's.
    struct Case {
        std::string_view how;
        std::optional<PanelKind> armed;
        std::optional<PanelKind> placed;
    };
    // The clicks go to row 2, which is Chart in catalogue order, and the keys act on the
    // highlighted row 0, Watchlist.
    for (auto const& [how, armed, placed] : std::array<Case, 4> { {
             { "shift-enter", PanelKind::Watchlist, std::nullopt },
             { "shift-click", PanelKind::Chart, std::nullopt },
             { "click", std::nullopt, PanelKind::Chart },
             { "enter", std::nullopt, PanelKind::Watchlist },
         } }) {
        *calls = CanvasCalls {};
        // A click changes the real canvas and the view's pending placement, so both are cleared
        // along with the record before each case.
        w.update([](MainView& view, gui::Context<MainView>&) {
            view.canvas.windows.clear();
            view.placement.reset();
        });
        toggle();
        if (how == "shift-click" || how == "click") {
            gui::Modifiers modifiers;
            modifiers.shift = how == "shift-click";
            w.test().click(w.window(), gui::ElementId("widget-picker-row", 2), modifiers);
            w.redraw();
            EXPECT_FALSE(open()) << how;
            // A row's click bypasses the recording actions, so its outcome is read from the main
            // view itself: a pending kind with shift, a new window without.
            EXPECT_EQ(w.view().placement, armed) << how;
            auto const& windows = w.view().canvas.windows;
            ASSERT_EQ(windows.size(), placed ? 1u : 0u) << how;
            if (placed) {
                EXPECT_EQ(windows[0].kind, *placed) << how;
            }
            continue;
        }
        press(how);
        EXPECT_FALSE(open()) << how;
        // Opening the picker already records one entry without a kind. Shift-enter adds a second
        // one with Watchlist, while plain enter adds none.
        std::vector<std::optional<PanelKind>> expected_armed { std::nullopt };
        if (armed)
            expected_armed.push_back(armed);
        EXPECT_EQ(calls->armed, expected_armed) << how;
        ASSERT_EQ(calls->placed.size(), placed ? 1u : 0u) << how;
        if (placed) {
            EXPECT_EQ(calls->placed[0].kind, *placed) << how;
        }
    }
}

TEST_F(WidgetPickerTest, AChartBeyondTheSyncLimitRaisesTheWarningAndIsPlacedAllTheSame)
{
    for (std::size_t const canvas_charts : { 8u, 9u }) {
        w.update([canvas_charts](MainView& view, gui::Context<MainView>&) {
            view.canvas.windows.clear();
            // The windows stand 5000 apart and are 800 wide, so they never overlap however many
            // the case asks for.
            for (std::uint64_t id = 1; id <= canvas_charts; ++id)
                view.canvas.windows.push_back(
                    core::CanvasWindow { id, PanelKind::Chart, 5000.0f * static_cast<float>(id), 0, 800, 550 });
        });
        *calls = CanvasCalls {};
        // The dock's charts count towards the limit as well, so the expected warning follows from
        // this total and not from the number put on the canvas. It is taken before the picker
        // places anything.
        auto const before = count_chart_widgets(w.view().dock, w.view().canvas);
        auto const warned_before = not_synced_notices();
        toggle();
        type("chart");
        press("enter");
        // Compares with the earlier count, because a notice from the pass before may still be
        // listed. The warning is due when the charts already there reach the limit, and the
        // placement must happen either way.
        EXPECT_EQ(not_synced_notices() - warned_before, before >= CHART_SYNC_LIMIT ? 1u : 0u) << before;
        ASSERT_EQ(calls->placed.size(), 1u) << before;
        EXPECT_EQ(calls->placed[0].kind, PanelKind::Chart);
    }
}

TEST(WidgetPickerPlacement, PlacesNearTheVisibleCentreElseRightOfTheWindowsAtTheTop)
{
    // The pan is the canvas point at the view's top left corner, and the zoom divides the viewport
    // to give the visible region.
    auto const canvas = [](float pan_x, float pan_y, float zoom, std::vector<core::CanvasWindow> windows) {
        core::CanvasLayout layout;
        layout.pan_x = pan_x;
        layout.pan_y = pan_y;
        layout.zoom = zoom;
        layout.windows = std::move(windows);
        return layout;
    };
    struct Case {
        std::string_view name;
        core::CanvasLayout layout;
        PanelKind kind;
        float font_scale;
        // Nothing here means the canvas has not been measured, and 1200 x 800 is assumed: a 240 x
        // 468 window centred there starts at 480, 166, and the nearest grid point is 480, 160.
        std::optional<core::CanvasArea> viewport;
        WidgetPlacement expected;
    };
    // The first window covers the visible region from -50, 20 exactly, so no free spot is left.
    // The second reaches furthest right, to 1300, and the first is the topmost at 20, which gives
    // 1300 + 64 = 1364 and 20 + 16 = 36.
    std::vector<core::CanvasWindow> const filling {
        { 1, PanelKind::Chart, -50, 20, 1000, 600 },
        { 2, PanelKind::News, 1200, 300, 100, 100 },
    };
    // At zoom 0.5 a 1000 x 600 viewport shows 2000 x 1200, so the 950 high account window fits,
    // centred near 820, 125. At zoom 1 it is taller than the view and goes to the visible corner
    // plus 16: -50 + 16 = -34 and 20 + 16 = 36.
    for (auto const& [name, layout, kind, font_scale, viewport, expected] : std::array<Case, 6> { {
             { "empty tab: the grid point nearest the centre", canvas(0, 0, 1, {}), PanelKind::Watchlist, 1,
                 core::CanvasArea { 1000, 600 }, { PanelKind::Watchlist, { 384, 64 }, { 240, 468 } } },
             { "viewport unknown: 1200 x 800", canvas(0, 0, 1, {}), PanelKind::Watchlist, 1, std::nullopt,
                 { PanelKind::Watchlist, { 480, 160 }, { 240, 468 } } },
             { "windows fill the view: right edge + 64, top + 16", canvas(-50, 20, 1, filling), PanelKind::Level2, 1,
                 core::CanvasArea { 1000, 600 }, { PanelKind::Level2, { 1364, 36 }, { 760, 240 } } },
             { "larger than the view, no windows: origin + 16", canvas(-50, 20, 1, {}), PanelKind::AccountDetails, 1,
                 core::CanvasArea { 1000, 600 }, { PanelKind::AccountDetails, { -34, 36 }, { 360, 950 } } },
             { "zoomed out: the visible region doubles", canvas(0, 0, 0.5f, {}), PanelKind::AccountDetails, 1,
                 core::CanvasArea { 1000, 600 }, { PanelKind::AccountDetails, { 816, 116 }, { 360, 950 } } },
             { "font scale 1.3", canvas(0, 0, 1, {}), PanelKind::Watchlist, 1.3f, std::nullopt,
                 { PanelKind::Watchlist, { 448, 96 }, core::new_window_size(PanelKind::Watchlist, 1.3f) } },
         } })
        EXPECT_EQ(widget_picker_placement(layout, kind, font_scale, viewport), expected) << name;
}

} // namespace
} // namespace kovex::features
