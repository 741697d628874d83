// The canvas tab strip over the real main view: its tabs and controls by the number of tabs, the
// default names, switching (with what leaving a tab puts away), the rename by double click,
// closing tabs, the share-code box, the hover fade, and the saves of canvas.json each change
// makes at once.
#include "canvas_chrome_harness.h"

#include <kovex/features/main_view/canvas_tab_strip.h>
#include <kovex/features/main_view/canvas_tab_strip_actions.h>
#include <kovex/features/main_view/widget_factory.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gtest/gtest.h>

#include <chrono>

namespace kovex::features {
namespace {

using core::PanelKind;
using namespace std::chrono_literals;
using namespace testing;

// Draws just the tab strip of a real main view in a bench window, so that a test can click, type
// and press keys and then read both the drawn elements and the view's state. The constructor
// replaces the canvas state with one empty tab per name and makes the first one live. What the
// strip asks of the rest of the main view is only written down, as text in `recorded.calls` and in
// the order asked, so a test can check which steps leaving a tab takes and in what order.
struct Strip {
    ChromeBench bench { {}, { 1400, 120 } };
    RecordedActions recorded;

    explicit Strip(std::vector<std::string> names = { "Canvas 1" })
    {
        bench.update([&](MainView& view, gui::Context<MainView>& cx) {
            view.canvas.tabs.clear();
            // `names` is the constructor's own copy, so each string can be moved out of it.
            for (auto& name : names)
                view.canvas.tabs.push_back(core::CanvasTab { std::move(name), {}, 0, 0, 1.0f, {} });
            view.canvas.active_tab = 0;
            // The live tab's windows are held here, apart from the list in its `CanvasTab`, so
            // both have to be emptied.
            view.canvas.windows.clear();
            cx.notify();
        });
        bench.show([actions = recorded.actions](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
            return render_canvas_tab_strip(view, actions, window, cx);
        });
        // `canvas_saves()` gives the saves since it was last asked. Dropping the result here makes
        // the first count in a test cover the test's own steps only.
        bench.canvas_saves();
    }

    // Returns copies, so a result does not change when a later click alters the tabs.
    std::vector<std::string> names()
    {
        std::vector<std::string> shown;
        for (auto const& tab : bench.view().canvas.tabs)
            shown.push_back(tab.name);
        return shown;
    }
    // Typing does not redraw. A test that goes on to check what is drawn calls `redraw()` first; a
    // check of the field's text needs none.
    void type(std::string const& text) { bench.w.test().type(*bench.chrome, text); }
    // Redraws after the key, because Enter and Escape close a field or box and the checks that
    // follow look at the drawn strip.
    void key(char const* keystroke)
    {
        bench.w.test().press(*bench.chrome, keystroke);
        bench.redraw();
    }
    std::string field_text(gui::Entity<kit::InputState> const& input)
    {
        return *kit::input_text(input.read(bench.w.app()));
    }
};

TEST(CanvasTabStrip, TheControlsFollowTheNumberOfTabs)
{
    // One tab has no close button and five tabs have no add button, so the strip's own controls
    // keep the count between 1 and 5. Two tabs stand for the middle, with both.
    struct Case {
        std::size_t tabs;
        bool close;
        bool add;
    };
    for (auto const [count, close, add] :
        std::array<Case, 3> { { { 1, false, true }, { 2, true, true }, { 5, true, false } } }) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < count; ++i)
            names.push_back("Canvas " + std::to_string(i + 1));
        Strip s(names);
        for (std::size_t i = 0; i < count; ++i) {
            // Element ids carry the tab's position counted from 0, while the default names count
            // from 1: "Canvas 1" is `canvas-tab` 0.
            EXPECT_TRUE(s.bench.shows(gui::ElementId("canvas-tab", i))) << count;
            EXPECT_EQ(s.bench.shows(gui::ElementId("canvas-tab-close", i)), close) << count;
        }
        EXPECT_EQ(s.bench.shows("canvas-tab-add-btn"), add) << count;
        EXPECT_TRUE(s.bench.shows("canvas-layout-import-btn"));
        EXPECT_TRUE(s.bench.drew_text("Canvas 1"));
    }
}

