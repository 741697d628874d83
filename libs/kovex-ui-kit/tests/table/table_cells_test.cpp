// Cell frames and measuring: the width an end-aligned value asks for by density and scale, that
// a column only ever widens and the table settles, the frame's geometry and font, the totals
// widening the body's column, texts cut with an ellipsis after their start, and which cells take
// clicks.
#include "table_view_fixture.h"

#include <kovex/kit/table/table_cells.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using ::testing::ElementsAre;
using testing::frozen_symbol_rows;
using testing::position_rows;
using testing::role;
using testing::TableView;
using testing::tape_rows;

// The stored width is the measured one plus padding on both sides and 1 px of grid line, divided
// by the scale and rounded up. At standard density that is 90 + 14 + 1 = 105, and at scale 1.25 it
// is 105 / 1.25 = 84. Padding follows the rem size: 16.8 instead of 14 gives 90 + 16.8 + 1 =
// 107.8, so 108.
TEST(TableCellMeasure, AValueAsksForItsWidthWithPaddingAndGridLineUnscaled)
{
    struct Case {
        storage::TableDensity density;
        float rem;
        float scale;
        float measured;
        float stored;
    };
    for (auto const& c : std::array<Case, 7> { {
             { storage::TableDensity::Standard, 14, 1, 90, 105 },
             { storage::TableDensity::Compact, 14, 1, 90, 103 },
             { storage::TableDensity::Comfortable, 14, 1, 90, 107 },
             { storage::TableDensity::Standard, 14, 1.25F, 90, 84 },
             { storage::TableDensity::Standard, 16.8F, 1, 90, 108 }, // 7 px of padding at font scale 1.2
             { storage::TableDensity::Standard, 14, 0, 0.5F, 1550 }, // a scale at or below 0.01 counts as 0.01
             { storage::TableDensity::Standard, 14, 1, 90.2F, 106 },
         } }) {
        TableView view(c.density);
        auto& window = view.open(tape_rows(0));
        window.set_rem_size(c.rem);
        // A map of its own, apart from the table's, so it holds only what this one call recorded.
        auto widths = std::make_shared<ContentWidths>();
        record_content_width(
            { "price", widths, view.state->id(), c.scale }, { { 0, 0 }, { c.measured, 20 } }, window, view.t.app());
        EXPECT_EQ(widths->at("price"), c.stored) << c.rem << " " << c.scale << " " << c.measured;
    }
}

// The widths asked for are 105, 75, 105 and 110. The second and third do not exceed what is
// stored, so they change nothing and stay silent. If they notified, each frame that measures a
// cell could cause another one.
TEST(TableCellMeasure, AStoredWidthOnlyGrowsAndOnlyGrowingNotifies)
{
    TableView view;
    auto& window = view.open(tape_rows(0));
    window.set_rem_size(14);
    int notified = 0;
    auto const watch
        = view.t.app().observe(*view.state, [&](gui::Entity<TableState> const&, gui::App&) { ++notified; });
    auto widths = std::make_shared<ContentWidths>();
    CellMeasurement const price { "price", widths, view.state->id(), 1 };
    std::vector<float> stored;
    // The stored width is read after each step, so the list shows the whole course and not only
    // the end.
    for (float measured : { 90.0F, 60.0F, 90.0F, 95.0F }) {
        record_content_width(price, { { 0, 0 }, { measured, 20 } }, window, view.t.app());
        stored.push_back(widths->at("price"));
    }
    EXPECT_THAT(stored, ElementsAre(105, 105, 105, 110));
    EXPECT_EQ(notified, 2);
}

