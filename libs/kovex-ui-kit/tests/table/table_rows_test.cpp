// Body rows and frozen rows under the pointer: their heights and fills, hover tracking across
// both parts, the action layer and its buttons, the leading controls, and what the row listeners
// emit (and what they leave to the controls inside the row).
#include "table_view_fixture.h"

#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/tooltip.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kovex::kit {
namespace {

using ::testing::ElementsAre;
using testing::order_rows;
using testing::position_rows;
using testing::role;
using testing::TableView;
using testing::tape_rows;
using testing::test_row_action;

// The two parts of one row have separate ids with the same row number. A table without a frozen
// column has only the body part.
gui::ElementId body(std::uint64_t row)
{
    return { "table-row", row };
}
gui::ElementId frozen(std::uint64_t row)
{
    return { "frozen-row", row };
}

// The quads of the last frame filled with `color`.
std::vector<gui::Bounds> quads_filled(gui::Window const& window, gui::Hsla color)
{
    std::vector<gui::Bounds> found;
    for (auto const& primitive : window.scene().primitives) {
        auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
        if (!quad)
            continue;
        // Only plain colours are considered, and the match is exact, so the expected colour has to
        // be computed in the same way as the drawn one.
        if (auto const* fill = std::get_if<gui::Hsla>(&quad->background); fill && *fill == color)
            found.push_back(quad->bounds);
    }
    return found;
}

// The far edges get 0.01 px of slack because they are sums of floats; the near edges are compared
// as they are.
bool inside(gui::Bounds inner, gui::Bounds outer)
{
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y
        && inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + 0.01F
        && inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + 0.01F;
}

float right_of(gui::Bounds bounds)
{
    return bounds.origin.x + bounds.size.width;
}

// Fully opaque and not taken from the theme, so a row showing it can have got it only from
// `tints`.
gui::Hsla const tint = gui::hsla(0.3F, 0.5F, 0.4F, 1);
gui::Hsla const dimmed_hover(gui::App& app)
{
    // The hover colour at 179 of 255 parts opacity, about 0.7. It marks the dimming layer laid
    // over the cells, while the strip behind the buttons uses the same colour undimmed.
    return role(&ThemePalette::hover_bg, app).opacity(179.0F / 255.0F);
}

TEST(TableRows, ATapeRowLightsUpByItsOwnHoverStyleOverItsTintAndNeverTracksHover)
{
    TableView view(storage::TableDensity::Compact);
    auto rows = tape_rows(10);
    rows->tints[2] = tint;
    view.open(std::move(rows));
    EXPECT_EQ(view.bounds(body(2)).size.height, 22);
    EXPECT_EQ(view.background(body(2)), tint);
    EXPECT_EQ(view.background(body(3)), std::nullopt);

    view.hover(body(2));
    EXPECT_EQ(view.background(body(2)), role(&ThemePalette::hover_bg, view.t.app())) << "the hover style over the tint";
    EXPECT_EQ(view.window->cursor_style(), gui::CursorStyle::PointingHand);
    // The tape has no frozen part to keep in step, so the row's own hover style is enough and the
    // state records no hovered row.
    EXPECT_EQ(view.table_state().hovered_row, std::nullopt);
    view.hover(body(3));
    // Moving on gives row 2 its tint back, so the hover fill was only laid over it.
    EXPECT_EQ(view.background(body(2)), tint);
    EXPECT_EQ(view.background(body(3)), role(&ThemePalette::hover_bg, view.t.app()));
}

TEST(TableRows, PointingAtEitherPartOfAnOrderRowHighlightsBothParts)
{
    TableView view;
    view.open(order_rows(20));
    auto const highlight = role(&ThemePalette::hover_bg, view.t.app());
    view.hover(body(7));
    EXPECT_EQ(view.table_state().hovered_row, 7U);
    EXPECT_EQ(view.background(body(7)), highlight);
    EXPECT_EQ(view.background(frozen(7)), highlight);

    view.hover(frozen(4));
    EXPECT_EQ(view.table_state().hovered_row, 4U) << "one move from row 7 to row 4";
    EXPECT_EQ(view.background(body(4)), highlight);
    EXPECT_EQ(view.background(frozen(4)), highlight);
    EXPECT_EQ(view.background(body(7)), std::nullopt);
    // At rest the frozen part is filled with the surface colour, while the body part has no fill
    // of its own.
    EXPECT_EQ(view.background(frozen(7)), role(&ThemePalette::surface, view.t.app()));
    EXPECT_EQ(view.window->cursor_style(), gui::CursorStyle::Arrow) << "the frozen part keeps the default pointer";

    view.hover(body(5));
    EXPECT_EQ(view.table_state().hovered_row, 5U);
    EXPECT_EQ(view.background(frozen(5)), highlight);
    EXPECT_EQ(view.background(frozen(4)), role(&ThemePalette::surface, view.t.app()));
}

TEST(TableRows, CrossingBetweenThePartsOfARowKeepsItHighlighted)
{
    TableView view;
    view.open(order_rows(20));
    // Each step leaves one part and enters the other with the same row number, 3. The leave must
    // not end up clearing the row that the enter has just confirmed.
    for (auto const& part : { frozen(3), body(3), frozen(3) }) {
        view.hover(part);
        EXPECT_EQ(view.table_state().hovered_row, 3U) << part.to_string();
        EXPECT_EQ(view.background(body(3)), role(&ThemePalette::hover_bg, view.t.app())) << part.to_string();
        EXPECT_EQ(view.background(frozen(3)), role(&ThemePalette::hover_bg, view.t.app())) << part.to_string();
    }
    // A point 10 px from the top lies on the header, above all rows.
    view.t.mouse_move(*view.window, { 300, 10 });
    EXPECT_EQ(view.table_state().hovered_row, std::nullopt) << "gone once the pointer is on the header";
}

TEST(TableRows, AFrozenRowHasTheRowHeightAnOpaqueFillADividerAndTheRowsTint)
{
    TableView view;
    auto rows = order_rows(10);
    rows->tints[4] = tint;
    view.open(std::move(rows));
    auto const* row = view.element(frozen(3));
    ASSERT_TRUE(row);
    // The 24 px include the 1 px divider at the bottom, which is why the layers checked further
    // down are 23 px high.
    EXPECT_EQ(row->bounds.size.height, 24);
    EXPECT_EQ(testing::background_of(row), role(&ThemePalette::surface, view.t.app()));
    EXPECT_EQ(row->style.border_widths.bottom.to_pixels(14), 1);
    EXPECT_EQ(row->style.border_widths.top.to_pixels(14), 0);
    EXPECT_EQ(row->style.border_color, role(&ThemePalette::surface_muted, view.t.app()));
    EXPECT_EQ(view.background(frozen(4)), tint);
    EXPECT_EQ(view.background(body(4)), tint);
    view.hover(frozen(4));
    // With a tint the fill stays the same under the pointer, unlike in the tape, where the hover
    // style covers it.
    EXPECT_EQ(view.background(frozen(4)), tint) << "a tinted row keeps its tint while hovered";
    EXPECT_EQ(view.background(body(4)), tint);
}

// An order table whose scrolling columns are 750 px wide in 450 px of room: 300 px hidden.
class RowActionsTest : public ::testing::Test {
protected:
    // The added note brings the scrolling columns to 750 px. Of the 670 px window the frozen
    // symbol takes 220, which leaves 450 visible and 300 hidden. Row 12 has two actions, row 13
    // has one and a tint, and the other rows have none.
    gui::Window& open()
    {
        auto rows = order_rows(20);
        rows->columns.push_back({ "note", "Note", 400, 0 });
        rows->actions[12] = { test_row_action("edit", "Edit"), test_row_action("cancel", "Cancel", true) };
        rows->actions[13] = { test_row_action("edit", "Edit") };
        rows->tints[13] = tint;
        return view.open(std::move(rows), { 670, 400 });
    }

