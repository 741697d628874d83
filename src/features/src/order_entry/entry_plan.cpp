// The order entry's send plan builders: every mode but Multi-leg row by row, then the linked
// group with its checks and estimate; Multi-leg as one order of legs.
#include <kovex/features/order_entry/entry_plan.h>

#include <kovex/features/order_entry/entry_typed_cells.h>
#include <kovex/features/shared/order_check_routing.h>

#include <kovex/core/format.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/order_entry/leg_quotes.h>
#include <kovex/core/order_entry/order_entry_bracket.h>
#include <kovex/core/order_entry/order_entry_linked.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace kovex::features::order_entry {

namespace {

using core::EntryCell;
using core::EntryRow;
using core::Grouping;

// Oco is a linked grouping too, but its two orders stand side by side, so it has no parent.
bool has_parent(Grouping grouping)
{
    return grouping == Grouping::FirstTriggersSecond || grouping == Grouping::FirstTriggersOco;
}

// Ask and Bid move with the market, unlike a price fixed by the parent's own order. Only these
// kinds can be pinned and written into the quote book as the last price.
bool is_estimate(core::ParentPriceKind kind)
{
    return kind == core::ParentPriceKind::Ask || kind == core::ParentPriceKind::Bid;
}

// The empty cache is static so that the returned reference stays valid when the reads carry no
// options.
core::OptionDataCache const& options_of(MarketReads const& reads)
{
    static core::OptionDataCache const empty;
    return reads.options ? *reads.options : empty;
}

// An empty contract means the row doesn't yet name one; the quote is then blank and the position
// 0, and the row checks run on those values.
struct RowMarket {
    std::string contract;
    core::PricingQuote quote;
    double position { 0 };
};

RowMarket row_market(EntryRow const& row, MarketReads const& reads)
{
    RowMarket market;
    market.contract = core::row_contract_symbol(row).value_or("");
    if (!market.contract.empty()) {
        market.quote = reads.quote(market.contract);
        market.position = reads.position(market.contract);
    }
    return market;
}

// The number counts within the role, not within the rows: under FirstTriggersOco row 0 is the
// parent and row 3 is child 2. A row beyond the grouping's size gets the default role.
PlanRoleOf role_of(Grouping grouping, std::size_t index)
{
    switch (grouping) {
    case Grouping::Oco:
        if (index < 2)
            return { PlanRole::OcoMember, static_cast<unsigned>(index) };
        break;
    case Grouping::FirstTriggersSecond:
        if (index == 0)
            return { PlanRole::Parent, 0 };
        if (index == 1)
            return { PlanRole::Child, 0 };
        break;
    case Grouping::FirstTriggersOco:
        if (index == 0)
            return { PlanRole::Parent, 0 };
        if (index <= 3)
            return { PlanRole::Child, static_cast<unsigned>(index - 1) };
        break;
    default: break;
    }
    return {};
}

// Gives nothing when the text can't be parsed or the price can't be resolved from the quote and
// parent.
std::optional<core::PricedInput> priced_cell(core::PriceInput const& input, core::PricingQuote const& quote,
    core::SecurityKind security, std::optional<core::ParentReference> parent)
{
    auto const parsed = core::parse_price_input(input);
    if (!parsed)
        return std::nullopt;
    std::optional<double> const parent_price = parent ? std::optional<double>(parent->price) : std::nullopt;
    auto const price = core::resolve_price_input(*parsed, quote, security, parent_price);
    if (!price)
        return std::nullopt;
    // The parent reference is kept only on a price that follows it. plan_pinned_estimate relies on
    // this: a kept parent means the price was derived from it.
    bool const follows = input.source == core::PriceSource::Trg;
    return core::PricedInput { input, follows ? parent : std::nullopt, *price };
}

// The default stands for FirstTriggersOco, since the one path here has already turned away
// groupings that aren't linked.
core::LinkKind link_kind_of(Grouping grouping)
{
    switch (grouping) {
    case Grouping::Oco: return core::LinkKind::Oco;
    case Grouping::FirstTriggersSecond: return core::LinkKind::Oto;
    default: return core::LinkKind::Otoco;
    }
}

// Runs after all rows have passed their own checks. The first staged order leads the group and the
// others follow in row order, so staged must keep the order of the rows.
PlanResult linked_send(std::span<EntryRow const> rows, Grouping grouping, PriceContext const& context,
    std::vector<core::StagedOrder> const& staged, SendPlan plan, MarketReads const& reads)
{
    if (staged.empty())
        return tl::unexpected(PlanFailure(std::string("No orders staged")));
    auto group = core::build_linked_orders(
        link_kind_of(grouping), staged.front(), std::span<core::StagedOrder const>(staged).subspan(1));
    if (!group)
        return tl::unexpected(PlanFailure(core::fmt_link_group_error(group.error())));

    // When the parent's price is an estimate, it replaces the last price of the parent's contract
    // in the book, while bid, ask and position stay. The group's checks and value estimate then
    // see the estimate the child prices were taken from, even if the market has moved since it was
    // pinned.
    auto book = build_quote_book(rows, reads);
    auto const& parent = context.parent;
    if (parent.parent_contract && parent.parent_price && is_estimate(parent.parent_price->kind)) {
        auto snapshot = core::quote_for_symbol(book, *parent.parent_contract);
        snapshot.last = parent.parent_price->price;
        core::insert_quote(book, *parent.parent_contract, snapshot);
    }

    std::vector<RowProblem> problems;
    // Issues of the group as a whole are mapped back to row and cell, so they are shown the same
    // way as a single row's problems. One is enough to refuse the plan.
    for (auto& issue : entry_cell_issues(core::group_position_issues(*group, book), rows))
        problems.push_back({ issue.row_id, std::move(issue.message), issue.cell });
    if (!problems.empty())
        return tl::unexpected(PlanFailure(std::move(problems)));

    // The estimate must come first, because the next line moves the group away.
    plan.staged.value_estimate = core::estimate_order_value(*group, book);
    plan.staged.linked_group = std::move(*group);
    return plan;
}

std::optional<core::PricingQuote> contract_quote(EntryRow const& row, MarketReads const& reads)
{
    auto const contract = core::row_contract_symbol(row);
    if (!contract)
        return std::nullopt;
    return reads.quote(*contract);
}

// Finds the reason a Multi-leg limit price can't be used. The order of the tests matters: each
// later message assumes that the earlier causes are ruled out.
std::string net_price_message(std::span<EntryRow const> rows, core::MultiLegOrder const& leg_order,
    std::optional<LegNetQuote> net_quote, MarketReads const& reads)
{
    auto const& input = leg_order.net_price;
    if (auto problem = typed_net_price_problem(input))
        return *problem;
    // The text has passed the typed check and names no source, so it is a plain figure, and 0 is
    // what remains to explain the missing price.
    if (!input.source)
        return "The net price can't be 0 (even money)";
    if (*input.source != core::PriceSource::Mark && *input.source != core::PriceSource::Nat)
        return "Choose Static, MARK or NAT";
    if (auto const offset = read_typed_offset(input.text); offset && offset->percent)
        return "A net price takes a $ offset, not a %";
    // With a net quote in hand, a valid source and no percent offset, the price can only have
    // failed by coming to 0. Without one, the loop below names the first leg that lacks a bid or
    // an ask.
    if (net_quote)
        return "The net price comes to 0 (even money)";
    for (auto const& row : rows) {
        auto const quote = contract_quote(row, reads);
        if (!quote || !quote->bid || !quote->ask)
            return "No quote for " + core::row_contract_label(row) + " yet";
    }
    return "The legs' quotes aren't there yet";
}

// Only the sign of the position counts. Selling against 5 closes, buying against 5 opens, and a
// flat position opens on both sides.
bool closes_position(bool sell, double position)
{
    return sell ? position > 0 : position < 0;
}

// "SPY 450.00C 2025-01-17".
std::string leg_description(std::string const& root, double strike, bool put, std::string const& expiry)
{
    return root + " " + core::format_cents_or_mils(strike) + (put ? "P" : "C") + " " + expiry;
}

} // namespace