// Follows a width the whole way: a drawn cell is measured, its column grows in the layout, and the
// table then comes to rest. The long price is on row 1, column 1; the long status, on row 2,
// column 0, is start-aligned and must leave its column alone.
TEST(TableCellMeasure, AWideValueWidensItsColumnOnceAndTheTableSettles)
{
    TableView view;
    auto rows = tape_rows(3);
    rows->cell_texts[1 * 1000 + 1] = "12,345,678.123456";
    rows->cell_texts[2 * 1000 + 0] = "a status far longer than its column could ever show";
    auto& window = view.open(std::move(rows));
    auto const& state = view.table_state();
    ASSERT_TRUE(state.content_widths->contains("price"));
    auto const widened = state.content_widths->at("price");
    // 84 px is the price column's width before any measuring, so the value has really widened it.
    EXPECT_GT(widened, 84);
    auto const layout = column_layout(state);
    EXPECT_EQ(layout.columns[1].width, widened);
    EXPECT_EQ(layout.columns[0].width, 132) << "start-aligned content is cut, not measured";
    EXPECT_FALSE(state.content_widths->contains("time"));

    // One refresh must lead to exactly one more frame. A second one would mean that drawing the
    // same values had notified the table again.
    auto const frames = window.frame_count();
    window.refresh();
    view.t.run_until_parked();
    EXPECT_EQ(window.frame_count(), frames + 1) << "no further widening";
    // Without the long texts the cells need less room, but the column keeps its width, so it does
    // not jump about as values change.
    view.change_rows([](testing::TestRows& r) { r.cell_texts.clear(); });
    EXPECT_EQ(view.table_state().content_widths->at("price"), widened) << "shorter values never narrow it";
}

TEST(TableCellFrame, ACellIsItsColumnsWidthWithTheGridLineAndEndAlignedNumbers)
{
    TableView view;
    auto rows = position_rows(3);
    // The row type's own list leaves out the leading column, so its entry i is drawn as column i +
    // 1. The note is the fourth entry and becomes column 4, a start-aligned one to set against the
    // numbers.
    rows->columns.push_back({ "note", "Note", 90, 0 });
    // The pairs are row and column. Both cells are made clickable because only such cells carry an
    // id by which they can be found.
    rows->clickable = { { 1, 1 }, { 1, 4 } };
    view.open(std::move(rows), { 800, 300 });
    // Taken after the first draw, so it includes whatever the measured values added to the
    // columns.
    auto const layout = column_layout(view.table_state());
    struct Case {
        std::size_t column;
        bool end;
    };
    for (auto const& c : std::array<Case, 2> { { { 1, true }, { 4, false } } }) {
        auto const* cell = view.element_in({ "table-row", 1 }, { "table-cell", c.column });
        ASSERT_TRUE(cell) << c.column;
        EXPECT_EQ(cell->bounds.size.width, layout.columns[c.column].width) << c.column;
        EXPECT_EQ(cell->bounds.size.height, 24) << c.column;
        EXPECT_EQ(cell->style.border_widths.right.to_pixels(14), 1) << c.column;
        EXPECT_EQ(cell->style.border_widths.bottom.to_pixels(14), 0) << c.column;
        EXPECT_EQ(cell->style.border_color, role(&ThemePalette::surface_muted, view.t.app())) << c.column;
        EXPECT_EQ(cell->style.padding.left.absolute().to_pixels(14), 7) << c.column;
        EXPECT_EQ(cell->text_style.font_family, data_font_family(view.t.app())) << c.column;
        // Both cells use the data font, but digits of equal width are wanted only where numbers
        // line up at the end; a start-aligned text must not have them.
        EXPECT_EQ(cell->text_style.font_features == tabular_nums_features(), c.end) << "tabular digits " << c.column;
    }
}