    TableView view;
};

TEST_F(RowActionsTest, AHoveredRowShowsItsActionsAtTheVisibleRightEdge)
{
    auto& window = open();
    // Checked before any pointer move, so the buttons seen below are due to the hover.
    EXPECT_FALSE(view.has("row-action-12-0")) << "only while hovered";
    view.hover(body(12));
    ASSERT_TRUE(view.has("row-action-12-0"));
    ASSERT_TRUE(view.has("row-action-12-1"));
    auto const edit = view.bounds("row-action-12-0");
    auto const cancel = view.bounds("row-action-12-1");
    EXPECT_LT(edit.origin.x, cancel.origin.x) << "in list order";
    EXPECT_EQ(cancel.origin.x - right_of(edit), 6);
    EXPECT_EQ(right_of(view.bounds(body(12))), 220 + 750);
    // The last button ends 10 px before the window's right edge, at 660, although the row itself
    // runs on to 220 + 750 = 970.
    EXPECT_EQ(right_of(cancel), 670 - 10) << "300 px before the row's own end";
    auto const row = view.bounds(body(12));
    auto const layers = quads_filled(window, dimmed_hover(view.t.app()));
    // The layer covers only the visible part of the scrolling cells, 750 - 300 = 450 px, and stops
    // above the 1 px divider: 24 - 1 = 23.
    EXPECT_THAT(layers, ::testing::Contains(gui::Bounds { row.origin, { 750 - 300, 23 } })) << "over the cells";

    // A sideways wheel over the hovered row itself: the row stays hovered and the strip stays
    // at the visible edge while the row moves under it.
    auto const over_row = TableView::middle(view.bounds(body(12)));
    // Scrolling by 100 px moves the row's end from 970 to 870, while the strip has to make up for
    // it and keep its last button at 660.
    view.t.scroll_wheel(window, { 400, over_row.y }, gui::ScrollDelta::pixels({ -100, 0 }));
    EXPECT_EQ(right_of(view.bounds(body(12))), 220 + 750 - 100);
    EXPECT_EQ(right_of(view.bounds("row-action-12-1")), 670 - 10) << "100 px scrolled";

    // Only 200 of the 300 hidden pixels are left, so the 1000 are cut to that and the row ends at
    // 670. The wheel turns at y = 100, well above row 12, so that row has to be hovered again
    // before its buttons are read.
    view.t.scroll_wheel(window, { 400, 100 }, gui::ScrollDelta::pixels({ -1000, 0 }));
    view.hover(body(12));
    EXPECT_EQ(right_of(view.bounds(body(12))), 670) << "scrolled fully right";
    EXPECT_EQ(right_of(view.bounds("row-action-12-1")), 670 - 10) << "the layer ends at the row's end";
}

TEST_F(RowActionsTest, TheButtonsSitOnAnOpaqueStripOverTheEndOfTheRowSoNoCellTextShowsThrough)
{
    open();
    // Row 12 is plain and row 13 tinted; the strip must have the same opaque fill on both.
    for (std::uint64_t const row : { 12U, 13U }) {
        view.hover(body(row));
        auto const id = "row-actions-" + std::to_string(row);
        auto const strip = view.bounds(gui::ElementId("row-actions", row));
        auto const fill = view.background(gui::ElementId("row-actions", row));
        ASSERT_TRUE(fill) << id;
        EXPECT_EQ(*fill, role(&ThemePalette::hover_bg, view.t.app())) << id << ", tinted or not";
        // The row's layer is partly transparent, so the strip needs full opacity to keep the cell
        // text from showing between the buttons.
        EXPECT_EQ(fill->a, 1.0F) << id;
        EXPECT_EQ(strip.origin.y, view.bounds(body(row)).origin.y) << id << ": the row's full height";
        EXPECT_EQ(right_of(strip), 670) << id << ": the visible end of the row";
        auto const first = view.bounds(gui::ElementId("row-action-" + std::to_string(row) + "-0"));
        EXPECT_TRUE(inside(first, strip)) << id;
        EXPECT_GT(strip.size.height, first.size.height) << id;
        // The strip begins 10 px before its first button, the same distance the last button keeps
        // from the right edge.
        EXPECT_EQ(first.origin.x - strip.origin.x, 10) << id;
    }
}

TEST_F(RowActionsTest, TheFrozenPartIsDimmedWithoutButtonsAndOnlyForRowsWithActions)
{
    auto& window = open();
    view.hover(body(12));
    auto const frozen_part = view.bounds(frozen(12));
    // Looks for a frozen layer of 219 by 23 px: 220 less the pane's 1 px border, and 24 less the
    // row's 1 px divider.
    auto const layers = quads_filled(window, dimmed_hover(view.t.app()));
    // Inside the pane's 1 px border, above the row's divider.
    EXPECT_THAT(layers, ::testing::Contains(gui::Bounds { frozen_part.origin, { 219, 23 } }));
    // The frozen part takes the dimming only. Both buttons lie over the scrolling part even though
    // the whole row counts as hovered.
    for (auto const& id : { "row-action-12-0", "row-action-12-1" })
        EXPECT_FALSE(inside(view.bounds(id), frozen_part)) << id;

    view.hover(body(11));
    // Row 11 is highlighted in the full hover colour, so the search for the dimmed one finds
    // nothing, and row 12's layers are gone too.
    EXPECT_TRUE(quads_filled(window, dimmed_hover(view.t.app())).empty()) << "a row without actions";
    EXPECT_FALSE(view.has("row-action-12-0")) << "the buttons went with the pointer";

    // Pointing at the frozen part is enough to bring up the action in the body part, since both
    // parts share the hovered row.
    view.hover(frozen(13));
    EXPECT_EQ(view.background(body(13)), tint) << "tinted, not highlighted";
    EXPECT_TRUE(view.has("row-action-13-0")) << "and still with its action";
}

TEST_F(RowActionsTest, ButtonsTakeTheAccentOrTheDownColours)
{
    open();
    // The colours are given as members of the palette and looked up through `role`, so the cases
    // hold for whichever theme is active.
    struct Case {
        char const* id;
        std::uint32_t ThemePalette::*color;
        std::uint32_t ThemePalette::*hover_fill;
    };
    for (auto const& c : std::array<Case, 2> { {
             { "row-action-12-0", &ThemePalette::accent, &ThemePalette::up_bg },
             { "row-action-12-1", &ThemePalette::down, &ThemePalette::down_bg },
         } }) {
        // The pointer goes to the frozen part first: the row shows its buttons while none of them
        // is under the pointer, so their resting look can be read. It also takes the pointer off
        // the button hovered in the previous case.
        view.hover(frozen(12));
        auto const* button = view.element(c.id);
        ASSERT_TRUE(button) << c.id;
        EXPECT_EQ(button->style.border_color, role(c.color, view.t.app())) << c.id;
        EXPECT_EQ(button->text_style.color, role(c.color, view.t.app())) << c.id;
        EXPECT_EQ(button->text_style.font_weight, 600) << c.id;
        EXPECT_EQ(testing::background_of(button), std::nullopt) << c.id;
        view.hover(c.id);
        // The accent button fills with the palette's `up_bg` and the down one with `down_bg`; at
        // rest neither has a fill.
        EXPECT_EQ(view.background(c.id), role(c.hover_fill, view.t.app())) << c.id;
    }
}

TEST(TableRowActions, AnActionWithATooltipShowsItWhileThePointerRestsOnTheButton)
{
    using namespace std::chrono_literals;
    TableView view;
    auto rows = order_rows(5);
    // Counts how often the tooltip is built, which shows both that it appeared and that it was not
    // built again later.
    int built = 0;
    auto action = test_row_action("cancel", "Cancel", true);
    action.tooltip = std::make_shared<std::function<gui::AnyView(gui::Window&, gui::App&)> const>(
        [&built](gui::Window&, gui::App& app) {
            ++built;
            return new_tooltip("Cancels the order", nullptr, app);
        });
    rows->actions[1] = { action };
    view.open(std::move(rows), { 800, 300 });
    // The button exists only while its row is hovered, so the row has to come first.
    view.hover(body(1));
    view.hover("row-action-1-0");
    view.t.advance_clock(600ms);
    EXPECT_EQ(built, 1);
    // Moving onto the header takes the button away. After another 600 ms the count is still 1, so
    // the departed button starts no further tooltip.
    view.t.mouse_move(*view.window, { 300, 10 });
    view.t.advance_clock(600ms);
    EXPECT_FALSE(view.has("row-action-1-0"));
    EXPECT_EQ(built, 1);
}

TEST(TableRowActions, AButtonIs22PxHighInEveryDensityAndAsWideAsItsLabel)
{
    for (auto const density :
        { storage::TableDensity::Compact, storage::TableDensity::Standard, storage::TableDensity::Comfortable }) {
        TableView view(density);
        auto rows = order_rows(5);
        // Two labels of very different length: "Edit" has 4 characters and the other 22, so a
        // button sized to its text is more than twice as wide, whereas a fixed width would fail.
        rows->actions[1] = { test_row_action("edit", "Edit"), test_row_action("group", "Cancel the whole group") };
        view.open(std::move(rows), { 800, 300 });
        view.hover(body(1));
        // The height does not follow the density, although the rows themselves do: a compact tape
        // row is just 22 px high and a standard row 24.
        EXPECT_EQ(view.bounds("row-action-1-0").size.height, 22);
        EXPECT_EQ(view.bounds("row-action-1-1").size.height, 22);
        EXPECT_GT(view.bounds("row-action-1-1").size.width, 2 * view.bounds("row-action-1-0").size.width);
    }
}

TEST_F(RowActionsTest, AClickOnAnActionReportsItOnceAndNeverReachesTheRow)
{
    auto& window = open();
    view.hover(body(12));
    view.t.click(window, gui::ElementId("row-action-12-1"));
    // One event in all, so neither a second report nor an event of the row beneath came with it.
    ASSERT_EQ(view.events.size(), 1U);
    // The action is reported by its key and the row number. The key is a new shared string here,
    // so the events must compare the text and not the pointer.
    EXPECT_EQ(view.events[0],
        TableEvent(table_event::RowActionClicked { std::make_shared<std::string const>("cancel"), 12 }));
    view.events.clear();
    view.double_click(TableView::middle(view.bounds("row-action-12-0")));
    // A double click on the row itself would give one RowDoubleClicked. On the button it gives two
    // action clicks and nothing from the row.
    EXPECT_THAT(view.event_names(), ElementsAre("RowActionClicked", "RowActionClicked"));
}

TEST(TableRows, PositionsHighlightOnlyTheFirstCellOfAHoveredOrSelectedRow)
{
    TableView view;
    auto rows = position_rows(10);
    // Row 2 is selectable and ticked, and row 4 gets the pointer below, so both reasons for the
    // highlight are present in one frame.
    rows->select_boxes = std::unordered_map<std::size_t, RowSelectBox> { { 2, { true, true } } };
    view.open(std::move(rows), { 700, 400 });
    view.hover(body(4));
    auto const highlight = role(&ThemePalette::hover_bg, view.t.app());
    auto const cells = quads_filled(*view.window, highlight);
    for (std::uint64_t row : { 2, 4 }) {
        // Neither part of the row changes its own fill; the colour must come from a quad of the
        // symbol cell, which the search below looks for.
        EXPECT_EQ(view.background(body(row)), std::nullopt) << row;
        EXPECT_EQ(view.background(frozen(row)), role(&ThemePalette::surface, view.t.app())) << row;
        // The 24 px cell sits centred on the 23 px above the row's divider.
        auto const part = view.bounds(frozen(row));
        // A 24 px cell centred in 23 px sticks out by half a pixel at either end, so its top lies
        // 0.5 px above the row's. The 232 px width tells it apart from other quads in the same
        // colour.
        auto const cell = std::ranges::find_if(cells, [&](gui::Bounds b) {
            return b.origin.x == 0 && std::abs(b.origin.y - (part.origin.y - 0.5F)) < 0.01F && b.size.width == 232;
        });
        EXPECT_NE(cell, cells.end()) << "its Symbol cell " << row;
    }
    EXPECT_EQ(view.table_state().hovered_row, 4U);
}

TEST(TableRows, WithOnlyTheFrozenColumnLeftBodyRowsAreEmptyBars)
{
    TableView view;
    auto rows = position_rows(4);
    // Leaves no scrolling column. The body rows must still be drawn at full height with their
    // divider, so that they stay level with the frozen ones.
    rows->columns.clear();
    view.open(std::move(rows));
    auto const* bar = view.element(body(1));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->bounds.size.height, 24);
    EXPECT_EQ(bar->style.border_widths.bottom.to_pixels(14), 1);
    EXPECT_EQ(view.bounds(frozen(1)).size.height, 24);
}

