// The positions table's cells: their texts and colours, the exit cells, the totals row, the
// row tints and the empty state.
#include <kovex/features/positions/positions_cells.h>

#include <kovex/core/format.h>
#include <kovex/core/market_time.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/positions/positions_table.h>
#include <kovex/features/shared/empty_state.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <chrono>
#include <cmath>
#include <fmt/format.h>

namespace kovex::features::positions {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Shared by the cells that have no value to show. Exchange, time, volume and market cap cells all
// fall back to this one text, so an absent value looks the same in those columns.
std::string const dash { core::absent_mark };

CellLook text_look(std::string text, PaletteRole color = &ThemePalette::text, std::uint16_t weight = 400)
{
    return CellLook { std::move(text), color, weight, std::nullopt, false, false };
}

CellLook empty_look()
{
    CellLook look;
    look.empty = true;
    return look;
}

// A missing quote and a quote without a tick both give the muted dash. A tick of zero is a real
// value and gives "=" in the normal text colour, so an unchanged price can be told from an unknown
// one.
CellLook tick_look(core::Quote const* quote)
{
    auto const tick = quote ? quote->tick : std::nullopt;
    if (!tick)
        return text_look(dash, &ThemePalette::text_muted);
    if (*tick > 0)
        return text_look("\u25B2", &ThemePalette::up);
    if (*tick < 0)
        return text_look("\u25BC", &ThemePalette::down);
    return text_look("=");
}

// Reads one optional member through a pointer to member, so callers need not test the quote first.
// A null quote reads the same as a field that is absent.
template<typename T>
std::optional<T> quote_field(core::Quote const* quote, std::optional<T> core::Quote::*field)
{
    return quote ? (*quote).*field : std::nullopt;
}

// A quote's number as the cells read it: a NaN or an infinity is no number to show.
std::optional<double> quote_field(core::Quote const* quote, std::optional<double> core::Quote::*field)
{
    // A plain function wins over the template above when both match equally, so fields held as
    // optional doubles come through here and lose their NaN and infinite values. Sizes, times or
    // names of any other type take the template unchanged.
    return core::finite_or_absent(quote ? (*quote).*field : std::nullopt);
}

// Cleans the value before formatting, so callers may pass raw doubles, as the Last cell and the
// exit prices do.
std::string auto_text(std::optional<double> value)
{
    return core::format_opt_grouped_auto(core::finite_or_absent(value));
}

// A quote column's look; none for the columns that are not read from the quote.
std::optional<CellLook> quote_look(core::Quote const* quote, PositionColumn column)
{
    using C = PositionColumn;
    // Covers the plain prices, which keep the default text colour. The columns with a sign, a
    // fixed number of decimals or a text of their own are spelled out in the switch.
    auto price
        = [&](std::optional<double> core::Quote::*field) { return text_look(auto_text(quote_field(quote, field))); };
    switch (column) {
    case C::Close: return price(&core::Quote::close);
    case C::Open: return price(&core::Quote::open);
    case C::High: return price(&core::Quote::high);
    case C::Low: return price(&core::Quote::low);
    case C::Bid: return price(&core::Quote::bid);
    case C::Ask: return price(&core::Quote::ask);
    case C::Mark: return price(&core::Quote::mid_price);
    case C::Spread: return price(&core::Quote::spread);
    case C::Dividend: return price(&core::Quote::dividend);
    case C::NetChange: {
        // Text and colour come from the same cleaned value, so a NaN change is formatted as absent
        // and coloured muted, never up or down.
        auto const change = quote_field(quote, &core::Quote::net_change);
        return text_look(core::format_opt_grouped_signed_auto(change), signed_role(change));
    }
    case C::BidSize: return text_look(core::format_opt_grouped(quote_field(quote, &core::Quote::bid_size), 0));
    case C::AskSize: return text_look(core::format_opt_grouped(quote_field(quote, &core::Quote::ask_size), 0));
    case C::BidExchange: return text_look(quote_field(quote, &core::Quote::bid_exchange).value_or(dash));
    case C::AskExchange: return text_look(quote_field(quote, &core::Quote::ask_exchange).value_or(dash));
    case C::Tick: return tick_look(quote);
    case C::TradeTime: return text_look(format_quote_time(quote_field(quote, &core::Quote::trade_time)));
    case C::QuoteTime: return text_look(format_quote_time(quote_field(quote, &core::Quote::quote_time)));
    case C::AvgVolume: {
        auto const volume = quote_field(quote, &core::Quote::avg_volume);
        return text_look(volume ? core::format_abbrev(*volume) : dash);
    }
    case C::MarketCap: return text_look(format_market_cap(quote_field(quote, &core::Quote::market_cap)));
    case C::Pe: return text_look(core::format_opt_grouped(quote_field(quote, &core::Quote::pe), 1));
    // Not an error: it tells positions_cell_look that the quote has nothing for this column, and
    // the cell then stays empty. A new quote column must get a case above or it will draw blank.
    default: return std::nullopt;
    }
}

CellLook money_look(std::optional<double> shown, bool header, bool signed_value)
{
    auto const value = core::finite_or_absent(shown);
    std::uint16_t const weight = header ? 600 : 400;
    if (signed_value)
        return text_look(core::format_opt_grouped_signed(value, 2), signed_role(value), weight);
    return text_look(core::format_opt_grouped(value, 2), &ThemePalette::text, weight);
}

// The end-aligned cells sit at their content's width, which widens the column, so only the
// symbol cell is cut to fit.
enum class Fit : std::uint8_t { Natural, Truncated };

gui::Div text_cell(CellLook const& look, gui::App& app, Fit fit = Fit::Natural)
{
    auto cell = gui::div();
    // A flex item does not shrink below its content by default, so the zero minimum width is what
    // lets the ellipsis appear.
    if (fit == Fit::Truncated)
        cell.min_w(gui::px(0)).overflow_hidden().whitespace_nowrap().text_ellipsis();
    cell.text_color(theme_color(look.color, app));
    // Weight and size are set only when they differ from the default; otherwise the cell inherits
    // the text style around it.
    if (look.weight != 400)
        cell.font_weight(look.weight);
    if (look.size_px)
        cell.text_size(design_px(*look.size_px));
    cell.child(look.text);
    return cell;
}

// The pill is wrapped as a fixed item, so in a narrow cell the text beside it gives way and the
// badge keeps its width.
gui::Div badge(std::string label, PaletteRole color, PaletteRole background, gui::App& app)
{
    auto pill = kit::fixed(gui::div());
    pill.p_x(design_px(5))
        .rounded(design_px(4))
        .bg(theme_color(background, app))
        .text_size(design_px(10))
        .line_height(design_px(16))
        .font_weight(600)
        .text_color(theme_color(color, app))
        .child(std::move(label));
    return pill;
}

std::string exit_title(core::ExitKind kind)
{
    return kind == core::ExitKind::TakeProfit ? "Take profit" : "Stop loss";
}

// Turns the ExitCell worked out by positions_exit_cell into elements. Nothing gives a bare div and
// Dash a subtle mark, both without a tooltip; only a cell with an exit gets an id and a tooltip
// trigger.
gui::AnyElement exit_cell_element(
    ExitCell const& cell, core::ExitKind kind, std::size_t row, gui::Window& window, gui::App& app)
{
    if (cell.shows == ExitCell::Shows::Nothing)
        return gui::AnyElement(gui::div());
    if (cell.shows == ExitCell::Shows::Dash)
        return gui::AnyElement(text_cell(text_look(dash, &ThemePalette::text_subtle), app));
    // The take-profit and stop-loss cells of one row need different ids. Doubling the row leaves
    // two numbers for each row: with kinds 0 and 1, row 3 uses 6 and 7, and row 4 starts at 8.
    gui::ElementId const id("exit-cell", 2 * row + static_cast<std::uint64_t>(kind));
    auto element = kit::row_box();
    element.id(id).min_w(gui::px(0)).justify_end().gap(design_px(4));
    if (cell.over)
        element.child(badge("Over", &ThemePalette::warning, &ThemePalette::warning_bg, app));
    element.child(text_cell(
        text_look(cell.text, kind == core::ExitKind::TakeProfit ? &ThemePalette::up : &ThemePalette::down), app));
    if (cell.held_badge)
        element.child(badge("Held", &ThemePalette::text_muted, &ThemePalette::hover_bg, app));
    std::string tooltip;
    // The line break goes before each line except the first, so the text has no trailing break.
    // Two lines "a" and "b" become "a", a break, then "b".
    for (auto const& line : cell.tooltip)
        tooltip += (tooltip.empty() ? "" : "\n") + line;
    // The trigger is made with the same id as the element it is wired to below, so the two must
    // change together.
    auto trigger = kit::tooltip_trigger_new(window, id, kit::text_tooltip_builder(std::move(tooltip)), app);
    kit::wire_tooltip_trigger(element, trigger, app);
    return gui::AnyElement(std::move(element));
}

gui::AnyElement symbol_cell(CellLook const& look, gui::App& app)
{
    if (!look.in_the_money_badge)
        return gui::AnyElement(text_cell(look, app, Fit::Truncated));
    // Both the row and the text inside it may shrink to zero width. A long symbol is therefore cut
    // with an ellipsis while the badge after it stays whole.
    auto cell = kit::row_box();
    cell.min_w(gui::px(0)).gap(design_px(6)).child(text_cell(look, app, Fit::Truncated));
    if (look.in_the_money_badge)
        cell.child(badge("ITM", &ThemePalette::warning, &ThemePalette::warning_bg, app));
    return gui::AnyElement(std::move(cell));
}

// The kit's empty state: the message centred at 12 px.
gui::AnyElement message_state(std::string message)
{
    auto box = kit::column_box();
    box.size_full().items_center().justify_center().p(design_px(32)).gap(design_px(8));
    box.child(gui::div().text_size(design_px(12)).child(std::move(message)));
    return gui::AnyElement(std::move(box));
}

} // namespace

