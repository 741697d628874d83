// Building the positions rows from the stores' records, and re-pricing them on a quote.
#include <kovex/features/positions/positions_rows.h>

#include <kovex/core/accounts/shared_underlyings.h>
#include <kovex/core/market_time.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/overloaded.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kovex::features::positions {

namespace {

std::optional<double> price_of(core::Quote const* quote)
{
    return quote ? core::quote_price(*quote) : std::nullopt;
}

// The total stays empty until a first value is present, so a sum of nothing known is kept apart
// from a sum of zero: none, 5 and -2 give 3, while none and none give none.
void add_present(std::optional<double>& total, std::optional<double> value)
{
    if (value)
        total = total.value_or(0) + *value;
}

// Only an exact zero is flat, so a negative quantity is open as well.
bool is_open(core::PositionRecord const& position)
{
    // A quantity that is not a number counts as open.
    return !(position.quantity == 0);
}

// The figures of a built row that follow its quote (its last price, open and day P&L, market
// value and the quote itself), set again from `quote`.
void price_position_row(PositionRow& row, core::Quote const* quote, std::chrono::year_month_day today)
{
    // The row must already hold its position; the callers set it before pricing.
    auto const& position = *row.position;
    double const q = position.quantity;
    double const multiplier = core::position_multiplier(position);
    row.last = price_of(quote);
    row.quote = quote;
    row.pnl_open = core::position_open_pnl(position, row.quote);
    row.pnl_today = core::position_day_pnl(position, row.quote, row.opened == today);
    // Cleared first, so that a quote without a price leaves no market value from an earlier quote
    // behind.
    row.market_value.reset();
    // The sign of the quantity carries through: a last price of 2.5, a quantity of -3 and a
    // multiplier of 100 give -750.
    if (row.last)
        row.market_value = *row.last * q * multiplier;
}

// The member as the table shows it: a lone position, or a holding under its group's header.
PositionRow placed_row(PositionRow row, PositionRowKind kind)
{
    // The row came in by value, so the new kind and label go to the table's copy while the group's
    // member keeps its own.
    row.kind = kind;
    // Only a symbol that parses as an OCC contract gets the shorter label; a stock held in the
    // group keeps the one it was built with.
    if (kind == PositionRowKind::Holding)
        if (auto const parts = core::parse_occ_symbol(row.position ? row.position->symbol : row.label))
            row.label = core::format_option_parts(*parts);
    return row;
}

// The header's figures: the members' money summed, the underlying's price and quote.
void sum_group_figures(PositionRow& header, PositionGroup const& group, core::Quote const* underlying_quote)
{
    // The one price here that is not a sum: the header shows the underlying's own last price, or
    // none without a quote.
    header.last = price_of(underlying_quote);
    // A re-pricing calls this on a header that already has figures, so each sum starts again from
    // empty; adding to the old values would count the members twice. The key, label and kind are
    // left as they are.
    header.pnl_open = std::nullopt;
    header.pnl_today = std::nullopt;
    header.pnl_realized = std::nullopt;
    header.market_value = std::nullopt;
    header.cost_basis = std::nullopt;
    header.in_the_money = false;
    for (auto const& member : group.members) {
        add_present(header.pnl_open, member.pnl_open);
        add_present(header.pnl_today, member.pnl_today);
        add_present(header.pnl_realized, member.pnl_realized);
        add_present(header.market_value, member.market_value);
        add_present(header.cost_basis, member.cost_basis);
        // One member in the money is enough to mark the whole group.
        header.in_the_money = header.in_the_money || member.in_the_money;
    }
    header.quote = underlying_quote;
}

// The header gets no position of its own, which is how callers tell it has nothing to trade; its
// key and label are both the underlying's symbol.
PositionRow group_header(PositionGroup const& group, core::Quote const* underlying_quote)
{
    PositionRow header;
    sum_group_figures(header, group, underlying_quote);
    header.group_key = group.underlying;
    header.label = group.underlying;
    header.kind = group.collapsed ? PositionRowKind::CollapsedGroup : PositionRowKind::ExpandedGroup;
    return header;
}

// Appends the group's rows from `group.first_row` on.
void place_group(PositionGroup& group, core::Quote const* underlying_quote, std::vector<PositionRow>& rows)
{
    // Taken before anything is appended, so it is the index of the header, or of the lone position
    // when there is no header. Later re-pricings find the group's rows from it, so the rows must
    // not be inserted, removed or reordered without a rebuild.
    group.first_row = rows.size();
    if (!group.grouped()) {
        rows.push_back(placed_row(group.members.front(), PositionRowKind::Position));
        return;
    }
    rows.push_back(group_header(group, underlying_quote));
    // A folded group adds its header alone; its members live on in the group, where they are still
    // priced and summed.
    if (group.collapsed)
        return;
    for (auto const& member : group.members)
        rows.push_back(placed_row(member, PositionRowKind::Holding));
}

// The figures a quote moves, from the table's row that was priced to the member it shows; the
// quote itself stays in the row, which draws it.
void take_priced_figures(PositionRow& member, PositionRow const& row)
{
    // The header sums the members and not the table's rows, so these figures must come back to the
    // member before the header is summed. Realized P&L and cost basis are absent because no quote
    // changes them.
    member.last = row.last;
    member.pnl_open = row.pnl_open;
    member.pnl_today = row.pnl_today;
    member.market_value = row.market_value;
}

// The table row that shows a group's member, if the group shows it.
std::optional<std::size_t> member_row(PositionGroup const& group, std::size_t member)
{
    // Without a header the group has a single row, and that row is the member itself.
    if (!group.grouped())
        return group.first_row;
    if (group.collapsed)
        return std::nullopt;
    // The 1 steps over the header: with the header at row 7, member 2 is shown at row 10. This
    // relies on place_group appending the members in their stored order.
    return group.first_row + 1 + member;
}

// The realized P&L of positions that are no longer open is added here because they have no row,
// and so no part in the totals.
PositionsSummary summary_from(RowTotals const& totals, std::optional<double> flat_realized, std::size_t open_count)
{
    PositionsSummary summary;
    summary.pnl_open = totals.pnl_open;
    summary.pnl_today = totals.pnl_today;
    summary.pnl_realized = totals.pnl_realized;
    summary.market_value = totals.market_value;
    summary.cost_basis = totals.cost_basis;
    add_present(summary.pnl_realized, flat_realized);
    summary.open_count = open_count;
    return summary;
}

core::Quote const* member_quote(PositionsBook& book, std::size_t group, std::size_t member)
{
    auto const& held = book.groups[group];
    // A group's slots lie together, the underlying's first and then one for each member in order:
    // with first_slot 4, the underlying is at 4 and member 1 at 6. build_positions_rows hands the
    // slots out in this same order, and the two must stay in step.
    return slot_quote(book.quotes, held.first_slot + 1 + member, held.members[member].position->symbol);
}

core::Quote const* underlying_quote(PositionsBook& book, std::size_t group)
{
    auto const& held = book.groups[group];
    return slot_quote(book.quotes, held.first_slot, held.underlying);
}

// Starts fetching what a target reads first: its member's quote and the member's fields a
// re-pricing reads and writes (the members of a group lie apart from the table's rows, which
// are walked in order), else its group's underlying's quote.
void prefetch_target(PositionsBook const& book, QuoteTarget const& target)
{
    // A target with both a member and a group fetches for the member only, as that is what
    // reprice_target reads first.
    if (auto const at = target.member) {
        auto const& group = book.groups[at->first];
        prefetch_slot(book.quotes, group.first_slot + 1 + at->second);
        auto const& member = group.members[at->second];
        // The second argument of 1 asks for the memory in order to write to it; the calls without
        // it only expect a read. These are hints and change no result.
        __builtin_prefetch(&member.last, 1);
        __builtin_prefetch(&member.market_value, 1);
        __builtin_prefetch(&member.position);
        __builtin_prefetch(&member.contract);
        __builtin_prefetch(&member.in_the_money, 1);
    } else if (auto const group = target.group) {
        prefetch_slot(book.quotes, book.groups[*group].first_slot);
    }
}

// How many targets ahead a re-pricing starts fetching a quote: enough to cover the wait for
// memory while the targets between are priced.
constexpr std::size_t quote_prefetch_distance = 4;

// The groups a target re-prices, in the order its re-pricing touches them: its member's, then
// the one whose underlying it is (for a stock held beside its options, the same one).
template<typename F>
void each_group_of(QuoteTarget const& target, F&& visit)
{
    // The second test stops a group from being visited twice: member in group 3 and underlying of
    // group 3 gives one visit, while a member in 3 and underlying of 5 gives 3 and then 5.
    if (target.member)
        visit(target.member->first);
    if (target.group && (!target.member || target.member->first != *target.group))
        visit(*target.group);
}

// Whether the targets touch their groups in ascending order, each group in one run.
bool targets_in_book_order(std::span<QuoteTarget const> targets)
{
    bool in_order = true;
    std::optional<std::size_t> last;
    for (auto const& target : targets)
        each_group_of(target, [&](std::size_t group) {
            // Equal neighbours pass, since several targets may share a group: 0, 2, 2, 5 is in
            // order, and 2, 0, 2 is not. No targets at all also count as in order.
            in_order = in_order && (!last || *last <= group);
            last = group;
        });
    return in_order;
}

// Prices the member a target's symbol is held as (in its table row when shown, in place when
// folded) and, for an underlying, its group's in-the-money flags; returns the rows built. The
// header is left to be summed. A shown member is priced in its row and takes back the figures
// its header sums: copying whole rows would copy their texts, position and exits on every tick.
std::size_t reprice_target(PositionsBook& book, std::vector<PositionRow>& rows, QuoteTarget const& target)
{
    std::size_t built = 0;
    if (auto const at = target.member) {
        auto& group = book.groups[at->first];
        auto& member = group.members[at->second];
        auto const* quote = member_quote(book, at->first, at->second);
        // Only a contract asks for its underlying's price.
        member.in_the_money
            = member.contract && contract_in_the_money(member.contract, price_of(underlying_quote(book, at->first)));
        // No row means the group is folded; the member is then priced in place, so that the
        // header's sums still follow its quote.
        if (auto const row = member_row(group, at->second)) {
            auto& shown = rows[*row];
            price_position_row(shown, quote, book.today);
            // price_position_row leaves this flag alone, so it is copied to the row by hand.
            shown.in_the_money = member.in_the_money;
            take_priced_figures(member, shown);
        } else {
            price_position_row(member, quote, book.today);
        }
        // Counted for a folded member too, since its figures were worked out again even though no
        // row shows them.
        ++built;
    }
    if (auto const at = target.group) {
        auto& group = book.groups[*at];
        // A move of the underlying changes no member's price here, only which contracts are in the
        // money, so the loop sets flags and adds nothing to the count.
        auto const underlying_last = price_of(underlying_quote(book, *at));
        for (std::size_t i = 0; i < group.members.size(); ++i) {
            auto& member = group.members[i];
            bool const in_the_money = contract_in_the_money(member.contract, underlying_last);
            // Most ticks do not cross a strike, and a member whose flag stands is left without
            // writing to it or its row.
            if (member.in_the_money == in_the_money)
                continue;
            member.in_the_money = in_the_money;
            if (auto const row = member_row(group, i))
                rows[*row].in_the_money = in_the_money;
        }
    }
    return built;
}

// Reads the root of the totals tree, so its cost does not grow with the rows. The tree must have
// its changed leaves set before this is called.
PositionsSummary book_summary(PositionsBook const& book)
{
    return summary_from(tree_total(book.totals), book.flat_realized, book.open_count);
}

} // namespace

