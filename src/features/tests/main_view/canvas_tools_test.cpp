// The canvas's floating tools over the real main view: the tool rail and the arming of a kind,
// the zoom toolbar with its label and buttons, the reset, the hand tool, the minimap's scale,
// painting and press, the dot grid, the help button and its card, the side the rail takes, and
// the painted bounds the web views keep clear of.
#include "canvas_chrome_harness.h"

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/canvas_dot_grid.h>
#include <kovex/features/main_view/canvas_help.h>
#include <kovex/features/main_view/canvas_minimap.h>
#include <kovex/features/main_view/canvas_tool_rail.h>
#include <kovex/features/main_view/canvas_toolbar.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace kovex::features {
namespace {

using core::PanelKind;
using namespace testing;

// The tools as the canvas adds them, over a surface whose own press the test hears.
ChromeBuild all_tools(
    CanvasChromeActions actions, std::shared_ptr<CanvasChromeState> state, std::shared_ptr<int> surface_presses)
{
    // The builder outlives this call, so it captures by copy. The shared pointers in it still
    // point at the test's own state and counter, so a flag the test sets later is read at the next
    // draw.
    return [=](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        auto surface = gui::div();
        // The surface fills the window behind the tools and is their parent, so a press that a
        // tool doesn't stop bubbles up here and adds one. A count of 0 after a press on a tool
        // therefore means the tool kept it.
        surface.id("surface")
            .relative()
            .size_full()
            .on_mouse_down(gui::MouseButton::Left,
                [surface_presses](gui::MouseDownEvent const&, gui::Window&, gui::App&) { ++*surface_presses; })
            .child(render_canvas_tool_rail(view, *state, actions, window, cx))
            .child(render_canvas_zoom_toolbar(view, *state, actions, window, cx))
            .child(render_canvas_hand_tool(view, *state, actions, window, cx))
            .child(render_canvas_minimap(view, *state, actions, window, cx))
            .child(render_canvas_help_button(view, window, cx));
        return gui::AnyElement(std::move(surface));
    };
}

// The common fixture: one bench with the tools already shown, the calls their actions made, and
// the state they are drawn from. The constructor's body runs after the default member
// initialisers, so the state and the counter exist before the builder copies their pointers.
struct Tools {
    ChromeBench bench;
    RecordedActions recorded;
    std::shared_ptr<CanvasChromeState> state { std::make_shared<CanvasChromeState>() };
    std::shared_ptr<int> surface_presses { std::make_shared<int>(0) };