TEST(CanvasTabStrip, ANewTabTakesTheNumberAfterTheLargestCanvasNumber)
{
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    };
    // In the first row 1 and 7 are read as numbers, the 7 in spite of its small "c", and "Canvas
    // X" has none; 7 + 1 gives "Canvas 8", although 2 is free. In the second row no name carries a
    // number, a bare "canvas" included, so numbering starts at 1.
    for (auto const& [names, expected] : std::array<Case, 2> { {
             { { "Canvas 1", "canvas 7", "Canvas X" }, "Canvas 8" },
             { { "Research", "Options", "canvas" }, "Canvas 1" },
         } }) {
        Strip s(names);
        s.bench.click("canvas-tab-add-btn");
        // Both rows start with three names, so the new tab is the fourth, at index 3. The check is
        // an ASSERT because `back()` below needs a tab to be there.
        ASSERT_EQ(s.bench.view().canvas.tabs.size(), 4u);
        EXPECT_EQ(s.bench.view().canvas.tabs.back().name, expected);
        EXPECT_EQ(s.bench.view().canvas.active_tab, 3u) << "the new tab is shown";
        EXPECT_TRUE(s.bench.view().canvas.windows.empty());
        EXPECT_EQ(s.bench.view().canvas.zoom, 1);
        // Adding the tab and switching to it make one save together, not one each.
        EXPECT_EQ(s.bench.canvas_saves(), 1u);
    }
}

TEST(CanvasTabStrip, AddingASixthTabDoesNothing)
{
    Strip s({ "A", "B", "C", "D", "E" });
    // With five tabs no add button is drawn, so the function is called directly. This shows that
    // the limit holds in the function too, for a caller that does not go through the button.
    s.bench.w.in_window([&](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        add_canvas_tab_from_strip(view, s.recorded.actions, window, cx);
    });
    EXPECT_EQ(s.bench.view().canvas.tabs.size(), 5u);
    EXPECT_TRUE(s.recorded.calls->empty()) << "the live tab was not left";
    EXPECT_EQ(s.bench.canvas_saves(), 0u);
}

TEST(CanvasTabStrip, SwitchingLeavesTheLiveTabAndSavesOnce)
{
    Strip s({ "Canvas 1", "Canvas 2" });
    s.bench.set_windows(
        { canvas_window(3, PanelKind::News, 0, 0, 900, 560), canvas_window(4, PanelKind::Chart, 0, 0, 800, 550) });
    // Gives the live tab one of each thing that a switch has to put away: a widget with a symbol,
    // the focus, the lock, a pending placement and a popped-out window. The id 3 ties the window,
    // its entry in `canvas_widgets` and the two references together.
    s.bench.w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        auto made = new_canvas_widget(PanelKind::News, widget_ref::Canvas { 3 }, view, window, cx);
        // The symbol is given to the widget alone. Finding it in `canvas.symbols` after the switch
        // shows that leaving the tab took it over from there.
        canvas_widget_set_symbol(made.widget, "AAPL", cx.app());
        view.canvas_widgets.insert_or_assign(3, made.widget);
        view.focused = widget_ref::Canvas { 3 };
        view.locked = widget_ref::Canvas { 3 };
        view.placement = PanelKind::Tv;
        // Only window 4 is popped out, so only `canvas(4)` may be brought back below; window 3
        // gets no such call.
        view.popouts[widget_ref::Canvas { 4 }] = PopoutEntry {};
        cx.notify();
    });
    // Takes off whatever the preparation saved, so that the count after the click is the switch's
    // alone.
    s.bench.canvas_saves();

    s.bench.click(gui::ElementId("canvas-tab", 1));
    auto const& view = s.bench.view();
    EXPECT_EQ(view.canvas.active_tab, 1u);
    // The second tab has no windows, so the live list is empty once the two windows have gone back
    // to the first tab's own entry.
    EXPECT_TRUE(view.canvas.windows.empty());
    ASSERT_EQ(view.canvas.tabs[0].windows.size(), 2u) << "the left tab keeps its windows";
    EXPECT_EQ(view.canvas.symbols.at(3), "AAPL") << "the window's symbol is remembered";
    EXPECT_EQ(view.focused, std::nullopt);
    EXPECT_EQ(view.locked, std::nullopt);
    EXPECT_EQ(view.placement, std::nullopt);
    // The comparison covers the order too: the picker closes and running gestures end before a
    // popped-out window comes back.
    EXPECT_EQ(*s.recorded.calls, (std::vector<std::string> { "close picker", "end gestures", "bring back canvas(4)" }));
    EXPECT_EQ(s.bench.canvas_saves(), 1u);

    // The live tab, or one that does not exist (Ctrl+3 with two tabs): nothing at all.
    s.recorded.calls->clear();
    // The shortcuts count tabs from 1 and the function from 0, so Ctrl+3 asks for index 2, one
    // past the end of two tabs.
    for (std::size_t const index : { 1u, 2u })
        s.bench.w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
            switch_to_canvas_tab(v, index, s.recorded.actions, window, cx);
        });
    EXPECT_EQ(s.bench.view().canvas.active_tab, 1u);
    EXPECT_TRUE(s.recorded.calls->empty());
    EXPECT_EQ(s.bench.canvas_saves(), 0u);
}