// Works out what the child rows need to know of the first row: its contract, quote, reference
// price and time in force. The row checks, the child prices and the linked group then share this
// one answer.
PriceContext resolve_price_context(std::span<EntryRow const> typed_rows, Grouping grouping, MarketReads const& reads,
    std::optional<PinnedEstimate> pinned)
{
    // The span below looks into this copy, so the copy must live as long as the span.
    auto const read_rows = entry_rows_as_read(typed_rows);
    std::span<EntryRow const> const rows(read_rows);
    PriceContext context;
    context.parent.grouping = grouping;
    if (!rows.empty())
        context.first_row = rows.front().id;
    if (!rows.empty() && has_parent(grouping)) {
        auto const& parent = rows.front();
        context.parent.parent_contract = core::row_contract_symbol(parent);
        if (context.parent.parent_contract)
            context.parent_quote = reads.quote(*context.parent.parent_contract);
        auto reference = core::parent_reference_price(parent, context.parent_quote);
        // A pin replaces the live price only if both are estimates of the same kind. With Ask
        // pinned at 1.20 and the market now at 1.25, the children stay at 1.20; if the reference
        // has become Bid or a fixed price, the pin is ignored.
        if (reference && pinned && is_estimate(reference->kind) && reference->kind == pinned->kind)
            reference->price = pinned->price;
        context.parent.parent_price = reference;
        if (!reference)
            context.parent.unpriced_message = core::trg_unpriced_message(parent);
    }
    // This covers Oco as well, which has no parent price but whose rows still share the first
    // row's time in force.
    if (!rows.empty() && core::is_linked_grouping(grouping))
        context.parent.first_tif = rows.front().tif;
    // Only rows that take a price from the parent get an override, keyed by row id and not by
    // position.
    for (std::size_t index = 0; index < rows.size(); ++index)
        if (auto const price = core::child_parent_price(context.parent, index, rows[index]))
            context.overrides.emplace_back(rows[index].id, price->price);
    return context;
}

