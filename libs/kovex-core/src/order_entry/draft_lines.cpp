// Draft order lines for the charts, built from the order ticket's summary.
#include <kovex/core/order_entry/draft_lines.h>

#include <kovex/core/format.h>
#include <kovex/core/text.h>

#include <cmath>

namespace kovex::core {

namespace {

// Zero, negative, infinite and NaN prices are all refused, so no draft line gets a price that
// cannot be placed on a chart.
bool usable_price(double price)
{
    return std::isfinite(price) && price > 0;
}

// Appends at most one line; an exit that is switched off or has no usable price is skipped
// silently. Quantity and side come from the request, while the symbol is passed in because it may
// be the protected one rather than the ticket's own.
void add_exit_line(std::vector<DraftLine>& lines, DraftLinesRequest const& request, std::string const& symbol,
    double price, DraftExitAmount const& exit, DraftExitKind kind)
{
    if (!exit.on || !usable_price(price))
        return;
    bool const take_profit = kind == DraftExitKind::TakeProfit;
    lines.push_back({ .quantity = request.quantity,
        .amount = exit.amount,
        .id = take_profit ? "tp" : "sl",
        .symbol = symbol,
        .order_type = std::string(order_type_short_text(take_profit ? OrderType::Limit : OrderType::Stop)),
        .price = price,
        .side = request.exit_side,
        .live = false,
        .exit_kind = kind });
}

void add_exit_lines(std::vector<DraftLine>& lines, DraftLinesRequest const& request, std::string const& symbol)
{
    add_exit_line(lines, request, symbol, request.tp_price, request.tp_amount, DraftExitKind::TakeProfit);
    add_exit_line(lines, request, symbol, request.sl_price, request.sl_amount, DraftExitKind::StopLoss);
}

void add_entry_line(std::vector<DraftLine>& lines, DraftLinesRequest const& request)
{
    auto const type = order_type_short_text(request.order_type);
    // A market order has no price of its own to draw at. The optional price is tested before it is
    // dereferenced, so the order of these conditions matters.
    if (request.order_type == OrderType::Market || type.empty() || !request.entry_price
        || !usable_price(*request.entry_price))
        return;
    lines.push_back({ .quantity = request.quantity,
        .amount = std::nullopt,
        .id = "entry",
        .symbol = request.symbol,
        .order_type = std::string(type),
        .price = *request.entry_price,
        .side = request.entry_side,
        .live = request.entry_live,
        .exit_kind = DraftExitKind::Entry });
}

} // namespace

// The sources have a precedence: a protected symbol decides the result alone, a multi-leg option
// gives no lines, and otherwise a stock's own lines come first, followed by the linked orders.
// Instruments that are neither stock nor multi-leg can only get linked lines.
std::vector<DraftLine> build_draft_lines(DraftLinesRequest const& request)
{
    std::vector<DraftLine> lines;
    // A protected symbol that is set ends the build even when it is hidden or blank; the result is
    // then empty rather than falling back to the ticket's entry.
    if (request.protected_symbol) {
        if (!request.protected_hidden && !trim(*request.protected_symbol).empty())
            add_exit_lines(lines, request, *request.protected_symbol);
        return lines;
    }
    if (request.instrument_kind == DraftInstrumentKind::MultiLegOption)
        return lines;
    if (request.instrument_kind == DraftInstrumentKind::Stock && !trim(request.symbol).empty()) {
        add_entry_line(lines, request);
        // Linked orders take the place of the ticket's own take profit and stop loss; adding both
        // would draw two sets of exits.
        if (!request.has_linked_orders)
            add_exit_lines(lines, request, request.symbol);
    }
    if (request.has_linked_orders) {
        for (auto const& order : request.linked_orders) {
            if (auto line = draft_linked_line(order))
                lines.push_back(std::move(*line));
        }
    }
    return lines;
}

// Also rejects hidden orders and blank symbols. The number goes into the id, so order 3 becomes
// "leg:3", apart from the fixed ids "entry", "tp" and "sl". The amount stays empty, which leaves
// the money part out of the label.
std::optional<DraftLine> draft_linked_line(DraftLinkedOrder const& order)
{
    auto const type = order_type_short_text(order.order_type);
    if (order.order_type == OrderType::Market || type.empty() || order.hidden || trim(order.symbol).empty()
        || !order.price || !usable_price(*order.price))
        return std::nullopt;
    return DraftLine { .quantity = order.quantity,
        .amount = std::nullopt,
        .id = "leg:" + std::to_string(order.number),
        .symbol = order.symbol,
        .order_type = std::string(type),
        .price = *order.price,
        .side = order.side,
        .live = false,
        .exit_kind = DraftExitKind::Linked };
}

// Builds the label from left to right: "Draft", the exit tag, side, quantity, order type, money
// amount and the live mark. Entry and linked lines carry no tag.
std::string draft_order_tokens(DraftLine const& line)
{
    std::string label = "Draft";
    if (line.exit_kind == DraftExitKind::TakeProfit)
        label += " TP";
    else if (line.exit_kind == DraftExitKind::StopLoss)
        label += " SL";
    label += ' ';
    label += wire_text(line.side);
    if (line.quantity) {
        label += ' ';
        label += format_decimal_trimmed(std::fabs(*line.quantity));
    }
    label += ' ';
    label += line.order_type;
    // The amount is shown only next to a quantity. Its sign is written before the dollar sign, so
    // the number itself is formatted from the absolute value; zero counts as a plus.
    if (line.quantity && line.amount && std::isfinite(*line.amount)) {
        label += *line.amount >= 0 ? " +$" : " \u2212$";
        label += format_grouped(std::fabs(*line.amount), 2);
    }
    if (line.live)
        label += " \u00b7 Live";
    return label;
}

std::vector<DraftLine> lines_for_symbol_iter(std::vector<DraftLine> const& lines, std::string_view symbol)
{
    std::vector<DraftLine> found;
    auto const wanted = trim(symbol);
    // Without this return a blank symbol would match every line whose own symbol is blank.
    if (wanted.empty())
        return found;
    for (auto const& line : lines) {
        if (equals_ignore_ascii_case(trim(line.symbol), wanted))
            found.push_back(line);
    }
    return found;
}

// An equal snapshot returns false and stays stored. A different one clears the stored value and
// hands back the caller's flag, so false does not prove that the snapshots were equal. Until
// set_draft_snapshot stores a new one, later calls have nothing to compare with and just return
// the flag.
bool draft_snapshot_changed(std::optional<DraftSnapshot>& stored, DraftSnapshot const& next, bool changed)
{
    if (stored && *stored == next)
        return false;
    stored.reset();
    return changed;
}

void set_draft_snapshot(std::optional<DraftSnapshot>& stored, DraftSnapshot next)
{
    stored = std::move(next);
}

std::optional<std::string> optional_text(bool absent, std::string_view text)
{
    if (absent)
        return std::nullopt;
    return std::string(text);
}

} // namespace kovex::core