TEST(TableRowListeners, ADoubleClickOnEitherPartReportsTheRowOnce)
{
    struct Case {
        char const* what;
        // A function instead of finished rows, so that each case builds its own table inside the
        // loop.
        std::unique_ptr<testing::TestRows> (*rows)(std::size_t);
        gui::ElementId part;
        int clicks;
    };
    for (auto& c : std::array<Case, 4> { {
             { "a tape row", &tape_rows, body(3), 2 },
             { "an order's body part", &order_rows, body(3), 2 },
             { "an order's frozen part", &order_rows, frozen(3), 2 },
             { "a triple click", &order_rows, body(3), 3 },
         } }) {
        TableView view;
        view.open(c.rows(10));
        // Taken once before clicking, so all the clicks hit the same point and count as one
        // series.
        auto const at = TableView::middle(view.bounds(c.part));
        for (int i = 0; i < c.clicks; ++i)
            view.t.click(*view.window, at);
        // The event belongs to the second click of a series: the third click of the triple case
        // adds no second report.
        ASSERT_EQ(view.events.size(), 1U) << c.what;
        EXPECT_EQ(view.events[0], TableEvent(table_event::RowDoubleClicked { 3 })) << c.what;
    }
}

TEST(TableRowListeners, ARightPressReportsTheRowAndThePointerAtOnce)
{
    for (auto const& part : { body(5), frozen(5) }) {
        TableView view;
        auto& window = view.open(order_rows(10));
        auto const at = TableView::middle(view.bounds(part));
        // Pressed and released as separate steps, to show that the event comes with the press and
        // that the release is silent.
        view.t.mouse_down(window, at, gui::MouseButton::Right);
        ASSERT_EQ(view.events.size(), 1U) << part.to_string();
        // The event carries the pointer's position in the window, the same point that was pressed,
        // not one relative to the row or its part.
        EXPECT_EQ(view.events[0], TableEvent(table_event::RowContextMenu { 5, at }));
        view.t.mouse_up(window, at, gui::MouseButton::Right);
        EXPECT_EQ(view.events.size(), 1U) << "the release adds nothing";
    }
}