std::optional<PositionRowKey> row_key_of(PositionRow const& row)
{
    // Headers are tested first and keyed by their group, the other rows by their position's
    // symbol; a row with neither has no key.
    if (is_group_header(row.kind))
        return PositionRowKey { row_key::Group { row.group_key } };
    if (row.position)
        return PositionRowKey { row_key::Position { row.position->symbol } };
    return std::nullopt;
}

// Returns the first match from the top. A position inside a folded group has no row, so its key
// finds nothing.
std::optional<std::size_t> find_row_by_key(std::span<PositionRow const> rows, PositionRowKey const& key)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& row = rows[i];
        bool const same = std::visit(core::Overloaded {
                                         [&](row_key::Group const& group) {
                                             // The kind is compared as well as the text, because a
                                             // group's header and the stock held in it can carry
                                             // the same symbol.
                                             return is_group_header(row.kind) && row.group_key == group.underlying;
                                         },
                                         [&](row_key::Position const& position) {
                                             return !is_group_header(row.kind) && row.position
                                                 && row.position->symbol == position.symbol;
                                         },
                                     },
            key);
        if (same)
            return i;
    }
    return std::nullopt;
}

// Fills in what does not depend on the quote, then leaves the rest to price_position_row. The
// contract terms, in-the-money flag, tick permission and exits are not set here;
// build_positions_rows adds them once the group is known.
PositionRow build_position_row(
    core::PositionRecord const& position, core::Quote const* quote, std::chrono::year_month_day today)
{
    PositionRow row;
    double const q = position.quantity;
    row.quantity = q;
    row.average_price = position.average_price;
    row.pnl_realized = position.today_realized_pnl;
    // Without an average price the cost basis stays empty instead of reading as zero. It has the
    // sign of the quantity, as the market value does.
    if (row.average_price)
        row.cost_basis = *row.average_price * q * core::position_multiplier(position);
    row.position = position;
    row.opened = core::position_opened_date(position);
    row.group_key = core::underlying_symbol(position.symbol);
    row.label = core::display_symbol(position.symbol);
    row.can_buy_more = !position.is_option;
    // Comes last, because the pricing reads the position and the opening date set above.
    price_position_row(row, quote, today);
    return row;
}