TEST(CanvasTabStrip, ADoubleClickOnAnInactiveTabSwitchesToItAndOpensTheRename)
{
    Strip s({ "Canvas 1", "Research" });
    // A single click already switches, so by the second click the tab is live. The pair must still
    // count as a double click on it and open the rename.
    s.bench.click(gui::ElementId("canvas-tab", 1));
    s.bench.click(gui::ElementId("canvas-tab", 1));
    EXPECT_EQ(s.bench.view().canvas.active_tab, 1u);
    EXPECT_EQ(s.bench.view().renaming_tab, 1u);
    EXPECT_TRUE(s.bench.shows("canvas-tab-rename"));
    // The name field stands in the tab's place, so the tab's own element is gone until the rename
    // ends.
    EXPECT_FALSE(s.bench.shows(gui::ElementId("canvas-tab", 1)));
    EXPECT_EQ(s.field_text(s.bench.view().tab_name_input), "Research");

    // Typing replaces the selected name; Enter applies it trimmed.
    s.type("  Research notes ");
    s.key("enter");
    EXPECT_EQ(s.bench.view().renaming_tab, std::nullopt);
    EXPECT_EQ(s.names()[1], "Research notes");
    // The count runs from the building of the strip, so it also shows that opening the rename and
    // typing save nothing.
    EXPECT_EQ(s.bench.canvas_saves(), 2u) << "the switch and the rename";
}

TEST(CanvasTabStrip, ARenameToNothingOrEscapeKeepsTheName)
{
    Strip s({ "Canvas 1", "Research" });
    // Opened by a direct call, without the double click whose switch would add a save to the
    // count.
    s.bench.in_chrome([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        open_canvas_tab_rename(view, 1, window, cx);
    });
    // Blanks trim to an empty name. Enter then closes the field but leaves the old name, and since
    // nothing changed there is no save either.
    s.type("   ");
    s.key("enter");
    EXPECT_EQ(s.names()[1], "Research");
    EXPECT_EQ(s.bench.view().renaming_tab, std::nullopt);
    EXPECT_EQ(s.bench.canvas_saves(), 0u);

    s.bench.in_chrome([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        open_canvas_tab_rename(view, 1, window, cx);
    });
    s.type("Other");
    s.key("escape");
    EXPECT_EQ(s.bench.view().renaming_tab, std::nullopt);
    EXPECT_TRUE(s.bench.shows(gui::ElementId("canvas-tab", 1)));
    EXPECT_EQ(s.names()[1], "Research");

    // A switch while renaming drops the typed text.
    s.bench.in_chrome([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        open_canvas_tab_rename(view, 1, window, cx);
    });
    s.type("Dropped");
    s.bench.click(gui::ElementId("canvas-tab", 0));
    // The name is read after one more frame, so typed text applied late would be caught as well.
    s.bench.redraw();
    EXPECT_EQ(s.bench.view().canvas.active_tab, 0u);
    EXPECT_EQ(s.names()[1], "Research");
}

