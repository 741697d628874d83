// The order entry's notices, refusals, one-line descriptions and cell texts.
#include <kovex/features/order_entry/entry_texts.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::order_entry {

namespace {

using core::EntryCell;

// Builds the order entry's user-facing text from drafts, rows and send results, and derives from
// the rows the symbols, market data wishes, option requests and problems the entry works with. The
// order lines are put together from the small label helpers, so wording changes there reach both
// single and multi-leg lines. Problems are found for the whole set of rows by entry_row_issues and
// can then be sorted into per-row lists by issues_by_row. The functions keep no state between
// calls apart from one constant empty option cache.
std::string side_label(core::OrderSide side)
{
    return side == core::OrderSide::Sell ? "SELL" : "BUY";
}

// An order type without its own case reads as "Lmt", so a new type needs a case here to be told
// apart from a limit order.
std::string type_label(core::OrderType type)
{
    switch (type) {
    case core::OrderType::Market: return "Mkt";
    case core::OrderType::Stop: return "Stp";
    case core::OrderType::StopLimit: return "Stp Lmt";
    default: return "Lmt";
    }
}

// Time in force values without a case read as "Day".
std::string tif_label(core::TimeInForce tif)
{
    switch (tif) {
    case core::TimeInForce::Gtc: return "GTC";
    case core::TimeInForce::Ioc: return "IOC";
    case core::TimeInForce::Fok: return "FOK";
    case core::TimeInForce::Ext: return "EXT";
    default: return "Day";
    }
}

// Exactly one leg, and that leg an option. An order with two option legs returns false, and the
// size check also keeps front() from being called on an empty list.
bool is_option_order(core::OrderDraft const& order)
{
    return order.legs.size() == 1 && order.legs.front().is_option;
}

std::string symbol_text(core::OrderDraft const& order)
{
    if (is_option_order(order))
        return core::display_symbol(order.legs.front().contract_symbol);
    return order.symbol;
}

std::string price_text(double price, bool option)
{
    return core::format_price(price, option ? core::SecurityKind::Option : core::SecurityKind::Stock);
}

std::string_view group_word(bool multi_leg)
{
    return multi_leg ? "order" : "group";
}

} // namespace

std::string full_entry_refusal()
{
    return "Order Entry holds at most " + std::to_string(max_entry_rows) + " orders; the order wasn't added";
}

// The total is went plus refused; maybe_in is not added, so those sends must already be counted in
// one of the two. With went 2, refused 1 and maybe_in 1 the text starts "2 of 3 orders went in; 1
// may have gone in".
std::string send_result_summary(SendTally tally)
{
    auto const total = tally.went + tally.refused;
    // Uncertain sends are handled first because sending such an order again could place it twice,
    // so the user is told to check Orders rather than just fix and resend.
    if (tally.maybe_in > 0) {
        if (total == 1)
            return "The order's send failed, so it may have gone in. Check Orders before sending it again.";
        return std::to_string(tally.went) + " of " + std::to_string(total) + " orders went in; "
            + std::to_string(tally.maybe_in)
            + " may have gone in (the send failed). Check Orders before sending them again.";
    }
    if (total == 1)
        return "The order wasn't accepted. Fix it and send again.";
    return std::to_string(tally.went) + " of " + std::to_string(total)
        + " orders went in. The rows below weren't accepted; fix them and send again.";
}

// The failure holds either a finished message, returned as it is, or a list of row problems, of
// which only the first is reported.
std::string plan_failure_text(PlanFailure const& failure, std::span<core::EntryRow const> rows)
{
    if (auto const* message = std::get_if<std::string>(&failure))
        return *message;
    auto const& problems = std::get<std::vector<RowProblem>>(failure);
    // An empty problem list gives empty text and must return before front() is called.
    if (problems.empty())
        return {};
    auto const& first = problems.front();
    auto const found
        = std::find_if(rows.begin(), rows.end(), [&](core::EntryRow const& row) { return row.id == first.row_id; });
    // Rows are numbered from 1 by their current place, not by id: a match at index 2 reads "Row
    // 3".
    std::size_t const number = found == rows.end() ? 0 : static_cast<std::size_t>(found - rows.begin()) + 1;
    return "Row " + std::to_string(number) + " can't be priced now: " + first.message;
}