// Zero, an absent value and NaN all end up muted, since NaN fails both comparisons.
PaletteRole signed_role(std::optional<double> value)
{
    if (value && *value > 0)
        return &ThemePalette::up;
    if (value && *value < 0)
        return &ThemePalette::down;
    return &ThemePalette::text_muted;
}

// Gives the time of day on the US Eastern clock as HH:MM:SS, without the date. An absent stamp, or
// one that cannot be converted to Eastern time, gives the dash.
std::string format_quote_time(std::optional<std::int64_t> unix_ms)
{
    if (!unix_ms)
        return dash;
    auto const eastern = core::eastern_datetime_from_ms(*unix_ms);
    if (!eastern)
        return dash;
    auto const local = core::eastern_local_time(*eastern);
    // Flooring rounds towards the past, not towards zero, so the remainder is never negative. For
    // 23:00 on the last day of 1969 the day is that same day and the remainder is 23 hours;
    // rounding to zero would give minus one hour.
    auto const day = std::chrono::floor<std::chrono::days>(local);
    std::chrono::hh_mm_ss const time { local - day };
    return fmt::format("{:02}:{:02}:{:02}", time.hours().count(), time.minutes().count(), time.seconds().count());
}

std::string format_market_cap(std::optional<double> value)
{
    // The finite check also fails for an absent value, so the dereference is reached only when
    // there is a number.
    return core::finite_or_absent(value) ? "$" + core::format_abbrev(*value) : dash;
}