// Builds the plan in one pass over the rows, gathering the problems of all of them before it
// refuses, so the user sees them together. Multi-leg branches off first because its rows are legs
// of one order.
PlanResult assemble_send_plan(std::span<EntryRow const> typed_rows, Grouping grouping,
    core::MultiLegOrder const& leg_order, MarketReads const& reads, std::optional<PinnedEstimate> pinned)
{
    if (grouping == Grouping::MultiLeg)
        return assemble_multileg_plan(typed_rows, leg_order, reads);
    if (auto message = core::grouping_count_message(grouping, typed_rows.size()))
        return tl::unexpected(PlanFailure(std::move(*message)));
    // The orders are built from the numbers as read; the cells' own texts say what cannot be read.
    auto const read_rows = entry_rows_as_read(typed_rows);
    std::span<EntryRow const> const rows(read_rows);

    auto const context = resolve_price_context(rows, grouping, reads, pinned);
    SendPlan plan;
    plan.staged.grouping = grouping;
    std::vector<core::StagedOrder> staged;
    std::optional<core::StagedOrder> parent_order;
    std::vector<RowProblem> problems;

    for (std::size_t index = 0; index < rows.size(); ++index) {
        auto const& row = rows[index];
        auto const role = role_of(grouping, index);
        auto market = row_market(row, reads);
        // A child goes out after its parent, so its position is taken as it will be once the
        // parent fills. If a flat account's parent buys 2 of a contract, a child selling that
        // contract is judged against 2, not 0. This needs the parent at index 0; if the parent
        // failed its checks, the child is judged on the current position.
        if (role.role == PlanRole::Child && parent_order)
            market.position = core::position_after_order(market.contract, market.position, &*parent_order);

        // Problems of the typed text come first, and a later problem for a cell already listed is
        // dropped. A cell with unreadable text thus isn't also blamed for what its missing number
        // causes.
        auto row_checks = typed_row_problems(typed_rows[index]);
        for (auto& problem :
            core::row_problems(row, index, context.parent, market.quote, market.position, options_of(reads)))
            if (std::none_of(row_checks.begin(), row_checks.end(),
                    [&](core::CellProblem const& typed) { return typed.cell == problem.cell; }))
                row_checks.push_back(std::move(problem));
        if (!row_checks.empty()) {
            for (auto const& problem : row_checks)
                problems.push_back({ row.id, problem.message, problem.cell });
            // The row is skipped but the loop goes on, so plan and staged may be incomplete from
            // here; the check after the loop keeps them from being returned.
            continue;
        }
        auto const parent = core::child_parent_price(context.parent, index, row);
        auto const parent_price = parent ? std::optional<double>(parent->price) : std::nullopt;
        auto order = core::row_order(row, market.quote, market.position, parent_price);
        // The row passed its checks and still gave no order, so the general text is put on its
        // order type cell.
        if (!order) {
            problems.push_back({ row.id, unbuildable_text, EntryCell::OrderType });
            continue;
        }
        // Set only once the parent has been built, which is what the children's position step
        // tests for.
        if (role.role == PlanRole::Parent)
            parent_order = *order;

        core::SentRow sent;
        sent.order = core::request_draft_for(*order);
        sent.row_id = row.id;
        auto const security = core::security_kind_of(row.kind);
        auto price_cell = priced_cell(row.price, market.quote, security, parent);
        // The one price cell serves as limit or stop depending on the order type; a stop limit
        // takes its limit from it and its stop from the separate stop cell. Other types carry
        // neither.
        switch (row.order_type) {
        case core::EntryOrderType::Limit: sent.limit = std::move(price_cell); break;
        case core::EntryOrderType::Stop: sent.stop = std::move(price_cell); break;
        case core::EntryOrderType::StopLimit:
            sent.limit = std::move(price_cell);
            sent.stop = priced_cell(row.stop, market.quote, security, parent);
            break;
        default: break;
        }
        // The sent rows, the roles and the staged orders are pushed together, so the same index
        // means the same row in all three.
        plan.staged.rows.push_back(std::move(sent));
        plan.roles.push_back(role);
        staged.push_back(std::move(*order));
    }
    if (!problems.empty())
        return tl::unexpected(PlanFailure(std::move(problems)));
    // Unlinked orders need nothing further. Linked ones go on to the group's checks and estimate.
    if (!core::is_linked_grouping(grouping))
        return plan;
    return linked_send(rows, grouping, context, staged, std::move(plan), reads);
}