// The totals and the body share the stored widths. A total wider than its column must therefore
// widen the body's cells too, or the sum would no longer stand under its numbers.
TEST(TableCellFrame, TheTotalsRowSitsUnderBothPanesAndAWideTotalWidensTheBodysColumn)
{
    TableView view(storage::TableDensity::Comfortable);
    auto rows = position_rows(3);
    rows->columns[0].width = 40; // "total:qty" needs more
    // Makes the quantity on row 0 clickable so that its cell can be found by id; it is column 1,
    // though its entry in the list is number 0.
    rows->clickable = { { 0, 1 } };
    auto& window = view.open(std::move(rows), { 800, 300 });
    auto const widened = view.table_state().content_widths->at("qty");
    EXPECT_GT(widened, 40);
    auto const* cell = view.element_in({ "table-row", 0 }, { "table-cell", 1 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->bounds.size.width, widened) << "the body cell takes the total's width";

    // Both parts: 27 px high on the totals fill with a 1 px top line, at the bottom of each pane.
    std::vector<gui::Bounds> parts;
    for (auto const& primitive : window.scene().primitives) {
        auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
        auto const* fill = quad ? std::get_if<gui::Hsla>(&quad->background) : nullptr;
        // The totals fill is also the hover colour, so the colour alone could match a row. The top
        // edge at 300 - 27 = 273 narrows it to quads that start where the totals row does.
        if (fill && *fill == role(&ThemePalette::hover_bg, view.t.app()) && quad->bounds.origin.y == 300 - 27) {
            parts.push_back(quad->bounds);
            EXPECT_EQ(quad->border_widths.top, 1);
            EXPECT_EQ(quad->border_color, role(&ThemePalette::border, view.t.app()));
        }
    }
    // One part for each pane, the frozen one painted first. Asserted, since the lines below index
    // into the list.
    ASSERT_EQ(parts.size(), 2U);
    EXPECT_EQ(parts[0].origin.x, 0);
    EXPECT_EQ(parts[0].size.height, 27);
    EXPECT_EQ(parts[1].origin.x, 232) << "the scrolling part, right of the frozen pane";
}

// Gives the ids of the glyphs that this text has in this font and size, for comparison with what
// was drawn. The shaped line may consist of several runs, so their glyphs are joined in order.
std::vector<std::uint32_t> shaped_glyphs(std::string const& text, gui::Font const& font, float size, gui::App& app)
{
    std::array<gui::TextRun, 1> runs;
    // The run's length is counted in bytes, as size() gives it, so that it covers the whole string
    // even where a character takes several bytes, such as the ellipsis.
    runs[0].length = text.size();
    runs[0].font = font;
    std::vector<std::uint32_t> glyphs;
    for (auto const& run : app.text_system().shape_line(text, size, runs).layout().runs)
        for (auto const& glyph : run.glyphs)
            glyphs.push_back(glyph.id);
    return glyphs;
}

// How the text runs drawn from within `bounds` show `text` in `font`: "whole", "cut" (its first
// glyphs, then an ellipsis, inside the bounds), or what else they draw.
std::string drawn_as(
    gui::Window& window, gui::Bounds bounds, std::string const& text, gui::Font const& font, gui::App& app)
{
    std::string seen;
    for (auto const& primitive : window.scene().primitives) {
        auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind);
        if (!run || run->glyphs.empty() || !bounds.contains({ run->positions.front().x + 1, bounds.center().y }))
            continue;
        // Shaped at the size of the drawn run itself, so the caller need not know it for a title
        // or a cell.
        auto const whole = shaped_glyphs(text, font, run->font_size, app);
        auto const ellipsis = shaped_glyphs("\u2026", font, run->font_size, app);
        if (run->glyphs == whole)
            return "whole";
        // Everything but the last glyph, which is the ellipsis if the text was cut. The run is
        // known not to be empty here, so the subtraction cannot wrap.
        auto const kept = std::span(run->glyphs).first(run->glyphs.size() - 1);
        bool const inside = run->positions.back().x < bounds.right();
        // The length is compared before std::equal, which reads as many glyphs from the whole text
        // as were kept and would otherwise run past its end. The check of the last position makes
        // sure that the ellipsis itself is not clipped.
        if (run->glyphs.back() == ellipsis.at(0) && kept.size() < whole.size()
            && std::equal(kept.begin(), kept.end(), whole.begin()) && inside)
            return "cut";
        seen += std::to_string(run->glyphs.size()) + " other glyphs ";
    }
    // Runs that are neither whole nor cut are gathered with their glyph counts, so a failed
    // comparison says what was drawn instead.
    return seen.empty() ? "nothing" : seen;
}