// The look of any cell but the exits, as plain data without building elements. An absent column
// stands for the symbol cell. The row's own figures are tried first, and whatever is left is
// looked up in the row's quote.
CellLook positions_cell_look(PositionRow const& row, std::optional<PositionColumn> column)
{
    using C = PositionColumn;
    bool const header = is_group_header(row.kind);
    if (!column) {
        auto look = text_look(row.label, &ThemePalette::text, 500);
        // Holding rows are drawn lighter and smaller than the other kinds, which keep weight 500
        // and the inherited size.
        if (row.kind == PositionRowKind::Holding) {
            look.weight = 400;
            look.size_px = 11;
        }
        look.in_the_money_badge = row.in_the_money;
        return look;
    }
    switch (*column) {
    case C::Qty:
        return header ? empty_look() : text_look(core::format_opt_trimmed8(core::finite_or_absent(row.quantity)));
    case C::Last: return text_look(auto_text(row.last));
    case C::AvgCost: {
        // An average of several fills lies between the grid's steps: it shows on the grid, as prices do.
        auto const kind = core::security_kind_of(row.position && row.position->is_option);
        return header ? empty_look() : text_look(core::format_opt_price(row.average_price, kind));
    }
    case C::Tp:
    // The exit columns are drawn from positions_exit_cell instead; render_positions_cell branches
    // off before it asks for this look.
    case C::Sl: return empty_look();
    case C::PlOpen: return money_look(row.pnl_open, header, true);
    case C::PlToday: return money_look(row.pnl_today, header, true);
    case C::DayRealized: return money_look(row.pnl_realized, header, true);
    case C::MktValue: return money_look(row.market_value, header, false);
    case C::CostBasis: return money_look(row.cost_basis, header, false);
    default: break;
    }
    return quote_look(row.quote, *column).value_or(empty_look());
}