    Tools() { bench.show(all_tools(recorded.actions, state, surface_presses)); }
};

// The colour is named by a pointer to a palette member and resolved through the bench's app, so
// expectations follow the theme in use instead of repeating colour values.
gui::Hsla role(std::uint32_t kit::ThemePalette::*color, ChromeBench& bench)
{
    return kit::theme_color(color, bench.w.app());
}

// Nullopt stands for two cases, an element that was not drawn and one drawn without a background.
// Tests that expect nullopt use ids whose presence is checked elsewhere.
std::optional<gui::Hsla> background(ChromeBench& bench, gui::ElementId const& id)
{
    auto const* element = bench.element(id);
    if (!element || !element->style.background)
        return std::nullopt;
    // Expects a plain colour: std::get throws if the background holds another kind of fill.
    return std::get<gui::Hsla>(*element->style.background);
}

TEST(CanvasToolRail, HoldsTheSearchButtonThenOneButtonPerKindNewsBeforeTv)
{
    Tools t;
    std::vector<std::string> ids { "palette-search" };
    for (auto const kind : canvas_rail_kinds)
        ids.push_back(canvas_palette_id(kind));
    // Index 0 is the search button, so index 2 is the second entry of canvas_rail_kinds.
    EXPECT_EQ(ids[2], "palette-OptionChain");
    EXPECT_EQ(ids.back(), "palette-Tv");
    EXPECT_EQ(ids[ids.size() - 2], "palette-News");
    // Starts below zero so that a first button at y 0 would still pass the strict comparison.
    float last = -1;
    for (auto const& id : ids) {
        auto const at = t.bench.bounds(gui::ElementId(id));
        ASSERT_TRUE(at) << id;
        EXPECT_GT(at->origin.y, last) << id << " below the one before";
        EXPECT_EQ(at->size, (gui::Size<float> { 36, 36 })) << id;
        last = at->origin.y;
    }
    auto const rail = t.bench.bounds("canvas-rail");
    ASSERT_TRUE(rail);
    // The rail sits flush with the window's left edge. Its 52 px hold a 36 px button and 16 px
    // around it, and the border is on the side facing the canvas.
    EXPECT_EQ(rail->origin.x, 0);
    EXPECT_EQ(rail->size.width, 52);
    EXPECT_EQ(t.bench.element("canvas-rail")->style.border_widths.right, gui::px(1));
}

TEST(CanvasToolRail, AKindButtonArmsItsKindAndASecondClickDisarmsIt)
{
    Tools t;
    t.bench.click("palette-Chart");
    EXPECT_EQ(t.bench.view().placement, PanelKind::Chart);
    // After a click the pointer still rests on the button. It is moved off first, so that the
    // highlight read next comes from the armed kind and not from hovering.
    t.bench.move_away();
    EXPECT_EQ(background(t.bench, "palette-Chart"), role(&kit::ThemePalette::hover_bg, t.bench));
    EXPECT_EQ(background(t.bench, "palette-Tv"), std::nullopt);
    t.bench.click("palette-Tv");
    EXPECT_EQ(t.bench.view().placement, PanelKind::Tv) << "another kind switches the armed one";
    t.bench.click("palette-Tv");
    // Placement holds at most one kind: Chart, then Tv in its place, then nothing, as the second
    // click on Tv clears it.
    EXPECT_EQ(t.bench.view().placement, std::nullopt);
    EXPECT_EQ(*t.surface_presses, 0) << "the rail hides the canvas beneath it";
}

TEST(CanvasToolRail, TheSearchButtonAsksForThePickerAndShowsWhileItIsOpen)
{
    Tools t;
    EXPECT_EQ(background(t.bench, "palette-search"), std::nullopt);
    t.bench.click("palette-search");
    EXPECT_EQ(*t.recorded.calls, (std::vector<std::string> { "picker" }));
    // The recorded action has only noted the request, so the test sets the flag itself to stand
    // for an open picker, and moves the pointer away so that hovering can't account for the
    // highlight.
    t.state->picker_open = true;
    t.bench.move_away();
    EXPECT_EQ(background(t.bench, "palette-search"), role(&kit::ThemePalette::hover_bg, t.bench));
    t.bench.hover("palette-search");
    EXPECT_TRUE(t.bench.drew_text("Search widgets (Ctrl+K)"));
}

TEST(CanvasToolbar, TheZoomLabelRoundsHalfAwayFromZero)
{
    struct Case {
        float zoom;
        char const* expected;
    };
    // 0.125 is exact in binary, so 12.5 is a true half: rounding away from zero gives 13, where
    // rounding to even would give 12. 0.8333333 gives 83.33 and so 83.
    for (auto const [zoom, expected] : std::array<Case, 5> { {
             { 1.0f, "100%" },
             { 0.8333333f, "83%" },
             { 1.2f, "120%" },
             { 0.2f, "20%" },
             { 0.125f, "13%" },
         } })
        EXPECT_EQ(canvas_zoom_label(zoom), expected) << zoom;
}

TEST(CanvasToolbar, ItsButtonsHandTheirStepsToTheCanvasAndHideTheCanvasBeneath)
{
    Tools t;
    t.bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.canvas.zoom = 0.8333333f;
        cx.notify();
    });
    EXPECT_TRUE(t.bench.drew_text("83%"));
    for (char const* id : { "canvas-zoom-out", "canvas-zoom-in", "canvas-fit", "canvas-pan-tool" })
        t.bench.click(id);
    // Comparing the whole list proves the order as well as that a click makes one call and no
    // extra ones.
    EXPECT_EQ(*t.recorded.calls, (std::vector<std::string> { "zoom out", "zoom in", "fit", "pan tool" }));
    for (char const* text : { "\u2212", "+", "Fit to view", "Reset" })
        EXPECT_TRUE(t.bench.drew_text(text)) << text;
    auto const button = t.bench.element("canvas-fit");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->bounds.size.height, 24);
    EXPECT_EQ(button->text_style.color, role(&kit::ThemePalette::text_muted, t.bench));
    auto const toolbar = t.bench.bounds("canvas-zoom-toolbar");
    // This press lands 2 px inside the toolbar's left edge at mid height, so the toolbar's own
    // ground is tried as well as its buttons. The count below covers it and the four clicks.
    t.bench.press_at({ toolbar->origin.x + 2, toolbar->center().y });
    EXPECT_EQ(*t.surface_presses, 0);
}

