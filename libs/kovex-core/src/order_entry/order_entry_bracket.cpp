// Add bracket: the checks of the row menu's action and the bracket rows it stages.
#include <kovex/core/order_entry/order_entry_bracket.h>

#include <kovex/core/number_text.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/text.h>

#include <algorithm>

namespace kovex::core {

namespace {

constexpr std::string_view on_its_own_message
    = "Add bracket works on an order on its own, or on the parent of 1st triggers 2nd or 1st triggers OCO";
constexpr std::string_view gone_message = "That row is gone";
// Only used in the message text; the limit itself is the rows.size() < 3 test in
// add_bracket_block_reason, so the two must change together.
constexpr std::size_t most_oco_orders = 4;

// Under 1st triggers 2nd the existing child joins the bracket's OCO group, so it must close
// what the entry opens.
bool is_exit_of(EntryRow const& child, EntryRow const& entry)
{
    auto const child_contract = row_contract_symbol(child);
    // A child without a contract symbol is never an exit, even though row_contract_equals treats
    // two missing symbols as equal.
    if (!child_contract || !row_contract_equals(entry, std::optional<std::string_view> { *child_contract }))
        return false;
    auto const child_quantity = parse_positive(child.quantity);
    auto const entry_quantity = parse_positive(entry.quantity);
    // Quantities are compared only when both parse as positive, so a blank or unreadable one does
    // not block the bracket. A child of 150 against an entry of 100 does.
    if (child_quantity && entry_quantity && *child_quantity > *entry_quantity)
        return false;
    return child.sell != entry.sell;
}

} // namespace

// nullopt means the bracket may be added; otherwise the text is the message for the user. Nothing
// is changed here, so it can be called just to decide whether the action is available.
std::optional<std::string> add_bracket_block_reason(
    std::span<EntryRow const> rows, Grouping grouping, std::uint64_t entry_id)
{
    if (grouping == Grouping::MultiLeg)
        return "Add bracket doesn't apply to the legs of a multi-leg order";
    auto const entry = std::find_if(rows.begin(), rows.end(), [&](EntryRow const& row) { return row.id == entry_id; });
    if (entry == rows.end())
        return std::string(gone_message);
    if (entry->symbol.empty())
        return "Enter the entry's symbol first";
    // In the remaining groupings the rows do not hang on a parent, so only a lone row can become
    // one.
    if (grouping != Grouping::FirstTriggersSecond && grouping != Grouping::FirstTriggersOco) {
        if (rows.size() == 1)
            return std::nullopt;
        return std::string(on_its_own_message);
    }
    // The first row is the parent in both of these groupings, and a child cannot get a bracket of
    // its own.
    if (rows.size() > 1 && entry != rows.begin())
        return std::string(on_its_own_message);
    if (grouping == Grouping::FirstTriggersSecond && rows.size() > 1 && !is_exit_of(rows[1], *entry))
        return "Add bracket would make the existing child cancel with the take profit and stop loss, and it isn't an "
               "exit of this order";
    // The bracket adds two orders: two rows become four, which is still allowed, while three would
    // become five.
    if (rows.size() < 3)
        return std::nullopt;
    return "A bracket would make " + std::to_string(rows.size() + 2) + " orders; 1st triggers OCO takes at most "
        + std::to_string(most_oco_orders);
}

// All checks run before the first change, so on failure rows, grouping and next_row_id are as they
// were. On success next_row_id has moved on by two and the new rows stand last, take profit before
// stop loss.
Result<BracketRowIds> add_bracket(
    std::vector<EntryRow>& rows, Grouping& grouping, std::uint64_t entry_id, std::uint64_t& next_row_id)
{
    if (auto reason = add_bracket_block_reason(rows, grouping, entry_id))
        return fail(std::move(*reason));
    auto const entry = std::find_if(rows.begin(), rows.end(), [&](EntryRow const& row) { return row.id == entry_id; });
    if (entry == rows.end())
        return fail(std::string(gone_message));
    // Both exits trade against the entry: a bought entry is closed by sells, a sold one by buys.
    auto const exit_side = entry->sell ? OrderSide::Buy : OrderSide::Sell;
    BracketRowIds ids;
    ids.take_profit = next_row_id++;
    ids.stop_loss = next_row_id++;
    // Both children are made before appending: appending may move the entry.
    auto take_profit = make_bracket_child(*entry, exit_side, BracketChild::TakeProfit, ids.take_profit);
    auto stop_loss = make_bracket_child(*entry, exit_side, BracketChild::StopLoss, ids.stop_loss);
    rows.push_back(std::move(take_profit));
    rows.push_back(std::move(stop_loss));
    grouping = Grouping::FirstTriggersOco;
    return ids;
}

// Starts from a clone so that the child keeps what the entry row holds, then replaces what must
// differ. The percentages follow the exit side: a sell takes profit at +2 and stops at -1, a buy
// takes profit at -2 and stops at +1.
EntryRow make_bracket_child(EntryRow const& entry, OrderSide side, BracketChild child, std::uint64_t new_id)
{
    auto row = clone_order_entry_row(entry);
    row.id = new_id;
    row.sell = side == OrderSide::Sell;
    double percent = 0;
    if (child == BracketChild::TakeProfit) {
        row.order_type = EntryOrderType::Limit;
        percent = row.sell ? 2.0 : -2.0;
    } else {
        row.order_type = EntryOrderType::Stop;
        percent = row.sell ? -1.0 : 1.0;
    }
    // Holds the offset for the stop loss as well as for the take profit; the separate stop input
    // is cleared so that none of the entry's stop remains.
    row.price = PriceInput { format_offset_input(OffsetUnit::Percent, percent), PriceSource::Trg };
    row.stop = PriceInput {};
    row.notice.reset();
    row.check_orders = false;
    return row;
}

// Two missing symbols count as equal, and one missing symbol never equals a present one.
bool row_contract_equals(EntryRow const& row, std::optional<std::string_view> contract_symbol)
{
    auto const own = row_contract_symbol(row);
    if (!own || !contract_symbol)
        return !own && !contract_symbol;
    return *own == *contract_symbol;
}

std::optional<double> parse_positive(std::string_view text)
{
    auto const value = parse_number(trim(text));
    // Written as a negated comparison so that NaN fails too, along with zero and negative numbers.
    if (!value || !(*value > 0))
        return std::nullopt;
    return value;
}

} // namespace kovex::core