// Makes a book of the rows' contracts alone, skipping rows that don't name one.
core::QuoteBook build_quote_book(std::span<EntryRow const> rows, MarketReads const& reads)
{
    auto book = core::new_quote_book();
    for (auto const& row : rows) {
        auto const contract = core::row_contract_symbol(row);
        if (!contract)
            continue;
        auto const quote = reads.quote(*contract);
        core::QuoteSnapshot snapshot;
        // The last trade is preferred, and the plain last price fills in when there is none.
        snapshot.last = quote.last_trade ? quote.last_trade : quote.last;
        snapshot.bid = quote.bid;
        snapshot.ask = quote.ask;
        snapshot.position = reads.position(*contract);
        book = core::with_quote(std::move(book), *contract, snapshot);
    }
    return book;
}

// Prices the legs as one package, giving the mid and the natural price, or nothing as soon as one
// leg lacks a bid or an ask. A partial sum would look like a real price.
std::optional<LegNetQuote> leg_net_quote(std::span<EntryRow const> typed_rows, MarketReads const& reads)
{
    auto const read_rows = entry_rows_as_read(typed_rows);
    std::span<EntryRow const> const rows(read_rows);
    auto const ratios = core::leg_ratios(rows);
    if (!ratios || rows.empty())
        return std::nullopt;
    auto const legs = core::collect_leg_quotes(rows, ratios->ratios, [&](std::string const& symbol) {
        auto const quote = reads.quote(symbol);
        return core::QuotePrices { quote.bid, quote.ask, quote.last, quote.last_trade };
    });
    if (!legs || legs->empty())
        return std::nullopt;
    // Twice the mid and the natural price, in ten-thousandths.
    std::int64_t mid_twice = 0;
    std::int64_t natural = 0;
    for (auto const& leg : *legs) {
        auto const& bid_price = leg.prices[0];
        auto const& ask_price = leg.prices[1];
        if (!bid_price || !ask_price)
            return std::nullopt;
        // Sums are kept in whole ten-thousandths, so adding legs brings in no floating-point
        // error.
        auto const bid = core::decimal_units(*bid_price, 4);
        auto const ask = core::decimal_units(*ask_price, 4);
        if (!bid || !ask)
            return std::nullopt;
        // Sold legs count negative, and the natural price buys at the ask and sells at the bid.
        // Buying one at 2.00/2.10 and selling one at 0.90/1.00 gives a doubled mid of 41000 -
        // 19000 = 22000 and a natural of 21000 - 9000 = 12000, which end up as 1.10 and 1.20.
        std::int64_t const ratio = leg.sell ? -std::int64_t(leg.ratio) : std::int64_t(leg.ratio);
        mid_twice += ratio * (*bid + *ask);
        natural += ratio * (leg.sell ? *bid : *ask);
    }
    // The price is stated from the first leg's side, which is also the side of the whole order.
    // With the sold leg of the example above listed first, the results are -1.10 and -1.20: a sale
    // that costs money.
    if (legs->front().sell) {
        mid_twice = -mid_twice;
        natural = -natural;
    }
    // The sign is taken off before rounding and put back after, so debits and credits round alike:
    // a doubled mid of 22100 gives 1.11 and -22100 gives -1.11. The divisor is 100 to get from
    // ten-thousandths to cents, and 200 where the sum is also doubled.
    auto const to_cents = [](std::int64_t units, std::int64_t divisor) {
        std::int64_t const magnitude = core::divide_half_away(units < 0 ? -units : units, divisor);
        return core::from_decimal_units(units < 0 ? -magnitude : magnitude, 2);
    };
    return LegNetQuote { to_cents(mid_twice, 200), to_cents(natural, 100) };
}