TEST(CanvasTabStrip, ClosingATabDropsItsWindowsAndTheLastTabStays)
{
    Strip s({ "Canvas 1", "Canvas 2", "Canvas 3" });
    // Window 5 belongs to the first tab, the live one. It is popped out and focused below, so
    // closing this tab has something to put away while closing another has not.
    s.bench.set_windows({ canvas_window(5, PanelKind::Chart, 0, 0, 800, 550) });
    s.bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.popouts[widget_ref::Canvas { 5 }] = PopoutEntry {};
        view.focused = widget_ref::Canvas { 5 };
        cx.notify();
    });
    s.bench.canvas_saves();

    s.bench.click(gui::ElementId("canvas-tab-close", 2));
    EXPECT_EQ(s.names(), (std::vector<std::string> { "Canvas 1", "Canvas 2" }));
    EXPECT_EQ(s.bench.view().canvas.active_tab, 0u) << "closing another tab does not select it";
    // The closed tab was not live, so no picker, gesture or popped-out window is touched.
    EXPECT_TRUE(s.recorded.calls->empty());
    EXPECT_EQ(s.bench.canvas_saves(), 1u);

    s.bench.click(gui::ElementId("canvas-tab-close", 0));
    EXPECT_EQ(s.names(), (std::vector<std::string> { "Canvas 2" }));
    // "Canvas 2" takes over and has no windows of its own; window 5 must go with its tab and not
    // pass to the next one.
    EXPECT_TRUE(s.bench.view().canvas.windows.empty());
    EXPECT_EQ(s.bench.view().focused, std::nullopt);
    EXPECT_EQ(*s.recorded.calls, (std::vector<std::string> { "close picker", "end gestures", "bring back canvas(5)" }))
        << "the live tab is left first";
    EXPECT_EQ(s.bench.canvas_saves(), 1u);
    EXPECT_FALSE(s.bench.shows(gui::ElementId("canvas-tab-close", 0))) << "the last tab cannot be closed";
}

TEST(CanvasTabStrip, TheShareCodeBoxTakesEightCharactersBeforeItImports)
{
    Strip s;
    // Old text is put in while the box is still closed, so the empty field after the click can
    // only come from the opening.
    s.bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.share_code_input.update(cx.app(), [](kit::InputState& input, gui::Context<kit::InputState>& icx) {
            kit::set_input_text_if_changed(input, "OLD", icx);
        });
    });
    s.bench.click("canvas-layout-import-btn");
    EXPECT_TRUE(s.bench.view().layout_import_open);
    EXPECT_EQ(s.field_text(s.bench.view().share_code_input), "") << "opening empties the field";
    s.bench.redraw();
    EXPECT_FALSE(s.bench.shows("canvas-layout-import-reason")) << "an empty field needs no reason";
    s.type("nope99");
    s.bench.redraw();
    EXPECT_FALSE(layout_import_enabled(s.bench.view(), s.bench.w.app())) << "6 characters";
    EXPECT_TRUE(s.bench.shows("canvas-layout-import-reason"));
    EXPECT_TRUE(s.bench.drew_text(std::string(share_code_refusal_text))) << "the greyed Import says why";
    // Empties the field without closing the box, so the next text starts from nothing and does not
    // join on to "nope99".
    s.bench.in_chrome([](MainView& view, gui::Window&, gui::Context<MainView>& cx) {
        view.share_code_input.update(cx.app(), [](kit::InputState& input, gui::Context<kit::InputState>& icx) {
            kit::set_input_text_if_changed(input, "", icx);
        });
    });
    s.type("abcd123");
    s.bench.redraw();
    EXPECT_FALSE(layout_import_enabled(s.bench.view(), s.bench.w.app())) << "7 characters";
    // Clicks the greyed button: the refusal has to hold for the press as well, not only for the
    // look of the button.
    s.bench.click("canvas-layout-import-go");
    EXPECT_FALSE(s.bench.view().import_in_flight);
    // The "4" makes 7 + 1 = 8 characters, a whole code. The "9" would be the ninth, and it is
    // dropped without disturbing the eight already there.
    s.type("4");
    s.type("9");
    s.bench.redraw();
    EXPECT_EQ(s.field_text(s.bench.view().share_code_input), "abcd1234") << "a ninth character is refused";
    EXPECT_TRUE(layout_import_enabled(s.bench.view(), s.bench.w.app()));
    EXPECT_FALSE(s.bench.shows("canvas-layout-import-reason")) << "a whole code needs no reason";
    s.bench.click("canvas-layout-import-go");
    EXPECT_TRUE(s.bench.view().import_in_flight);
    EXPECT_TRUE(s.bench.drew_text("Importing\u2026"));
    // The field still holds a whole code, so the running import alone is what turns the button
    // off.
    EXPECT_FALSE(layout_import_enabled(s.bench.view(), s.bench.w.app())) << "while the import runs";
    EXPECT_EQ(s.bench.w.harness->sent_commands().back(), "ImportLayoutByCode");

    // Puts the keyboard focus in the field, so that Escape reaches the box through it.
    s.bench.in_chrome([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        kit::focus_input(view.share_code_input.read(cx.app()), window);
    });
    s.key("escape");
    EXPECT_FALSE(s.bench.view().layout_import_open);
    EXPECT_FALSE(s.bench.shows("canvas-layout-import-go"));
}

