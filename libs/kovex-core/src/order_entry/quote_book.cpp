// The quote book and the pricing of order-entry rows.
#include <kovex/core/order_entry/quote_book.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <cmath>

namespace kovex::core {

namespace {

// Keeps quotes by symbol and prices the order-entry rows with them. parent_reference_price finds
// the price that child orders' TRG offsets start from, and row_order turns a complete row into a
// staged order or gives nothing. When rows lose their parent, freeze_trg_prices replaces their TRG
// cells with the prices they stood for. Price cells go through resolve_cell on these paths, so
// they are parsed and rounded alike.
bool counts(std::optional<double> value)
{
    return value && *value > 0 && std::isfinite(*value);
}

// Joins parsing and resolving, so the result doesn't tell which one failed.
std::optional<double> resolve_cell(
    PriceInput const& input, PricingQuote const& quote, SecurityKind security, std::optional<double> parent_price)
{
    auto const parsed = parse_price_input(input);
    if (!parsed)
        return std::nullopt;
    return resolve_price_input(*parsed, quote, security, parent_price);
}

// Writing the test as !(value > 0) also rejects NaN, for which each comparison is false.
std::optional<double> positive_number(std::string_view text)
{
    auto const value = parse_number(trim(text));
    if (!value || !(*value > 0) || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// GtcExt has no counterpart here, so such a row never becomes an order; row_problems reports it as
// unsupported.
std::optional<TimeInForce> order_time_in_force(EntryTif tif)
{
    switch (tif) {
    case EntryTif::Day: return TimeInForce::Day;
    case EntryTif::Gtc: return TimeInForce::Gtc;
    case EntryTif::Ext: return TimeInForce::Ext;
    case EntryTif::GtcExt: return std::nullopt;
    }
    return std::nullopt;
}

// A price cell whose TRG offset is applied to `parent_price`; empty and absolute without one.
bool freeze_cell(PriceInput& cell, SecurityKind security, std::optional<double> parent_price)
{
    // False tells the caller that the cell was left alone and needn't be reported as rewritten.
    if (cell.source != PriceSource::Trg)
        return false;
    std::optional<double> price;
    // An empty quote is enough, since a TRG offset reads only the parent's price.
    if (parent_price)
        price = resolve_cell(cell, PricingQuote {}, security, parent_price);
    // Must follow the resolving above, which still needs the source to read the text as an offset.
    // From here on the text stands for an absolute price.
    cell.source.reset();
    cell.text = price ? format_price(*price, security) : std::string();
    return true;
}

} // namespace

QuoteBook new_quote_book()
{
    return {};
}

// A later snapshot replaces the earlier one whole. The upper-case key must match the one
// quote_for_symbol builds, or the lookup would miss.
void insert_quote(QuoteBook& book, std::string_view symbol, QuoteSnapshot snapshot)
{
    book.quotes.insert_or_assign(ascii_upper(symbol), snapshot);
}

// The book is taken by value, so the caller's own copy isn't changed unless it is moved in.
QuoteBook with_quote(QuoteBook book, std::string_view symbol, QuoteSnapshot snapshot)
{
    insert_quote(book, symbol, snapshot);
    return book;
}

// An unknown symbol gives a default snapshot, so callers can't tell it from a symbol stored with
// one.
QuoteSnapshot quote_for_symbol(QuoteBook const& book, std::string_view symbol)
{
    auto const found = book.quotes.find(ascii_upper(symbol));
    return found == book.quotes.end() ? QuoteSnapshot {} : found->second;
}

// Lets a later order be judged as if the earlier one had filled. A position of 100 becomes 70
// after selling 30 and 130 after buying 30; an order on another symbol changes nothing.
double position_after_order(std::string_view symbol, double position, StagedOrder const* earlier)
{
    if (!earlier || !equals_ignore_ascii_case(earlier->symbol, symbol))
        return position;
    return earlier->side == OrderSide::Sell ? position - earlier->quantity : position + earlier->quantity;
}

// Gives the price children follow, together with the kind of price it is. A StopLimit parent
// counts by its limit, not its stop.
std::optional<ParentReference> parent_reference_price(EntryRow const& row, PricingQuote const& quote)
{
    SecurityKind const security = security_kind_of(row.kind);
    std::optional<double> price;
    ParentPriceKind kind = ParentPriceKind::Limit;
    switch (row.order_type) {
    case EntryOrderType::Limit:
    // No parent price is passed, so a parent whose own cell uses TRG stays unpriced rather than
    // following itself.
    case EntryOrderType::StopLimit: price = resolve_cell(row.price, quote, security, std::nullopt); break;
    case EntryOrderType::Stop:
        price = resolve_cell(row.price, quote, security, std::nullopt);
        kind = ParentPriceKind::Stop;
        break;
    case EntryOrderType::Market:
        // A market order has no typed price, so the side it would trade against stands in: the bid
        // when selling, the ask when buying.
        price = row.sell ? quote.bid : quote.ask;
        kind = row.sell ? ParentPriceKind::Bid : ParentPriceKind::Ask;
        // Checked before rounding, which dereferences the price.
        if (!counts(price))
            return std::nullopt;
        price = round_entry_price(*price, security);
        break;
    case EntryOrderType::Trail: return std::nullopt;
    }
    if (!counts(price))
        return std::nullopt;
    return ParentReference { *price, kind };
}

// The specific text needs a symbol to name, so a market row with a blank symbol gets the general
// one.
std::string trg_unpriced_message(EntryRow const& first_row)
{
    if (first_row.order_type == EntryOrderType::Market && !trim(first_row.symbol).empty()) {
        std::string_view const side = first_row.sell ? "BID" : "ASK";
        return "No " + std::string(side) + " quote for " + row_contract_label(first_row)
            + " yet: a market parent's children are offset from its " + std::string(side);
    }
    if (first_row.order_type == EntryOrderType::Trail)
        return "TRG can't follow a trailing stop: price this row another way";
    return "No trigger price yet: the parent row isn't priced";
}

// Gives a whole order or nothing; a part that can't be read or priced ends the build. The parent's
// price is used only by cells whose source is TRG.
std::optional<StagedOrder> row_order(
    EntryRow const& row, PricingQuote const& quote, double position, std::optional<double> parent_price)
{
    auto const time_in_force = order_time_in_force(row.tif);
    if (!time_in_force)
        return std::nullopt;
    auto const quantity = positive_number(row.quantity);
    if (!quantity)
        return std::nullopt;
    auto symbol = row_contract_symbol(row);
    if (!symbol)
        return std::nullopt;

    SecurityKind const security = security_kind_of(row.kind);
    StagedOrder order;
    switch (row.order_type) {
    case EntryOrderType::Limit:
        order.order_type = OrderType::Limit;
        order.limit_price = resolve_cell(row.price, quote, security, parent_price);
        if (!order.limit_price)
            return std::nullopt;
        break;
    case EntryOrderType::Market: order.order_type = OrderType::Market; break;
    case EntryOrderType::Stop:
        order.order_type = OrderType::Stop;
        // A Stop row's stop price comes from the order price cell, not from the stop cell.
        order.stop_price = resolve_cell(row.price, quote, security, parent_price);
        if (!order.stop_price)
            return std::nullopt;
        break;
    case EntryOrderType::StopLimit:
        order.order_type = OrderType::StopLimit;
        order.limit_price = resolve_cell(row.price, quote, security, parent_price);
        order.stop_price = resolve_cell(row.stop, quote, security, parent_price);
        // Both prices are required, so one unpriced cell is enough to give no order.
        if (!order.limit_price || !order.stop_price)
            return std::nullopt;
        break;
    case EntryOrderType::Trail: return std::nullopt;
    }

    if (security == SecurityKind::Option) {
        auto const strike = parse_number(trim(row.strike));
        auto expiry = parse_expiry_date(row.expiry);
        if (!strike || !expiry)
            return std::nullopt;
        // Rounding to 4 decimals makes a leftover such as 0.00001 count as no position, so it
        // doesn't turn an opening order into a closing one.
        double const held = round_half_away(position, 4);
        // Selling closes a long position and buying closes a short one; with none held either side
        // opens. Only the sign counts: selling 5 with 2 held is still marked as closing.
        bool const closes = row.sell ? held > 0 : held < 0;
        order.contract = ContractFields {
            .expiry = std::move(*expiry),
            .strike = *strike,
            .put_call = row.kind == EntryKind::Put ? PutCall::Put : PutCall::Call,
            .position_effect = closes ? PositionEffect::Close : PositionEffect::Open,
        };
    }

    order.symbol = std::move(*symbol);
    order.quantity = *quantity;
    order.side = row.sell ? OrderSide::Sell : OrderSide::Buy;
    order.time_in_force = *time_in_force;
    return order;
}

// Rewrites the rows in place and returns the id and cell of each rewritten price, so the caller
// knows what changed. A cell without a usable parent price ends up empty rather than keeping an
// offset that follows nothing.
std::vector<std::pair<std::uint64_t, EntryCell>> freeze_trg_prices(
    std::span<EntryRow> rows, Grouping grouping, ParentData const& parent)
{
    std::vector<std::pair<std::uint64_t, EntryCell>> rewritten;
    // The old parent must still be the first row; if it was removed or moved, the rows below would
    // follow a different order.
    bool const same_parent = !rows.empty() && rows.front().id == parent.first_row_id;
    bool const keeps_children
        = same_parent && (grouping == Grouping::FirstTriggersSecond || grouping == Grouping::FirstTriggersOco);

    for (std::size_t index = 0; index < rows.size(); ++index) {
        EntryRow& row = rows[index];
        // This row is still a child of the same parent, so its offset can stay live.
        if (keeps_children && is_child_row(grouping, index))
            continue;
        if (row.price.source != PriceSource::Trg && row.stop.source != PriceSource::Trg)
            continue;

        std::optional<double> parent_price;
        // A price recorded for this row comes first. Otherwise the parent's reference is used, but
        // only for a row on the same contract and not for the former parent itself. Requiring
        // parent.contract first keeps two missing contracts from comparing equal.
        if (auto const followed = parent.followed_prices.find(row.id); followed != parent.followed_prices.end())
            parent_price = followed->second;
        else if (parent.reference && row.id != parent.first_row_id && parent.contract
            && row_contract_symbol(row) == parent.contract)
            parent_price = parent.reference->price;

        SecurityKind const security = security_kind_of(row.kind);
        // The two cells are frozen independently, so one StopLimit row can add two entries, order
        // price first.
        if (freeze_cell(row.price, security, parent_price))
            rewritten.emplace_back(row.id, EntryCell::OrderPrice);
        if (freeze_cell(row.stop, security, parent_price))
            rewritten.emplace_back(row.id, EntryCell::StopPrice);
    }
    return rewritten;
}

// One usable side isn't shown alone: the absent mark replaces the pair unless both count.
std::string format_bid_ask(PricingQuote const& quote)
{
    if (!counts(quote.bid) || !counts(quote.ask))
        return std::string(absent_mark);
    return format_fixed(round_half_away(*quote.bid, 2), 2) + " × " + format_fixed(round_half_away(*quote.ask, 2), 2);
}

} // namespace kovex::core
