// What each cell of the positions table shows: the text, colour role and weight of an ordinary
// cell, the take-profit and stop-loss cells with their badges and tooltip, the totals row, the
// row tints and the empty state; and the elements built from them. Nothing here changes state.
#pragma once

#include <kovex/features/positions/positions_columns.h>
#include <kovex/features/positions/positions_rows.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/executor.h>
#include <gui/window.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::positions {

class PositionsTable;

using PaletteRole = std::uint32_t kit::ThemePalette::*;

// One text cell; an empty one draws nothing.
struct CellLook {
    std::string text;
    PaletteRole color { &kit::ThemePalette::text };
    std::uint16_t weight { 400 };
    std::optional<float> size_px; // none: the table's text size
    bool empty { false };
    bool in_the_money_badge { false }; // the symbol cell's "ITM"
};

// `up` above 0, `down` below, `text_muted` at 0 or without a value.
PaletteRole signed_role(std::optional<double> value);

// The cell of `column` (none: the symbol column) for a row; the exit columns have their own.
CellLook positions_cell_look(PositionRow const& row, std::optional<PositionColumn> column);

// "—" for an absent or unconvertible instant, else "%H:%M:%S" in New York.
std::string format_quote_time(std::optional<std::int64_t> unix_ms);
// "$" and the abbreviated value; "—" when absent.
std::string format_market_cap(std::optional<double> value);

// A take-profit or stop-loss cell.
struct ExitCell {
    enum class Shows : std::uint8_t { Nothing, Dash, Exit };
    Shows shows { Shows::Nothing };
    std::string text; // the shown exit's price, and " +n" for the n others
    bool over { false }; // the working exits cover more than the position
    bool held_badge { false }; // no exit of the kind is working
    std::vector<std::string> tooltip;
};

ExitCell positions_exit_cell(PositionRow const& row, core::ExitKind kind);

// One line per exit order, in order: the prefix ("Take profit" or "Stop loss"), its price ("—"
// without one), " × " and what is left of it, and " · Held until its entry fills" for a held one.
std::vector<std::string> position_exit_order_lines(
    std::span<core::PositionExitEntry const> entries, std::string_view prefix);

// A take-profit or stop-loss cell of a row with a position and exits.
bool positions_cell_clickable(PositionRow const& row, std::optional<PositionColumn> column);

// The totals row's cell of `column` (none: the symbol column).
CellLook positions_total_look(PositionsSummary const& summary, std::optional<PositionColumn> column);

// The tint of a row: the cursor's while the table has focus, else the change mark's.
std::optional<gui::Hsla> positions_row_tint(
    PositionsTable const& table, std::size_t row, gui::Instant now, gui::App& app);

gui::AnyElement render_positions_cell(
    PositionsTable const& table, std::size_t row, std::size_t column, gui::Window& window, gui::App& app);
gui::AnyElement positions_value_cell(
    PositionsSummary const& summary, std::optional<PositionColumn> column, gui::App& app);
gui::AnyElement render_positions_empty_state(bool loading, gui::App& app);

} // namespace kovex::features::positions