// The x of the first glyph drawn inside `bounds`.
std::optional<float> first_glyph_x(gui::Window const& window, gui::Bounds bounds)
{
    for (auto const& primitive : window.scene().primitives) {
        auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind);
        // A run is judged by its first glyph alone, so text that starts outside the bounds is
        // passed over even if it reaches in. Without a match the result is empty.
        if (run && !run->positions.empty() && bounds.contains(run->positions.front()))
            return run->positions.front().x;
    }
    return std::nullopt;
}

TEST(TableRowLeads, AnOrderGroupShowsItsChevronTreeLinesAndBlanks)
{
    TableView view;
    auto rows = order_rows(6);
    // Row 0 is an open group with rows 1 to 3 as its members, row 4 stands alone and row 5 is a
    // closed group. One table thus shows each kind of lead.
    rows->leads = { { 0, row_lead::Toggle { true } }, { 1, row_lead::Branch {} }, { 2, row_lead::Branch {} },
        { 3, row_lead::Branch {} }, { 4, row_lead::Spacer {} }, { 5, row_lead::Toggle { false } } };
    auto& window = view.open(std::move(rows));
    // One open and one closed group, so exactly one chevron of each direction.
    EXPECT_EQ(testing::sprites_of(window, icon_asset_path(IconName::ChevronDown)).size(), 1U);
    EXPECT_EQ(testing::sprites_of(window, icon_asset_path(IconName::ChevronRight)).size(), 1U);
    EXPECT_EQ(view.bounds(gui::ElementId("row-toggle", 0)).size.width, 16);
    EXPECT_EQ(view.bounds(gui::ElementId("row-toggle", 0)).origin.x, 7) << "after the cell's padding";

    // One line per member, 1 px wide, 8 px into its 28 px box.
    std::size_t lines = 0;
    // The border colour is used for other quads as well, so a tree line is recognised by its 1 px
    // width and its x, 7 px of padding plus 8 = 15.
    for (auto const& line : quads_filled(window, role(&ThemePalette::border, view.t.app()))) {
        if (line.size.width == 1 && line.origin.x == 7 + 8)
            ++lines;
    }
    EXPECT_EQ(lines, 3U);

    auto const text_x = [&](std::uint64_t row) { return first_glyph_x(window, view.bounds(frozen(row))); };
    // Checked first, because the comparisons after it dereference the result.
    ASSERT_TRUE(text_x(4));
    // The text starts after the padding and the lead: 7 + 16 = 23 px behind a blank and 7 + 28 =
    // 35 px behind a tree line. The 1.5 px of slack allow for a glyph that does not start exactly
    // at its box.
    EXPECT_NEAR(*text_x(4), 7 + 16, 1.5) << "a single order after a 16 px blank";
    EXPECT_NEAR(*text_x(1), 7 + 28, 1.5);

    TableView tape;
    auto& tape_window = tape.open(tape_rows(2));
    // The tape was given no leads, so its text starts right after the 7 px padding.
    EXPECT_NEAR(*first_glyph_x(tape_window, tape.bounds(body(0))), 7, 1.5) << "the tape's first cell holds its content";
}