// Lets a message sit inside a longer sentence: "Timed out..." becomes "Timed out". Periods inside
// the text stay, and text made only of periods becomes empty.
std::string without_final_periods(std::string_view text)
{
    while (!text.empty() && text.back() == '.')
        text.remove_suffix(1);
    return std::string(text);
}

std::string group_send_failed_text(std::string_view label, bool multi_leg, std::string_view reason)
{
    return "The " + std::string(label) + " " + std::string(group_word(multi_leg)) + "'s send failed ("
        + without_final_periods(reason) + "), so it may have gone in. Check Orders before sending it again.";
}

// Without a reason the parentheses are left out entirely. With the label "ABC", multi_leg false
// and the reason "Too large." the text starts "The ABC group wasn't accepted (Too large); nothing
// went in."
std::string group_refused_text(std::string_view label, bool multi_leg, std::optional<std::string_view> reason)
{
    std::string text = "The " + std::string(label) + " " + std::string(group_word(multi_leg)) + " wasn't accepted";
    if (reason)
        text += " (" + without_final_periods(*reason) + ")";
    return text + "; nothing went in. Fix it and send again.";
}

// Each price brings its own leading space, so a missing one leaves no gap: a market buy of 10 ABC
// reads "BUY 10 ABC Mkt Day". Stop-limit orders show the limit first, then the stop.
std::string single_order_line(core::OrderDraft const& order)
{
    bool const option = is_option_order(order);
    std::string price;
    switch (order.order_type) {
    case core::OrderType::Limit:
        if (order.limit_price)
            price = " " + price_text(*order.limit_price, option);
        break;
    case core::OrderType::Stop:
        if (order.stop_price)
            price = " " + price_text(*order.stop_price, option);
        break;
    case core::OrderType::StopLimit:
        if (order.limit_price)
            price = " " + price_text(*order.limit_price, option);
        if (order.stop_price)
            price += " · stop " + price_text(*order.stop_price, option);
        break;
    default: break;
    }
    return side_label(order.side) + " " + core::format_decimal_trimmed(order.quantity) + " " + symbol_text(order) + " "
        + type_label(order.order_type) + price + " " + tif_label(order.time_in_force);
}

// The side decides what a positive net price means: a credit when selling, a debit when buying.
std::string format_signed_offset(double net_price, bool sell)
{
    return core::format_debit_credit(net_price, sell ? core::PositiveAmount::Credit : core::PositiveAmount::Debit);
}

// Shows the order's own symbol and its number of legs instead of the leg contracts. Only the limit
// price is printed, with its debit or credit reading taken from the side.
std::string multi_leg_order_line(core::OrderDraft const& order)
{
    std::string price;
    if (order.limit_price)
        price = " " + format_signed_offset(*order.limit_price, order.side == core::OrderSide::Sell);
    return side_label(order.side) + " " + core::format_decimal_trimmed(order.quantity) + " " + order.symbol + " "
        + std::to_string(order.legs.size()) + "-leg " + type_label(order.order_type) + price + " "
        + tif_label(order.time_in_force);
}

std::string order_count_text(std::size_t count)
{
    return count == 1 ? std::string("1 order") : std::to_string(count) + " orders";
}

std::string entry_row_cell_text(core::EntryRow const& row, EntryCell cell)
{
    switch (cell) {
    case EntryCell::Quantity: return row.quantity;
    case EntryCell::Symbol: return row.symbol;
    case EntryCell::Expiry: return row.expiry;
    case EntryCell::Strike: return row.strike;
    case EntryCell::OrderPrice: return row.price.text;
    case EntryCell::StopPrice: return row.stop.text;
    default: return {};
    }
}