// A symbol that does not parse as an OCC contract gives no terms, and that absence is how the rest
// of the code recognises a row that is not a contract.
std::optional<ContractTerms> contract_terms(std::string_view symbol)
{
    auto const parts = core::parse_occ_symbol(symbol);
    if (!parts)
        return std::nullopt;
    return ContractTerms { parts->strike, parts->is_call };
}

bool contract_in_the_money(std::optional<ContractTerms> const& contract, std::optional<double> underlying_last)
{
    if (!underlying_last || !contract)
        return false;
    // Both comparisons are strict, so a contract exactly at its strike is out: with a strike of
    // 100, a call is in at 101, a put is in at 99, and neither is at 100.
    return contract->is_call ? *underlying_last > contract->strike : contract->strike > *underlying_last;
}

std::set<std::string> tickable_contracts(std::span<core::PositionRecord const> open)
{
    core::UnderlyingGroups groups;
    // A quantity that is not a number is left out here, although such a position counts as open
    // and gets a row.
    for (auto const& position : open)
        if (position.is_option && !std::isnan(position.quantity) && position.quantity != 0)
            groups[core::underlying_symbol(position.symbol)].push_back(position.symbol);
    return core::shared_underlying_symbols(groups);
}

// Works in three passes: note the underlying of each usable position, sort the orders under those
// underlyings, then match each position against its own underlying's orders. A position without
// exits gets no entry, so absence from the map means none were found.
PositionExitsMap collect_position_exits(
    std::span<core::PositionRecord const> open, std::span<core::OrderRecord const* const> orders)
{
    struct Held {
        // Points into the caller's records, which is enough because nothing of it outlives the
        // call.
        core::PositionRecord const* position;
        core::SymbolParts parts;
        std::string key;
    };
    std::vector<Held> held;
    app::SymbolMap<std::vector<core::OrderRecord>> by_symbol;
    for (auto const& position : open) {
        // An option whose symbol cannot be parsed has no usable parts to match orders against, so
        // it is passed over.
        if (position.is_option && !core::parse_occ_symbol(position.symbol))
            continue;
        auto parts = core::split_contract_symbol(position.symbol);
        auto key = core::ascii_upper(parts.underlying);
        // Gives each held underlying an entry before the orders are read. That lets the next pass
        // drop orders for other symbols, and the last pass use its lookup without a check.
        app::symbol_entry(by_symbol, key);
        held.push_back({ &position, std::move(parts), std::move(key) });
    }
    PositionExitsMap exits;
    if (held.empty())
        return exits;
    for (auto const* order : orders) {
        // Orders are filed under their own symbol in upper case, the same form as the positions'
        // keys, so a difference in case does not part them.
        auto const key = core::ascii_upper(order->symbol);
        if (auto found = by_symbol.find(key); found != by_symbol.end())
            found->second.push_back(*order);
    }
    for (auto const& entry : held) {
        // The lookup is used unchecked, since the first pass made an entry for each held key.
        auto const& orders_of_symbol = by_symbol.find(entry.key)->second;
        if (orders_of_symbol.empty())
            continue;
        auto found = core::position_exit_orders(orders_of_symbol, entry.parts, entry.position->quantity);
        if (!found.take_profits.empty() || !found.stop_losses.empty())
            exits.insert_or_assign(entry.position->symbol, std::move(found));
    }
    return exits;
}