TEST(TableRowLeads, TheToggleAndTheSelectionBoxReportOnlyThemselves)
{
    struct Case {
        gui::ElementId control;
        char const* event;
    };
    for (auto const& c : std::array<Case, 2> { {
             { { "row-toggle", 1 }, "RowToggleClicked" },
             { { "row-select", 1 }, "RowSelectClicked" },
         } }) {
        TableView view;
        auto rows = position_rows(5);
        // Row 1 gets both a toggle and a selection box, so each case also shows that the click on
        // one does not set off the other.
        rows->leads[1] = row_lead::Toggle { false };
        rows->select_boxes = std::unordered_map<std::size_t, RowSelectBox> { { 1, { true, false } } };
        view.open(std::move(rows));
        view.double_click(TableView::middle(view.bounds(c.control)));
        // Two clicks give two events of the control. A RowDoubleClicked among them would mean the
        // row had heard the presses too.
        EXPECT_THAT(view.event_names(), ElementsAre(c.event, c.event)) << c.control.to_string();
        EXPECT_EQ(view.events[0].index(), view.events[1].index());
        view.events.clear();
        view.t.mouse_down(*view.window, TableView::middle(view.bounds(c.control)), gui::MouseButton::Right);
        view.t.mouse_up(*view.window, TableView::middle(view.bounds(c.control)), gui::MouseButton::Right);
        // Only the selection box is held to silence on a right press; for the toggle nothing is
        // checked here.
        if (c.event == std::string("RowSelectClicked")) {
            EXPECT_TRUE(view.events.empty()) << "the box keeps presses from the row";
        }
    }
}