TEST(CanvasToolbar, ResetPutsTheDefaultWindowsBackFittedToTheCanvasAndSaves)
{
    Tools t;
    // A single window far from the origin and a zoom of 0.3 make a layout unlike the default one,
    // so a reset that did nothing would show in both checks.
    t.bench.set_windows({ canvas_window(1, PanelKind::Chart, 5000, 5000, 800, 550) });
    t.bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.canvas.zoom = 0.3f;
        cx.notify();
    });
    // Takes the saves made so far, so that the 1 expected below is the reset's own.
    t.bench.canvas_saves();
    t.bench.click("canvas-reset");
    auto expected = core::default_canvas_layout(1);
    EXPECT_EQ(t.bench.view().canvas.windows.size(), expected.windows.size());
    EXPECT_EQ(t.bench.view().canvas.zoom, 1) << "without the canvas's size: no fit";
    EXPECT_EQ(*t.recorded.calls, (std::vector<std::string> { "save" }));
    EXPECT_EQ(t.bench.canvas_saves(), 1u);

    // With the canvas area known, the same button has a size to fit to, so the second reset takes
    // the other path from the first one.
    t.state->viewport = gui::Bounds { { 0, 0 }, { 1000, 600 } };
    t.bench.redraw();
    t.bench.click("canvas-reset");
    // The expected zoom is worked out by fitting a copy of the result again, with the core
    // function and the view's insets. A layout that is already fitted must keep its zoom.
    auto fitted = t.bench.view().canvas;
    core::fit_canvas_view(fitted, { 1000, 600 }, canvas_fit_insets(t.bench.view()));
    EXPECT_EQ(t.bench.view().canvas.zoom, fitted.zoom) << "fitted as the toolbar's fit";
    // Rules out the unfitted result: the first reset left the zoom at exactly 1, so a value under
    // 1 shows that the fit really ran.
    EXPECT_LT(t.bench.view().canvas.zoom, 1);
}

TEST(CanvasToolbar, TheHandToolShowsWhetherItIsOn)
{
    Tools t;
    EXPECT_EQ(background(t.bench, "canvas-pan-tool"), role(&kit::ThemePalette::popover, t.bench));
    EXPECT_EQ(t.bench.element("canvas-pan-tool")->style.border_color, role(&kit::ThemePalette::border, t.bench));
    // The state is plain shared data that notifies nobody, so a redraw has to follow before the
    // new look can be read.
    t.state->pan_tool = true;
    t.bench.redraw();
    EXPECT_EQ(background(t.bench, "canvas-pan-tool"), role(&kit::ThemePalette::hover_bg, t.bench));
    EXPECT_EQ(t.bench.element("canvas-pan-tool")->style.border_color, role(&kit::ThemePalette::text_muted, t.bench));
    t.bench.hover("canvas-pan-tool");
    EXPECT_TRUE(t.bench.drew_text("Hand tool \u2014 grab to pan (H)"));
}

