// The tape's rows drawn as lines of text look as its cells drawn one by one do: the same quads,
// clips and glyphs, and the same measured widths of its end-aligned columns (of those out of
// sight too).
#include "kit_harness.h"
#include "layer_probes.h"

#include "../shared/view_steps.h"

#include <kovex/features/time_and_sales/time_sales_table.h>
#include <kovex/kit/table/data_table.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kovex::features::time_and_sales {
namespace {

// The tape drawn cell by cell, from `render_cell`.
class CellByCellTable final : public TimeSalesTable {
public:
    using TimeSalesTable::TimeSalesTable;
    std::optional<std::vector<kit::TableTextCell>> text_row(std::size_t, gui::App&) override { return std::nullopt; }
};

struct DrawnTape {
    std::vector<gui::Primitive> primitives;
    kit::ContentWidths widths;
};

DrawnTape draw_tape(bool as_text, std::vector<TapeColumn> const& columns, gui::Size<gui::Pixels> size)
{
    kit::testing::TestPrefs prefs;
    gui::TestApp t;
    kit::testing::load_fonts_and_icons(t);
    EXPECT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-Medium.otf"));
    prefs.install(t.app());
    auto table = as_text ? std::make_unique<TimeSalesTable>(t.app()) : std::make_unique<CellByCellTable>(t.app());
    table->columns = columns;
    // Prints of other days and of today, each direction, a price that needs more room than its
    // column's default, and one print without a time.
    table->rows = {
        { "09:30:04", "2024-03-05", 12'345.678901, 250, 6, TickDirection::Up },
        { "09:30:03", "", 101.25, 1'234'567, 5, TickDirection::Down },
        { "09:30:02", "2024-03-05", 101.5, 300, 4, TickDirection::Unchanged },
        { "", "", std::nan(""), 0, 3, TickDirection::Unchanged },
        { "09:30:01", "2024-03-04", 0.1234, 100, 2, TickDirection::Up },
    };
    table->selected = 2;
    auto state = t.app().new_entity(kit::new_table_state(std::move(table)));
    auto data_table = kit::new_data_table(state, t.app());
    auto& window = kit::testing::open_rooted_window(
        t, size, [view = data_table](gui::Window&, gui::App&) { return gui::AnyView(view).into_element(); });
    features::testing::redraw_twice(t, window);
    return { window.scene().primitives, *state.read(t.app()).content_widths };
}

TEST(TimeSalesTable, RowsDrawnAsLinesOfTextLookAsTheirCellsDrawnOneByOne)
{
    struct Case {
        char const* name;
        std::vector<TapeColumn> columns;
        gui::Size<gui::Pixels> size;
    };
    for (auto const& c :
        { Case { "time, price, size", { TapeColumn::Time, TapeColumn::Price, TapeColumn::Size }, { 400, 300 } },
            Case { "size, time, price", { TapeColumn::Size, TapeColumn::Time, TapeColumn::Price }, { 400, 300 } },
            Case { "cut by the window", { TapeColumn::Time, TapeColumn::Price, TapeColumn::Size }, { 170, 300 } } }) {
        auto const cells = draw_tape(false, c.columns, c.size);
        auto const text = draw_tape(true, c.columns, c.size);
        // Cells out of sight are measured too, as the whole table in sight measures them.
        EXPECT_EQ(text.widths, draw_tape(false, c.columns, { 400, 300 }).widths) << c.name;
        EXPECT_GT(cells.widths.at("price"), 84) << c.name << ": the long price widens its column";
        ASSERT_EQ(text.primitives.size(), cells.primitives.size()) << c.name;
        for (std::size_t i = 0; i < text.primitives.size(); ++i)
            EXPECT_EQ(text.primitives[i], cells.primitives[i]) << c.name << ", primitive " << i;
    }
}

} // namespace
} // namespace kovex::features::time_and_sales