TEST(TableRowLeads, SelectionBoxesKeepEveryRowsContentInPlace)
{
    TableView view;
    auto rows = position_rows(30);
    // The first flag says whether a row can be selected and the second whether it is ticked: row 0
    // is ticked, row 1 could be, row 2 cannot. The other rows have no entry.
    rows->select_boxes = std::unordered_map<std::size_t, RowSelectBox> { { 0, { true, true } }, { 1, { true, false } },
        { 2, { false, false } } };
    auto& window = view.open(std::move(rows));
    EXPECT_EQ(view.bounds(gui::ElementId("row-select", 0)).size.width, 22);
    EXPECT_TRUE(view.has(gui::ElementId("row-select", 1)));
    EXPECT_FALSE(view.has(gui::ElementId("row-select", 2))) << "an unselectable row has a bare box";
    EXPECT_EQ(testing::sprites_of(window, icon_asset_path(IconName::Check)).size(), 1U) << "only the ticked row";
    auto const ticked = quads_filled(window, role(&ThemePalette::accent, view.t.app()));
    // Other quads may share the accent colour, so the ticked box is picked out by its 13 px width.
    auto const square = std::ranges::find_if(ticked, [](gui::Bounds b) { return b.size.width == 13; });
    EXPECT_NE(square, ticked.end()) << "a 13 px filled square";
    for (std::uint64_t row : { 0, 1, 2 })
        EXPECT_NEAR(*first_glyph_x(window, view.bounds(frozen(row))), 7 + 22, 1.5) << row;

    // The wheel over a box still scrolls the table.
    auto const before = view.bounds(frozen(3)).origin.y;
    // The box keeps presses from the row but must let the wheel through. The 24 px are one row's
    // height, so row 3 has to move up by exactly that much.
    view.t.scroll_wheel(
        window, TableView::middle(view.bounds(gui::ElementId("row-select", 1))), gui::ScrollDelta::pixels({ 0, -24 }));
    EXPECT_EQ(view.bounds(frozen(3)).origin.y, before - 24);
}

} // namespace
} // namespace kovex::kit
