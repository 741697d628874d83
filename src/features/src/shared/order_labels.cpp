// Order labels and one-line order texts shared by the ticket, the order entry and the charts.
#include <kovex/features/shared/order_labels.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>

#include <cstdint>

namespace kovex::features {

namespace {

// Turns orders, group roles and send results into short English text. The word helpers map each
// enum value to a fragment, and the public functions join the fragments with single spaces, so the
// fragments carry no padding of their own. Option symbols are parsed where a readable contract is
// wanted, and a symbol that does not parse is shown as given. For a partly sent group,
// group_member_outcomes writes one clause per member and partial_group_send_message joins them
// into the message.
std::string strike_text(double strike)
{
    return core::format_number(strike, { .decimals = core::Decimals::at_most(3) });
}

// Trimmed, then every trailing full stop removed.
std::string_view bare_reason(std::string_view text)
{
    text = core::trim(text);
    while (!text.empty() && text.back() == '.')
        text.remove_suffix(1);
    return text;
}

// Each phrase has to read on from a role name. Expired shares the wording of Canceled, and
// statuses without a case of their own are described as working.
std::string_view status_phrase(core::OrderStatus status)
{
    using core::OrderStatus;
    switch (status) {
    case OrderStatus::Held: return "is held until the parent order fills";
    case OrderStatus::PartiallyFilled: return "is partly filled";
    case OrderStatus::Filled: return "filled";
    case OrderStatus::Canceled:
    case OrderStatus::Expired: return "was cancelled";
    case OrderStatus::Rejected: return "was rejected";
    case OrderStatus::Unknown: return "went in";
    default: return "is working";
    }
}

// Limit has no case of its own; it and any type not listed here read "Lmt".
std::string_view type_word(core::OrderType type)
{
    switch (type) {
    case core::OrderType::Market: return "Mkt";
    case core::OrderType::Stop: return "Stp";
    case core::OrderType::StopLimit: return "Stp Lmt";
    default: return "Lmt";
    }
}

std::string_view duration_word(core::TimeInForce time_in_force)
{
    switch (time_in_force) {
    case core::TimeInForce::Gtc: return "GTC";
    case core::TimeInForce::Ioc: return "IOC";
    case core::TimeInForce::Fok: return "FOK";
    case core::TimeInForce::Ext: return "EXT";
    default: return "Day";
    }
}

// Begins with the full stop that ends the text before it, which is why reasons have theirs
// stripped first.
constexpr std::string_view check_orders_tail = ". Check Orders for what is working before sending it again.";

} // namespace

// Root XYZ with strike 195 and a call gives "XYZ 195C". The root is trimmed so that padding in the
// symbol does not widen the gap.
std::string option_contract_label(std::string_view symbol)
{
    auto const occ = core::parse_occ_symbol(symbol);
    if (!occ)
        return std::string(symbol);
    return std::string(core::trim(occ->root)) + " " + strike_text(occ->strike) + (occ->is_call ? "C" : "P");
}

std::string order_symbol_text(OrderInstrument const& instrument)
{
    if (!instrument.expiry)
        return instrument.symbol;
    // Only the root is taken from the symbol; expiry, strike and side come from the instrument's
    // own fields. If parsing fails, the whole symbol stands in for the root.
    auto const occ = core::parse_occ_symbol(instrument.symbol);
    auto const root = occ ? occ->root : instrument.symbol;
    return root + " " + *instrument.expiry + " " + strike_text(instrument.strike) + " " + (instrument.put ? "P" : "C");
}

// Indexes start at 0 and labels at 1, so index 0 of an Otoco group is "Child 1". An Oco group
// ignores the index here, and other kinds get a plain "Child".
std::string child_order_label(core::LinkKind kind, std::size_t index)
{
    if (kind == core::LinkKind::Oco)
        return "Order 2";
    if (kind == core::LinkKind::Otoco)
        return "Child " + std::to_string(std::uint64_t { index } + 1);
    return "Child";
}

std::string order_role_label(core::LinkKind kind, core::GroupRoleTag role, std::size_t index)
{
    switch (role) {
    case core::GroupRoleTag::Entry: return "Entry";
    case core::GroupRoleTag::TakeProfit: return "Take profit";
    case core::GroupRoleTag::StopLoss: return "Stop loss";
    case core::GroupRoleTag::Parent: return "Parent";
    case core::GroupRoleTag::Child: return child_order_label(kind, index);
    // Leaves the switch for the numbered label below, where index 0 reads "Order 1".
    case core::GroupRoleTag::OcoOrder: break;
    }
    return "Order " + std::to_string(std::uint64_t { index } + 1);
}

std::string order_summary_line(core::OrderDraft const& order)
{
    // Legs or a parseable option symbol make this an option, which affects only how the price is
    // formatted.
    bool const option = !order.legs.empty() || core::parse_occ_symbol(order.symbol).has_value();
    std::string line = order.side == core::OrderSide::Sell ? "Sell" : "Buy";
    line += " " + core::format_decimal_trimmed(order.quantity);
    line += " " + option_contract_label(order.symbol);
    // A stop limit order shows its limit price, not its stop. Market orders, and orders whose
    // price is not set, have no "@" part, as in "Buy 100 XYZ Mkt Day".
    std::optional<double> price;
    if (order.order_type == core::OrderType::Limit || order.order_type == core::OrderType::StopLimit)
        price = order.limit_price;
    else if (order.order_type == core::OrderType::Stop)
        price = order.stop_price;
    if (price)
        line += " @ " + core::format_price(*price, option ? core::SecurityKind::Option : core::SecurityKind::Stock);
    line += " ";
    line += type_word(order.order_type);
    line += " ";
    line += duration_word(order.time_in_force);
    return line;
}

std::vector<std::string> group_member_outcomes(std::span<MemberOutcome const> members)
{
    std::vector<std::string> texts;
    texts.reserve(members.size());
    for (auto const& member : members) {
        auto text = core::role_name(member.role) + " ";
        text += status_phrase(member.status);
        // A reason is added for rejected members alone. "No funds." becomes "was rejected: No
        // funds", and a reason that is blank or only full stops adds no colon.
        if (member.status == core::OrderStatus::Rejected && member.reject_reason) {
            auto const reason = bare_reason(*member.reject_reason);
            if (!reason.empty())
                text += ": " + std::string(reason);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

std::string partial_group_send_message(std::span<MemberOutcome const> members, std::optional<std::string_view> text)
{
    std::string message;
    // With no member results the caller's text is the only detail: "halted." gives "Only part of
    // the group went in (halted)", and a missing text reads "rejected".
    if (members.empty()) {
        message = "Only part of the group went in (" + std::string(bare_reason(text.value_or("rejected"))) + ")";
    } else {
        for (auto const& outcome : group_member_outcomes(members)) {
            if (!message.empty())
                message += "; ";
            message += outcome;
        }
        // Raises the first letter only if it is a to z; the emptiness test must come first because
        // front() on an empty string is undefined.
        if (!message.empty() && message.front() >= 'a' && message.front() <= 'z')
            message.front() = static_cast<char>(message.front() - 'a' + 'A');
    }
    return message + std::string(check_orders_tail);
}

} // namespace kovex::features