TEST(CanvasTools, KeepClearOfTheRailOnEitherSide)
{
    Tools t;
    float const width = t.bench.chrome->viewport_size().width;
    // Dereferences the looked-up bounds, so the id must be one that is drawn.
    auto place = [&](char const* id) { return *t.bench.bounds(id); };
    // The 64 px are the rail's 52 px and a gap of 12. On the side without the rail the tools keep
    // a smaller margin, measured below from the hand tool instead of being written as a number.
    EXPECT_EQ(place("canvas-zoom-toolbar").origin.x, 64);
    EXPECT_EQ(place("canvas-help").origin.x, 64);
    float const margin = width - place("canvas-pan-tool").right();
    EXPECT_EQ(width - place("canvas-minimap").right(), margin);
    EXPECT_LT(margin, 64);

    // Changes the stored preference directly, and the next draw picks it up. The expectations then
    // mirror those above: the tools on the left get the plain margin and those on the right the 64
    // px.
    storage::set_dock_side(storage::DockSide::Right, t.bench.w.files->prefs_store());
    t.bench.redraw();
    EXPECT_EQ(place("canvas-rail").right(), width);
    EXPECT_EQ(t.bench.element("canvas-rail")->style.border_widths.left, gui::px(1));
    EXPECT_EQ(place("canvas-zoom-toolbar").origin.x, margin);
    EXPECT_EQ(place("canvas-help").origin.x, margin);
    EXPECT_EQ(width - place("canvas-pan-tool").right(), 64);
    EXPECT_EQ(width - place("canvas-minimap").right(), 64);
}

TEST(CanvasTools, TheFourFloatingToolsRecordTheirPaintedBounds)
{
    Tools t;
    auto const& cells = *t.bench.view().chrome_bounds;
    struct Case {
        char const* id;
        std::optional<gui::Bounds> recorded;
    };
    // The recorded bounds are copied into the table after the fixture's first draw, so an empty
    // cell here means that a tool did not record itself while painting.
    for (auto const& [id, recorded] : std::array<Case, 4> { {
             { "canvas-zoom-toolbar", cells.zoom_toolbar },
             { "canvas-pan-tool", cells.hand_tool },
             { "canvas-minimap", cells.minimap },
             { "canvas-help", cells.help_button },
         } }) {
        ASSERT_TRUE(recorded) << id;
        auto const drawn = *t.bench.bounds(id);
        // The recorded box has to lie within the drawn one and may be up to 2 px narrower, which
        // leaves room for 1 px on either side.
        EXPECT_GE(recorded->origin.x, drawn.origin.x) << id;
        EXPECT_LE(recorded->right(), drawn.right()) << id;
        EXPECT_NEAR(recorded->size.width, drawn.size.width, 2) << id;
    }
}

TEST(CanvasMinimap, FitsTheWindowsBoxIntoThePanelLessItsInsets)
{
    // Without windows there is no box to fit, so there is no scale either.
    EXPECT_EQ(canvas_minimap_scale({}), std::nullopt);
    std::vector<core::CanvasWindow> const one { canvas_window(1, PanelKind::Watchlist, 100, 50, 240, 468) };
    auto const scale = canvas_minimap_scale(one);
    ASSERT_TRUE(scale);
    // The smaller of the two ratios wins. The panel of 168 by 108 less 8 on each side leaves 152
    // by 92. For a window of 240 by 468 that is 152/240 = 0.63 against 92/468 = 0.20, so the
    // height decides.
    EXPECT_FLOAT_EQ(scale->k, 92.0f / 468);
    EXPECT_EQ(scale->min, (core::CanvasPoint { 100, 50 }));
    std::vector<core::CanvasWindow> const wide { canvas_window(1, PanelKind::Chart, 0, 0, 800, 550),
        canvas_window(2, PanelKind::Chart, 1200, 0, 800, 550) };
    // Both windows together span 2000 by 550, and 152/2000 = 0.076 is less than 92/550 = 0.167, so
    // here the width decides.
    EXPECT_FLOAT_EQ(canvas_minimap_scale(wide)->k, 152.0f / 2000);
    // The second window starts 1200 units from the box's left: 10 + 8 + 1200 * 0.076 = 109.2. The
    // 10 and 20 are the panel's origin and the 8 its inset.
    auto const rect = canvas_minimap_rect({ 1200, 0, 800, 550 }, *canvas_minimap_scale(wide), { 10, 20 });
    EXPECT_FLOAT_EQ(rect.origin.x, 10 + 8 + 1200 * 152.0f / 2000);
    EXPECT_FLOAT_EQ(rect.origin.y, 20 + 8);
    EXPECT_FLOAT_EQ(rect.size.width, 800 * 152.0f / 2000);
    std::vector<core::CanvasWindow> const dot { canvas_window(1, PanelKind::Chart, 0, 0, 0, 0) };
    // An empty box taken as 1 by 1 gives min(152, 92) = 92 and keeps the division away from zero.
    EXPECT_FLOAT_EQ(canvas_minimap_scale(dot)->k, 92) << "a box under 1 unit counts as 1";
}