TEST(CanvasTabStrip, TooltipsNameTheSwitchShortcut)
{
    // The index counts from 0 and the shortcut from 1, so index 1 reads Ctrl+2. The hover below
    // checks that the drawn tab uses this same text.
    EXPECT_EQ(canvas_tab_tooltip("Canvas 2", 1), "Canvas 2 (Ctrl+2) \u2014 double-click to rename");
    Strip s({ "Canvas 1", "Canvas 2" });
    s.bench.hover(gui::ElementId("canvas-tab", 1));
    EXPECT_TRUE(s.bench.drew_text("Canvas 2 (Ctrl+2) \u2014 double-click to rename"));
}

TEST(CanvasTabStrip, AnInactiveTabFadesItsHoverFillInWhileTheLiveOneKeepsItsOwn)
{
    Strip s({ "Canvas 1", "Canvas 2" });
    // Gives nothing both for a tab that is not drawn and for one without a fill. `std::get`
    // expects a plain colour and throws on another kind of background.
    auto fill = [&](std::size_t index) -> std::optional<gui::Hsla> {
        auto const* tab = s.bench.element(gui::ElementId("canvas-tab", index));
        if (!tab || !tab->style.background)
            return std::nullopt;
        return std::get<gui::Hsla>(*tab->style.background);
    };
    auto const hover_bg = kit::theme_color(&kit::ThemePalette::hover_bg, s.bench.w.app());
    EXPECT_EQ(fill(0), kit::theme_color(&kit::ThemePalette::secondary, s.bench.w.app()));
    // No fill and a fill with alpha 0 look the same, so either passes as "at rest".
    EXPECT_TRUE(!fill(1) || fill(1)->a == 0) << "at rest, not hovered";
    s.bench.w.test().mouse_move(*s.bench.chrome, s.bench.bounds(gui::ElementId("canvas-tab", 1))->center());
    // Thirty steps of 17 ms move the test clock on by 510 ms, enough for the fade to reach its
    // end. The redraw after them is needed because `fill` reads the elements as last drawn.
    for (int frame = 0; frame < 30; ++frame)
        s.bench.w.test().advance_clock(17ms);
    s.bench.redraw();
    ASSERT_TRUE(fill(1));
    EXPECT_NEAR(fill(1)->a, hover_bg.a, 0.01f);
    // Moving on to the live tab does two things at once: it ends the hover on tab 1, and it puts
    // the pointer on tab 0, whose fill must stay the plain `secondary` colour.
    s.bench.w.test().mouse_move(*s.bench.chrome, s.bench.bounds(gui::ElementId("canvas-tab", 0))->center());
    for (int frame = 0; frame < 30; ++frame)
        s.bench.w.test().advance_clock(17ms);
    s.bench.redraw();
    EXPECT_TRUE(!fill(1) || fill(1)->a < 0.01f) << "faded out again";
    EXPECT_EQ(fill(0), kit::theme_color(&kit::ThemePalette::secondary, s.bench.w.app()));
}

} // namespace
} // namespace kovex::features