TEST(TableCellCut, ATextWiderThanItsCellOrHeaderIsItsStartThenAnEllipsis)
{
    // 150 px: the symbol gives way to 72 px, and the 100 px quantity and the type are drawn in the
    // 78 px left beside it.
    TableView view;
    auto rows = frozen_symbol_rows();
    // Entry 1 of the list is drawn as column 2. Its 100 px are more than the 78 px of room, so the
    // column is drawn at 78.
    rows->columns[1] = { "qty", "Quantity held", 100, 2 };
    rows->cell_texts[1 * 1000 + 0] = "SPY Call 08/01/27 at $590";
    rows->cell_texts[1 * 1000 + 2] = "-12,345,678.90";
    rows->cell_texts[1 * 1000 + 3] = "Stop limit on close";
    auto& window = view.open(std::move(rows), { 150, 200 });
    view.t.run_until_parked();
    auto& app = view.t.app();
    gui::Font const text {};
    gui::Font number;
    number.family = data_font_family(app);
    number.features = tabular_nums_features();
    gui::Font title;
    title.weight = 500;
    struct Case {
        char const* what;
        std::size_t column;
        bool title;
        std::string text;
        gui::Font font;
        float width;
        // Scrolled sideways so far from the left end, the column whole in view.
        float scroll;
        char const* drawn;
    };
    // The scroll is the sum of the drawn widths to the left of the column: 60 for the quantity,
    // after the side, and 60 + 78 = 138 for the type. This puts the column's left edge at 72,
    // right beside the frozen symbol.
    for (auto const& c : std::array<Case, 5> { {
             { "the frozen symbol", 0, false, "SPY Call 08/01/27 at $590", text, 72, 0, "cut" },
             { "the side", 1, false, "side:1", text, 60, 0, "whole" },
             { "the quantity's title", 2, true, "Quantity held", title, 78, 60, "cut" },
             { "the quantity", 2, false, "-12,345,678.90", number, 78, 60, "cut" },
             { "the type", 3, false, "Stop limit on close", text, 78, 138, "cut" },
         } }) {
        // Going back to the left end first makes each scroll count from zero and not from where
        // the case before stopped. The pointer at x 140 is over the scrolling area.
        view.t.scroll_wheel(window, { 140, 100 }, gui::ScrollDelta::pixels({ 1000, 0 }));
        view.t.scroll_wheel(window, { 140, 100 }, gui::ScrollDelta::pixels({ -c.scroll, 0 }));
        view.t.run_until_parked();
        auto area = view.bounds(gui::ElementId("col-head", c.column));
        EXPECT_NEAR(area.size.width, c.width, 0.5F) << c.what;
        EXPECT_NEAR(area.left(), c.column == 0 ? 0 : 72, 0.5F) << c.what << ": in view";
        if (!c.title) {
            // The header gives the column's place and width, and for a value the height comes from
            // row 1, where the long texts were set. The symbol is in the frozen pane, so its row
            // is looked up there.
            auto const row = view.bounds(gui::ElementId(c.column == 0 ? "frozen-row" : "table-row", 1));
            area.origin.y = row.origin.y;
            area.size.height = row.size.height;
        }
        EXPECT_EQ(drawn_as(window, area, c.text, c.font, app), c.drawn) << c.what;
    }
}

// A clickable cell must keep its clicks to itself. The double click on it has to give two cell
// clicks and no double click of the row.
TEST(TableCellClicks, OnlyClickableCellsReportClicksAndTheRowNeverAlsoTakesThem)
{
    TableView view;
    auto rows = position_rows(4);
    rows->clickable = { { 2, 2 } };
    auto& window = view.open(std::move(rows), { 800, 300 });
    auto const* cell = view.element_in({ "table-row", 2 }, { "table-cell", 2 });
    ASSERT_TRUE(cell);
    // One cell was marked, and the same column on the other three rows must not carry the id.
    EXPECT_EQ(view.window->rendered_all({ "table-cell", 2 }).size(), 1U) << "only that row's cell";
    view.double_click(TableView::middle(cell->bounds));
    EXPECT_THAT(view.event_names(), ElementsAre("CellClicked", "CellClicked"));
    EXPECT_EQ(view.events[0], TableEvent(table_event::CellClicked { 2, 2 }));
    view.events.clear();
    auto const quantity = view.bounds({ "table-row", 1 });
    // A point 40 px into row 1, which has no clickable cell. One click there is not a double click
    // either, so nothing is reported.
    view.t.click(window, { quantity.origin.x + 40, quantity.origin.y + 10 });
    EXPECT_TRUE(view.events.empty()) << "a plain cell";
}

} // namespace
} // namespace kovex::kit