// Painted quads have no ids, so they are recognised by size. The tolerance of 0.01 px absorbs
// float rounding, and the comparison as a whole adds 0 or 1.
std::size_t quads_of_size(ChromeBench& bench, gui::Size<float> size)
{
    std::size_t count = 0;
    for (auto const& primitive : bench.chrome->scene().primitives)
        if (auto const* quad = std::get_if<gui::Quad>(&primitive.kind))
            count += std::abs(quad->bounds.size.width - size.width) < 0.01f
                && std::abs(quad->bounds.size.height - size.height) < 0.01f;
    return count;
}

TEST(CanvasMinimap, PaintsEveryWindowAndOnceTheCanvasIsKnownTheRegionInView)
{
    Tools t;
    t.bench.set_windows(
        { canvas_window(1, PanelKind::Chart, 0, 0, 800, 550), canvas_window(2, PanelKind::Chart, 1200, 0, 800, 550) });
    float const k = 152.0f / 2000;
    // At 0.076 a window of 800 by 550 is painted as 60.8 by 41.8, once for each of the two.
    EXPECT_EQ(quads_of_size(t.bench, { 800 * k, 550 * k }), 2u);
    EXPECT_EQ(quads_of_size(t.bench, { 1000 * k, 600 * k }), 0u) << "no region in view before the canvas is known";
    // A canvas area of 500 by 300 at zoom 0.5 shows 1000 by 600 canvas units, painted as 76 by
    // 45.6. The zoom is part of the calculation, so the test uses one other than 1.
    t.state->viewport = gui::Bounds { { 0, 0 }, { 500, 300 } };
    t.bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.canvas.zoom = 0.5f;
        cx.notify();
    });
    EXPECT_EQ(quads_of_size(t.bench, { 1000 * k, 600 * k }), 1u) << "the canvas area's size over the zoom";
    auto const* minimap = t.bench.element("canvas-minimap");
    EXPECT_EQ(minimap->style.opacity, 0.55f);
    EXPECT_EQ(minimap->bounds.size, (gui::Size<float> { 168, 108 }));
}

TEST(CanvasMinimap, APressStartsTheMinimapDragAndGoesNoFurther)
{
    Tools t;
    t.bench.set_windows({ canvas_window(1, PanelKind::Chart, 0, 0, 800, 550) });
    t.bench.press("canvas-minimap");
    EXPECT_EQ(*t.recorded.calls, (std::vector<std::string> { "minimap" }));
    EXPECT_EQ(*t.surface_presses, 0);
    // The counterpart to the check above: a press away from the tools does count, so the 0 before
    // it means that the minimap stopped the press.
    t.bench.press_at({ 500, 400 });
    EXPECT_EQ(*t.surface_presses, 1) << "the surface itself still hears its presses";
}

TEST(CanvasDotGrid, TheStepDoublesUntilTheDotsStandFortyPixelsApart)
{
    struct Case {
        float zoom;
        float step;
    };
    // The step starts at 40 units and doubles while step * zoom is under 40 px. At 0.25 it goes
    // 40, 80, 160 and stops at exactly 40 px; at 0.2 a step of 160 gives only 32 px, so it becomes
    // 320.
    for (auto const [zoom, step] : std::array<Case, 5> { {
             { 1.0f, 40 },
             { 1.2f, 40 },
             { 0.5f, 80 },
             { 0.25f, 160 },
             { 0.2f, 320 },
         } })
        EXPECT_EQ(canvas_grid_step(zoom), step) << zoom;
}