// Without a net quote the reference stays empty, and MARK and NAT have nothing to resolve from.
std::optional<double> multileg_net_price(core::PriceInput const& typed, std::optional<LegNetQuote> net_quote)
{
    std::optional<core::NetPriceReference> reference;
    if (net_quote)
        reference = core::NetPriceReference { .mark = net_quote->mid, .natural = net_quote->natural };
    return core::net_price_value(price_input_as_read(typed), reference);
}

// Checks in three stages, the grouping, then each leg, then the order's type and price, and builds
// one order with a leg per row. Nothing is built until all three have passed.
PlanResult assemble_multileg_plan(
    std::span<EntryRow const> typed_rows, core::MultiLegOrder const& leg_order, MarketReads const& reads)
{
    auto const read_rows = entry_rows_as_read(typed_rows);
    std::span<EntryRow const> const rows(read_rows);
    if (auto message = core::grouping_problems(Grouping::MultiLeg, rows))
        return tl::unexpected(PlanFailure(std::move(*message)));

    std::vector<RowProblem> problems;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        auto const& row = rows[index];
        for (auto const& problem : core::row_contract_problems(row, options_of(reads)).problems)
            problems.push_back({ row.id, problem.message, problem.cell });
        auto const quantity = core::parse_positive(row.quantity);
        // The tests run from unreadable text to not above 0 to not whole, so a cell gets one
        // quantity message. A quantity of 2.5 reads well and is above 0, and fails on the last.
        if (auto message = typed_quantity_problem(typed_rows[index].quantity))
            problems.push_back({ row.id, std::move(*message), EntryCell::Quantity });
        else if (!quantity)
            problems.push_back({ row.id, "Enter a quantity above 0", EntryCell::Quantity });
        else if (*quantity != std::floor(*quantity))
            problems.push_back({ row.id, "Options trade in whole contracts", EntryCell::Quantity });
    }
    // A ratio is worked out only from quantities that read as contracts.
    bool const quantities_read = std::none_of(problems.begin(), problems.end(),
        [](RowProblem const& problem) { return problem.cell == EntryCell::Quantity; });
    auto const ratios = core::leg_ratios(rows);
    // A ratio of 99 passes and 100 is reported, on the quantity cell of the leg that has it.
    if (ratios && quantities_read)
        for (std::size_t index = 0; index < rows.size() && index < ratios->ratios.size(); ++index)
            if (ratios->ratios[index] > 99)
                problems.push_back({ rows[index].id,
                    "Ratio " + std::to_string(ratios->ratios[index]) + " is over 99: use a smaller quantity",
                    EntryCell::Quantity });

    auto const net_quote = leg_net_quote(rows, reads);
    bool const limit = leg_order.order_type == core::EntryOrderType::Limit;
    std::optional<double> const price = limit ? multileg_net_price(leg_order.net_price, net_quote) : std::nullopt;
    // The order's type and price are looked at only when the legs have no problems, since a broken
    // leg would also spoil the net price. They belong to no single leg, so the first row carries
    // the message.
    if (!rows.empty() && problems.empty()) {
        auto const first = rows.front().id;
        if (auto reason = core::multileg_type_block_reason(leg_order.order_type))
            problems.push_back({ first, std::string(*reason), EntryCell::OrderType });
        else if (limit && (!price || typed_net_price_problem(leg_order.net_price)))
            problems.push_back({ first, net_price_message(rows, leg_order, net_quote, reads), EntryCell::OrderPrice });
    }
    if (!problems.empty())
        return tl::unexpected(PlanFailure(std::move(problems)));

    auto const unbuildable = [] { return tl::unexpected(PlanFailure(std::string(unbuildable_text))); };
    // Nothing has been reported, yet no ratios could be formed. Stopping here also makes the uses
    // of ratios below valid.
    if (!ratios)
        return unbuildable();
    auto const tif = leg_order.gtc ? core::TimeInForce::Gtc : core::TimeInForce::Day;

    SendPlan plan;
    plan.staged.grouping = Grouping::MultiLeg;
    MultiLegDetail detail { leg_order.net_price, net_quote, {} };
    core::OrderDraft order;
    order.limit_price = price;
    order.routing_tag = "MNGD";
    order.quantity = ratios->quantity;
    // The first leg gives the order its side, in step with the sign chosen in leg_net_quote;
    // changing one alone would turn the price's meaning around.
    order.side = rows.front().sell ? core::OrderSide::Sell : core::OrderSide::Buy;
    order.order_type = limit ? core::OrderType::Limit : core::OrderType::Market;
    order.time_in_force = tif;

    for (std::size_t index = 0; index < rows.size() && index < ratios->ratios.size(); ++index) {
        auto const& row = rows[index];
        auto const contract = core::row_contract_symbol(row);
        auto const strike = core::parse_number(core::trim(row.strike));
        auto const expiry = core::parse_expiry_date(row.expiry);
        auto const occ = contract ? core::parse_occ_symbol(*contract) : std::nullopt;
        // One leg that can't be read refuses the whole order, because an order without that leg
        // would be a different trade. The parsed symbol serves only as a check.
        if (!contract || !core::is_option_kind(row.kind) || !strike || !expiry || !occ)
            return unbuildable();
        bool const put = row.kind == core::EntryKind::Put;
        // Rounding to four decimals makes a tiny remainder such as 0.00001 count as flat, so the
        // leg opens instead of closing.
        double const position = core::round_half_away(reads.position(*contract), 4);
        bool const closes = closes_position(row.sell, position);
        std::string const root = core::underlying_symbol(*contract);
        // The order is placed under the underlying of its first leg.
        if (index == 0)
            order.symbol = root;

        core::LegDraft leg;
        leg.strike = *strike;
        leg.contract_symbol = *contract;
        leg.display_text = leg_description(root, *strike, put, *expiry);
        leg.expiry = *expiry;
        leg.ratio = ratios->ratios[index];
        leg.side = row.sell ? core::OrderSide::Sell : core::OrderSide::Buy;
        leg.is_option = true;
        leg.position_effect = closes ? core::PositionEffect::Close : core::PositionEffect::Open;
        leg.put_call = put ? core::PutCall::Put : core::PutCall::Call;
        order.legs.push_back(leg);
        // The quote is kept beside the row id and ratio, so the plan records the market each leg
        // was planned with.
        detail.leg_quotes.push_back({ row.id, leg.ratio, reads.quote(*contract) });

        core::StagedOrder leg_order_staged;
        leg_order_staged.symbol = *contract;
        leg_order_staged.contract = core::ContractFields { *expiry, *strike, leg.put_call, leg.position_effect };
        // Each leg also gets a sent row of its own, whose quantity is the ratio and not the total:
        // for an order of 5 with a ratio of 2 the row says 2. The row is a market draft because
        // the limit price belongs to the order as a whole.
        leg_order_staged.quantity = leg.ratio;
        leg_order_staged.side = leg.side;
        leg_order_staged.order_type = core::OrderType::Market;
        leg_order_staged.time_in_force = tif;
        core::SentRow sent;
        sent.order = core::request_draft_for(leg_order_staged);
        sent.row_id = row.id;
        plan.staged.rows.push_back(std::move(sent));
        // Legs have no place in a linked group, but a default role is still pushed to keep roles
        // in step with the rows.
        plan.roles.push_back({});
    }
    plan.staged.multileg_order = std::move(order);
    plan.multi_leg = std::move(detail);
    return plan;
}

// Returns the first estimate that a price in the plan was derived from, looking at each row's
// limit before its stop. It has the form of the pinned argument of assemble_send_plan, so a
// rebuilt plan can keep the same estimate. Multi-leg rows carry neither price, so they give
// nothing.
std::optional<PinnedEstimate> plan_pinned_estimate(SendPlan const& plan)
{
    auto const pin = [](std::optional<core::PricedInput> const& cell) -> std::optional<PinnedEstimate> {
        if (!cell || !cell->parent || !is_estimate(cell->parent->kind))
            return std::nullopt;
        return PinnedEstimate { cell->parent->price, cell->parent->kind };
    };
    for (auto const& sent : plan.staged.rows) {
        if (auto found = pin(sent.limit))
            return found;
        if (auto found = pin(sent.stop))
            return found;
    }
    return std::nullopt;
}

} // namespace kovex::features::order_entry