// Picks the one exit that stands for all exits of this kind, then adds what the cell has no room
// for to the tooltip. Without exits or a position the cell is returned as constructed. A position
// with no exit of this kind gets a dash, which can still be clicked.
ExitCell positions_exit_cell(PositionRow const& row, core::ExitKind kind)
{
    ExitCell cell;
    if (!row.exits || !row.position)
        return cell;
    auto const& all = kind == core::ExitKind::TakeProfit ? row.exits->take_profits : row.exits->stop_losses;
    if (all.empty()) {
        cell.shows = ExitCell::Shows::Dash;
        return cell;
    }
    cell.shows = ExitCell::Shows::Exit;
    // The first exit that is not held is preferred, because it is already working. Only when all
    // are held does the first of them stand in, and the list is known not to be empty by now.
    auto const working = std::find_if(all.begin(), all.end(), [](auto const& exit) { return !exit.held; });
    auto const& shown = working != all.end() ? *working : all.front();
    cell.text = auto_text(shown.price);
    // Counts all the other exits, held ones too. With a held exit at 110 and working ones at 120
    // and 130, the cell shows the price 120 followed by "+2".
    if (all.size() > 1)
        cell.text += " +" + std::to_string(all.size() - 1);
    // Set only when every exit of this kind is held; a held exit beside a working one is marked
    // just in its tooltip line.
    cell.held_badge = working == all.end();
    // The size is used in the tooltip without its sign, so a short position of -5 reads as 5 held.
    // The check below gets the signed quantity.
    double const held_quantity = std::abs(row.position->quantity);
    cell.over = core::exits_exceed_position(*row.exits, kind, row.position->quantity);

    // Lists every exit, including the one already shown in the cell, in the order they are stored.
    cell.tooltip = position_exit_order_lines(all, exit_title(kind));
    if (cell.over)
        cell.tooltip.push_back(std::string("Working ")
            + (kind == core::ExitKind::TakeProfit ? "take profits" : "stop losses") + " add up to "
            + core::format_opt_trimmed(core::exit_quantity(*row.exits, kind)) + ", more than the "
            + core::format_opt_trimmed(held_quantity) + " held");
    cell.tooltip.emplace_back("Click to protect");
    return cell;
}

// One line per entry, built from the prefix, the price, a multiplication sign and the remaining
// quantity. Held entries end with the note that they wait for their entry to fill.
std::vector<std::string> position_exit_order_lines(
    std::span<core::PositionExitEntry const> entries, std::string_view prefix)
{
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (auto const& exit : entries)
        lines.push_back(std::string(prefix) + " " + auto_text(exit.price) + " \u00D7 "
            + core::format_opt_trimmed(exit.remaining) + (exit.held ? " \u00B7 Held until its entry fills" : ""));
    return lines;
}

// Tests the same exits and position as positions_exit_cell does before it shows anything, so the
// blank exit cells are not clickable while the dashes are. Keep the two conditions in step.
bool positions_cell_clickable(PositionRow const& row, std::optional<PositionColumn> column)
{
    return (column == PositionColumn::Tp || column == PositionColumn::Sl) && row.exits && row.position;
}