// Gives the Eastern calendar date, which can differ from the UTC one: 02:00 UTC on 2 June is still
// the evening of 1 June. If the Eastern time cannot be worked out, the UTC date is used.
std::chrono::year_month_day market_today(core::Clock const& clock)
{
    auto const ms = core::unix_time_ms(clock);
    if (auto const eastern = core::eastern_datetime_from_ms(ms))
        return std::chrono::year_month_day { std::chrono::floor<std::chrono::days>(
            core::eastern_local_time(*eastern)) };
    return std::chrono::year_month_day { std::chrono::floor<std::chrono::days>(
        std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms))) };
}

PositionsRowsBuild build_positions_rows(PositionsRowsInputs const& inputs)
{
    // Stands in for a missing store, so the code below needs no null checks; being static, it is
    // still there after the call returns.
    static app::MarketStore const no_market;
    auto const& market = inputs.market ? *inputs.market : no_market;
    PositionsRowsBuild build;
    auto& book = build.book;
    book.today = inputs.today;

    auto sorted = inputs.positions;
    // Works on a copy of the inputs. Records with equal symbols keep the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](core::PositionRecord const& a, core::PositionRecord const& b) { return a.symbol < b.symbol; });
    std::vector<core::PositionRecord> open;
    open.reserve(sorted.size());
    for (auto const& position : sorted) {
        if (is_open(position))
            open.push_back(position);
        else
            add_present(book.flat_realized, position.today_realized_pnl);
    }
    for (auto const& position : inputs.closed)
        add_present(book.flat_realized, position.today_realized_pnl);
    // Besides being shown, this count marks a border in build.symbols: entries below it are open
    // positions, those from it on are underlyings.
    book.open_count = open.size();

    // The quotes the rows read. The last price moves with the prints, so the trades are wanted
    // besides the quotes.
    std::vector<std::string> underlyings; // in the order their contracts come
    std::set<std::string, std::less<>> underlyings_seen;
    for (auto const& position : open) {
        build.wishes.push_back({ .symbol = position.symbol,
            .is_option = position.is_option ? std::uint8_t(1) : std::uint8_t(0),
            .quotes = 1,
            .trades = 1 });
        build.symbols.push_back(position.symbol);
        build.open_quantities.emplace_back(position.symbol, position.quantity);
    }
    // A second pass, so that all underlyings follow all positions in the symbols list, as the loop
    // that builds the targets requires.
    for (auto const& position : open) {
        if (!position.is_option)
            continue;
        auto underlying = core::underlying_symbol(position.symbol);
        // The insert succeeds only the first time, so an underlying with several contracts is
        // asked for once.
        if (underlyings_seen.insert(underlying).second)
            underlyings.push_back(std::move(underlying));
    }
    for (auto const& underlying : underlyings) {
        build.wishes.push_back({ .symbol = underlying, .is_option = 0, .quotes = 1, .trades = 1 });
        build.symbols.push_back(underlying);
    }

    book.exits = collect_position_exits(open, inputs.orders);
    book.tickable = tickable_contracts(open);

    // The map's order fixes the order of the groups, ascending by underlying. The pointers refer
    // to elements of open, which must not change while they are in use.
    std::map<std::string, std::vector<core::PositionRecord const*>> by_underlying;
    for (auto const& position : open)
        by_underlying[core::underlying_symbol(position.symbol)].push_back(&position);

    book.groups.reserve(by_underlying.size());
    build.rows.reserve(by_underlying.size() + open.size()); // at most a header for each group
    // One slot for each group's underlying and one for each open position, matching the slot++
    // steps below.
    book.quotes = new_quote_slots(by_underlying.size() + open.size(), market);
    std::size_t slot = 0;
    for (auto& [underlying, members] : by_underlying) {
        // Puts stocks ahead of contracts; being stable, it keeps each part in symbol order.
        std::stable_partition(
            members.begin(), members.end(), [](core::PositionRecord const* p) { return !p->is_option; });
        PositionGroup group;
        group.members.reserve(members.size());
        group.underlying = underlying;
        group.collapsed = inputs.collapsed_groups.contains(underlying);
        // The underlying takes its slot before any member does; the slot arithmetic used in
        // re-pricing depends on that.
        group.first_slot = slot++;
        auto const* underlying_quote = slot_quote(book.quotes, group.first_slot, underlying);
        auto const underlying_last = price_of(underlying_quote);
        for (auto const* position : members) {
            auto row = build_position_row(*position, slot_quote(book.quotes, slot++, position->symbol), inputs.today);
            row.group_key = underlying;
            row.contract = contract_terms(position->symbol);
            row.in_the_money = contract_in_the_money(row.contract, underlying_last);
            row.tickable = book.tickable.contains(position->symbol);
            if (auto const found = book.exits.find(position->symbol); found != book.exits.end())
                row.exits = found->second;
            // Both sizes are read before the pushes, so they are the indices the group and the
            // member are about to get. Moving this below the push would leave it one too high.
            book.member_of.insert_or_assign(position->symbol, std::pair { book.groups.size(), group.members.size() });
            group.members.push_back(std::move(row));
        }
        book.group_of.insert_or_assign(underlying, book.groups.size());
        // Must run before the group is moved into the book, because it sets first_row and reads
        // the members.
        place_group(group, underlying_quote, build.rows);
        book.groups.push_back(std::move(group));
    }
    book.targets.reserve(build.symbols.size());
    for (std::size_t i = 0; i < build.symbols.size(); ++i) {
        // An underlying that is also held was already handled as a position, and that target
        // carries both roles. With a stock A and one contract on it, the symbols are A, the
        // contract and A again, and the third is skipped.
        if (i >= book.open_count && app::find_symbol(book.member_of, build.symbols[i]))
            continue;
        auto const target = quote_target(book, build.symbols[i]);
        if (target.empty())
            continue;
        auto const& group = book.groups[target.member ? target.member->first : *target.group];
        book.targets.push_back(
            { i, target, target.member ? group.first_slot + 1 + target.member->second : group.first_slot });
    }
    // A target for an underlying alone sorts at the group's start, level with member 0; the stable
    // sort then keeps the position first, as its symbol was listed earlier.
    auto const place_in_book = [](SymbolTarget const& s) {
        auto const& t = s.target;
        return t.member ? *t.member : std::pair { t.group.value_or(0), std::size_t { 0 } };
    };
    // Puts the targets in the order of the groups, which lets a re-pricing sum each header as soon
    // as its run ends.
    std::stable_sort(book.targets.begin(), book.targets.end(),
        [&](SymbolTarget const& a, SymbolTarget const& b) { return place_in_book(a) < place_in_book(b); });

    std::vector<RowTotals> leaves;
    leaves.reserve(book.groups.size());
    // A group's first row is its header or its only position, so taking that one row counts each
    // position once, folded or not. The leaves follow the order of the groups, whose indices are
    // used to update them.
    for (auto const& group : book.groups)
        leaves.push_back(row_totals(build.rows[group.first_row]));
    book.totals = totals_tree(leaves);
    build.summary = book_summary(book);
    build.any_tickable
        = std::any_of(build.rows.begin(), build.rows.end(), [](PositionRow const& r) { return r.tickable; });
    build.has_groups = std::any_of(
        build.rows.begin(), build.rows.end(), [](PositionRow const& r) { return is_group_header(r.kind); });
    return build;
}