// Changes only the cell's text; for the two price cells the source stays as it was. Cells without
// a case are ignored, matching the empty text that entry_row_cell_text returns for them.
void set_entry_row_cell_text(core::EntryRow& row, EntryCell cell, std::string text)
{
    switch (cell) {
    case EntryCell::Quantity: row.quantity = std::move(text); break;
    case EntryCell::Symbol: row.symbol = std::move(text); break;
    case EntryCell::Expiry: row.expiry = std::move(text); break;
    case EntryCell::Strike: row.strike = std::move(text); break;
    case EntryCell::OrderPrice: row.price.text = std::move(text); break;
    case EntryCell::StopPrice: row.stop.text = std::move(text); break;
    default: break;
    }
}

// Rows that yield no contract symbol are skipped, so the result's positions don't line up with the
// rows. Duplicates are kept.
std::vector<std::string> entry_row_symbols(std::span<core::EntryRow const> rows)
{
    std::vector<std::string> symbols;
    for (auto const& row : rows)
        if (auto symbol = core::row_contract_symbol(row))
            symbols.push_back(std::move(*symbol));
    return symbols;
}

std::vector<app::MarketDataWish> entry_subscription_entries(std::vector<std::string> symbols)
{
    // Sorting has to come first because std::unique drops only neighbouring duplicates: B, A, B
    // becomes A, B, giving one wish for each symbol.
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    std::vector<app::MarketDataWish> entries;
    entries.reserve(symbols.size());
    for (auto& symbol : symbols) {
        app::MarketDataWish wish;
        // The symbol must be parsed before it is moved into the wish below.
        wish.is_option = core::parse_occ_symbol(symbol) ? 1 : 0;
        wish.quotes = 1;
        wish.symbol = std::move(symbol);
        entries.push_back(std::move(wish));
    }
    return entries;
}

// Pairs the row's symbol with its parsed expiry for option rows that pass the contract check. An
// expiry that doesn't parse goes along as an empty optional, and two rows with the same symbol and
// expiry give two requests.
std::vector<std::pair<std::string, std::optional<std::string>>> entry_option_requests(
    std::span<core::EntryRow const> rows, core::OptionDataCache const& cache)
{
    std::vector<std::pair<std::string, std::optional<std::string>>> requests;
    for (auto const& row : rows)
        if (core::is_option_kind(row.kind) && core::check_row_contract(cache, row))
            requests.emplace_back(row.symbol, core::parse_expiry_date(row.expiry));
    return requests;
}

std::vector<RowProblem> entry_row_issues(
    std::span<core::EntryRow const> rows, core::Grouping grouping, MarketReads const& reads)
{
    // Stands in when the reads carry no option cache, so row_problems still gets a cache to refer
    // to.
    static core::OptionDataCache const empty;
    // Resolved once from all rows together, since each row is checked against the same parent.
    auto const context = resolve_price_context(rows, grouping, reads);
    std::vector<RowProblem> issues;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        auto const& row = rows[index];
        // A row without a contract symbol is still checked, with a default quote and a position of
        // zero, so its problems are reported too.
        auto const contract = core::row_contract_symbol(row).value_or("");
        auto const quote = contract.empty() ? core::PricingQuote {} : reads.quote(contract);
        auto const position = contract.empty() ? 0.0 : reads.position(contract);
        for (auto const& problem :
            core::row_problems(row, index, context.parent, quote, position, reads.options ? *reads.options : empty))
            issues.push_back({ row.id, problem.message, problem.cell });
    }
    return issues;
}

// The outer list has one entry per row in row order, left empty for rows without problems. For row
// ids 7 and 9 and two problems on 9, the result is an empty list followed by a list of two.
// Problems whose id matches no row are dropped.
std::vector<std::vector<std::pair<std::string, EntryCell>>> issues_by_row(
    std::span<core::EntryRow const> rows, std::span<RowProblem const> problems)
{
    std::vector<std::vector<std::pair<std::string, EntryCell>>> per_row(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
        for (auto const& problem : problems)
            if (problem.row_id == rows[index].id)
                per_row[index].emplace_back(problem.message, problem.cell);
    return per_row;
}

} // namespace kovex::features::order_entry