CellLook positions_total_look(PositionsSummary const& summary, std::optional<PositionColumn> column)
{
    // All the money totals share this weight and size, which sets them apart from the position
    // count in the first cell.
    auto total = [](std::string text, PaletteRole color) {
        auto look = text_look(std::move(text), color, 600);
        look.size_px = 12;
        return look;
    };
    // The symbol column has no sum, so it carries the count instead. Only 1 takes the singular; 0
    // gives "0 positions".
    if (!column) {
        auto const count = summary.open_count;
        auto look = text_look(
            count == 1 ? std::string("1 position") : std::to_string(count) + " positions", &ThemePalette::text_muted);
        look.size_px = 11;
        return look;
    }
    auto signed_total = [&](std::optional<double> shown) {
        // Cleaned once and used for both text and colour, so the two cannot disagree about a NaN
        // sum.
        auto const value = core::finite_or_absent(shown);
        return total(core::format_opt_grouped_signed(value, 2), signed_role(value));
    };
    auto money_total = [&](std::optional<double> value) {
        return total(core::format_opt_grouped(core::finite_or_absent(value), 2), &ThemePalette::text);
    };
    switch (*column) {
    case PositionColumn::PlOpen: return signed_total(summary.pnl_open);
    case PositionColumn::PlToday: return signed_total(summary.pnl_today);
    case PositionColumn::DayRealized: return signed_total(summary.pnl_realized);
    case PositionColumn::MktValue: return money_total(summary.market_value);
    case PositionColumn::CostBasis: return money_total(summary.cost_basis);
    // Prices and quantities are not summed across positions, so their totals stay blank.
    default: return empty_look();
    }
}

// At most one tint applies, and the cursor row wins over a flash. No value means the row keeps its
// normal background.
std::optional<gui::Hsla> positions_row_tint(
    PositionsTable const& table, std::size_t row, gui::Instant now, gui::App& app)
{
    if (row >= table.rows.size())
        return std::nullopt;
    auto const& shown = table.rows[row];
    // The cursor is compared by row key, not by index, so the highlight stays with its row when
    // rows are added or sorted. It shows only while the table has focus.
    if (table.focused && table.cursor && row_key_of(shown) == table.cursor)
        return kit::rgb_to_hsla(kit::mix_rgb(
            kit::palette_role(&ThemePalette::focus_ring, app), kit::palette_role(&ThemePalette::surface, app), 0.28F));
    bool marked = false;
    if (shown.position) {
        // A row with a position flashes only for its own symbol.
        marked = table.flash_visible(shown.position->symbol, now);
    } else {
        // A row without a position has no symbol to look up, so it flashes when any recently
        // marked symbol belongs to its underlying. A fresh mark on one contract thus lights both
        // that contract's row and its group row.
        for (auto const& [symbol, mark] : table.flash)
            if (flash_age_ms(mark, now) < flash_visible_ms && core::underlying_symbol(symbol) == shown.group_key) {
                marked = true;
                break;
            }
    }
    if (marked)
        return theme_color(&ThemePalette::warning_bg, app);
    return std::nullopt;
}

// Entry point for one table cell. It maps the column position to a column, sends the exit columns
// to their own path and the symbol column to the truncating cell, and draws the rest as plain
// text.
gui::AnyElement render_positions_cell(
    PositionsTable const& table, std::size_t row, std::size_t column, gui::Window& window, gui::App& app)
{
    // The index is used directly, so the row must lie within table.rows. positions_row_tint, in
    // contrast, accepts any index.
    auto const& shown = table.rows[row];
    auto const which = column_at_position(table.columns, column);
    if (which == PositionColumn::Tp || which == PositionColumn::Sl) {
        auto const kind = which == PositionColumn::Tp ? core::ExitKind::TakeProfit : core::ExitKind::StopLoss;
        if (is_group_header(shown.kind))
            return gui::AnyElement(gui::div());
        return exit_cell_element(positions_exit_cell(shown, kind), kind, row, window, app);
    }
    auto const look = positions_cell_look(shown, which);
    if (look.empty)
        return gui::AnyElement(gui::div());
    // An absent column means the symbol column, the only one with the truncated text and the
    // in-the-money badge.
    if (!which)
        return symbol_cell(look, app);
    return gui::AnyElement(text_cell(look, app));
}

gui::AnyElement positions_value_cell(
    PositionsSummary const& summary, std::optional<PositionColumn> column, gui::App& app)
{
    auto const look = positions_total_look(summary, column);
    if (look.empty)
        return gui::AnyElement(gui::div());
    return gui::AnyElement(text_cell(look, app));
}

// While loading, only a short message is shown, so that the user is not told the account is empty
// before the positions have arrived.
gui::AnyElement render_positions_empty_state(bool loading, gui::App& app)
{
    if (loading)
        return message_state("Loading positions\u2026");
    return empty_state_card(
        EmptyStateLook { kit::IconName::Inbox, &ThemePalette::hover_bg, &ThemePalette::text_muted, 280 },
        "No open positions", "Shares and contracts you hold in this account will show up here.", app);
}

} // namespace kovex::features::positions