// The values are given by position, so their order must match the fields of RowTotals.
RowTotals row_totals(PositionRow const& row)
{
    return { row.pnl_open, row.pnl_today, row.pnl_realized, row.market_value, row.cost_basis };
}

// A symbol can be a held member, a group's underlying, both (a stock beside its contracts) or
// neither; the last gives an empty target, which a re-pricing passes over.
QuoteTarget quote_target(PositionsBook const& book, std::string_view symbol)
{
    QuoteTarget target;
    bool contract = false;
    if (auto const* at = app::find_symbol(book.member_of, symbol)) {
        target.member = *at;
        contract = book.groups[at->first].members[at->second].contract.has_value();
    }
    // A contract's symbol is never an underlying: most of a busy tick's symbols skip the search.
    if (auto const* at = contract ? nullptr : app::find_symbol(book.group_of, symbol))
        target.group = *at;
    return target;
}

// Prices the targets first and sums the headers of the groups they touched, then updates only
// those groups' leaves. The result counts priced members and summed headers. The book and rows
// must come from the same build, since targets are plain indices into them.
std::size_t reprice_positions_rows(PositionsBook& book, std::vector<PositionRow>& rows, PositionsSummary& summary,
    std::span<QuoteTarget const> changed, app::MarketStore const& market)
{
    // Comes before any quote is read, since the slots are what every lookup below goes through.
    follow_market(book.quotes, market);
    // Targets in the book's order touch each group in one run: its header is summed as the run
    // ends, while its members and rows are still in the cache, and the groups come in order.
    // Otherwise every header touched is summed once all the targets are priced.
    bool const in_order = targets_in_book_order(changed);
    std::size_t built = 0;
    std::vector<std::size_t> touched;
    std::vector<RowTotals> leaves;
    auto const sum_group = [&](std::size_t index) {
        auto const& group = book.groups[index];
        auto& first = rows[group.first_row];
        // A lone position has no header to sum: its row was priced directly, and only its leaf
        // needs replacing.
        if (group.grouped()) {
            sum_group_figures(first, group, underlying_quote(book, index));
            ++built;
        }
        // The two lists grow together, so that each leaf belongs to the index at the same place.
        touched.push_back(index);
        leaves.push_back(row_totals(first));
    };
    std::optional<std::size_t> open_group;
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (i + quote_prefetch_distance < changed.size())
            prefetch_target(book, changed[i + quote_prefetch_distance]);
        built += reprice_target(book, rows, changed[i]);
        each_group_of(changed[i], [&](std::size_t group) {
            if (!in_order) {
                pending.push_back(group);
                return;
            }
            // A new group means the previous run is over. For targets touching 1, 1 and 3, group 1
            // is summed on reaching 3.
            if (open_group && *open_group != group)
                sum_group(*open_group);
            open_group = group;
        });
    }
    // The last run has no successor to end it, so it is summed here.
    if (open_group)
        sum_group(*open_group);
    // Empty when the targets were in order. Otherwise it removes repeats, so each header is summed
    // and counted once however often its group was touched.
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (auto const index : pending)
        sum_group(index);
    set_totals_leaves(book.totals, touched, leaves);
    // With no group touched, the summary stays as the caller passed it.
    if (!touched.empty())
        summary = book_summary(book);
    return built;
}

// Looks each symbol up in the book on every call; a caller that keeps the targets can use the
// overload above and spare the search.
std::size_t reprice_positions_rows(PositionsBook& book, std::vector<PositionRow>& rows, PositionsSummary& summary,
    std::span<std::string_view const> changed, app::MarketStore const& market)
{
    std::vector<QuoteTarget> targets;
    targets.reserve(changed.size());
    for (auto const symbol : changed)
        targets.push_back(quote_target(book, symbol));
    return reprice_positions_rows(book, rows, summary, targets, market);
}

std::size_t reprice_positions_rows(PositionsBook& book, std::vector<PositionRow>& rows, PositionsSummary& summary,
    std::span<std::string const> changed, app::MarketStore const& market)
{
    // The views borrow the caller's strings, which outlast this call.
    std::vector<std::string_view> const symbols(changed.begin(), changed.end());
    return reprice_positions_rows(book, rows, summary, symbols, market);
}

} // namespace kovex::features::positions