TEST(CanvasDotGrid, PaintsTheGridPointsInsideTheLayerFromThePan)
{
    // A window of 100 by 80 keeps the grid small enough to list every dot.
    ChromeBench bench({}, { 100, 80 });
    bench.show([](MainView&, gui::Window&, gui::Context<MainView>& cx) {
        return gui::AnyElement(gui::div().size_full().child(render_canvas_dot_grid(-10, -10, 1, cx.app())));
    });
    std::vector<gui::Point<float>> dots;
    for (auto const& primitive : bench.chrome->scene().primitives)
        if (auto const* quad = std::get_if<gui::Quad>(&primitive.kind); quad && quad->bounds.size.width == 2)
            dots.push_back(quad->bounds.origin);
    // With a pan of -10 the canvas origin lands at 10, and the dots follow every 40 px: 10, 50 and
    // 90 across, 10 and 50 down. The next ones, 130 and 90, lie outside the layer. The list also
    // fixes the order, row by row.
    EXPECT_EQ(dots,
        (std::vector<gui::Point<float>> { { 10, 10 }, { 50, 10 }, { 90, 10 }, { 10, 50 }, { 50, 50 }, { 90, 50 } }));
}

TEST(CanvasHelp, FiveRowsInACardNoWiderThan260)
{
    // Tried at the usual rem of 14 and at 18.2, since larger text must wrap within the card
    // instead of widening it.
    for (float const rem : { 14.0f, 14 * 1.3f }) {
        ChromeBench bench;
        bench.show([rem](MainView&, gui::Window&, gui::Context<MainView>& cx) {
            return gui::AnyElement(gui::div().with_rem_size(rem).child(
                gui::AnyElement(gui::AnyView(cx.app().new_entity(HelpTooltip {})))));
        });
        EXPECT_TRUE(bench.drew_text("Canvas navigation"));
        for (auto const& row : canvas_help_rows) {
            EXPECT_TRUE(bench.drew_text(std::string(row.keys))) << row.keys;
            EXPECT_TRUE(bench.drew_text(std::string(row.description))) << row.description;
        }
        // The second key uses the true minus sign, as the toolbar's label does, and not a hyphen.
        EXPECT_EQ(canvas_help_rows[2].keys, "Ctrl + / Ctrl \u2212");
        auto const card = bench.bounds("canvas-help-card");
        ASSERT_TRUE(card);
        EXPECT_LE(card->size.width, 260) << rem;
    }
}

TEST(CanvasHelp, TheKeysSitOnCaps)
{
    ChromeBench bench;
    bench.show([](MainView&, gui::Window&, gui::Context<MainView>& cx) {
        // The cap and the row are built without the tooltip around them and get ids here, so that
        // the bench can look up their styles.
        return gui::AnyElement(gui::div()
                                   .with_rem_size(14)
                                   .child(key_cap("Ctrl+K", cx.app()).id("cap"))
                                   .child(help_key_row("H", "Hand tool", cx.app()).id("row")));
    });
    auto const* cap = bench.element("cap");
    ASSERT_TRUE(cap);
    EXPECT_EQ(std::get<gui::Hsla>(*cap->style.background), role(&kit::ThemePalette::popover, bench));
    EXPECT_EQ(cap->style.padding.left, gui::px(6));
    EXPECT_EQ(cap->style.padding.top, gui::px(2));
    EXPECT_EQ(cap->text_style.font_weight, 600);
    EXPECT_TRUE(bench.drew_text("Hand tool"));
}

TEST(CanvasHelp, TheHelpButtonsTooltipIsTheCard)
{
    Tools t;
    // The text must be absent before the hover, otherwise finding it afterwards would not show
    // that the tooltip brought it.
    EXPECT_FALSE(t.bench.drew_text("Canvas navigation"));
    EXPECT_TRUE(t.bench.drew_text("?"));
    t.bench.hover("canvas-help");
    EXPECT_TRUE(t.bench.drew_text("Canvas navigation"));
    EXPECT_TRUE(t.bench.drew_text("Search & add a widget"));
}

} // namespace
} // namespace kovex::features
