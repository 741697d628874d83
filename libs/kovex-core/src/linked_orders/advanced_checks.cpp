// Checks of linked groups and of orders that protect a held position.
#include <kovex/core/linked_orders/advanced_checks.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace kovex::core {

namespace {

using Issue = AdvancedOrderIssue;

// Judges staged orders and linked groups and collects what is wrong as a list of issues, which
// fmt_advanced_order_issue turns into sentences. The checks build on each other:
// check_staged_order looks at one order alone, validate_advanced_order adds the rules of the whole
// group, and validate_advanced_order_with_position adds how exits relate to the entry or the held
// position. Exits are measured against an ExitReference, which exit_reference derives from an
// entry and position_reference from a position without one. The checks append to the caller's list
// and mostly carry on after an issue, so one order can have several. validate_ticket_order and
// validate_exit_group run the same checks and then rename the roles in the result.
constexpr double quantity_tolerance = 0.000000001;

double round_quantity(double quantity)
{
    // Sizes are compared at 4 decimals, so 0.00004 counts as 0.
    return round_half_away(quantity, 4);
}

bool is_ioc_fok_or_ext(TimeInForce time_in_force)
{
    return time_in_force == TimeInForce::Ioc || time_in_force == TimeInForce::Fok || time_in_force == TimeInForce::Ext;
}

OrderSide opposite(OrderSide side)
{
    return side == OrderSide::Buy ? OrderSide::Sell : OrderSide::Buy;
}

bool usable_price(std::optional<double> price, SecurityKind security)
{
    if (!price || !std::isfinite(*price))
        return false;
    // The price is judged as it stands after rounding to the grid, so a tiny price above 0 that
    // the grid takes down to 0 is not usable.
    double const rounded = round_to_price_grid(*price, security);
    return std::isfinite(rounded) && rounded > 0;
}

// A mark that is not a number tells nothing about the market, so it counts as absent.
std::optional<double> usable_mark(PositionContext const& context)
{
    if (context.mark && std::isnan(*context.mark))
        return std::nullopt;
    return context.mark;
}

// The reference of a held position, when the context holds one that is not 0 at 4 decimals.
std::optional<ExitReference> position_reference(PositionContext const& context)
{
    // Written as a negated comparison so that a quantity that is not a number also counts as no
    // position.
    if (!context.symbol || !(std::fabs(round_quantity(context.quantity)) > 0))
        return std::nullopt;
    auto mark = usable_mark(context);
    // With no entry order to give a price, both kinds of exit are measured against the mark. When
    // the mark is absent the references stay empty, and check_exit_order then skips the price
    // test.
    return ExitReference {
        .limit_reference = mark,
        .stop_reference = mark,
        .symbol = *context.symbol,
        .closable_quantity = std::fabs(context.quantity),
        .closing_side = context.quantity > 0 ? OrderSide::Sell : OrderSide::Buy,
    };
}

// Exit rules 1 to 4: those that do not depend on the exit's type.
void check_exit_basics(
    GroupRole role, StagedOrder const& exit, ExitReference const& reference, AdvancedOrderIssues& issues)
{
    if (!equals_ignore_ascii_case(exit.symbol, reference.symbol))
        issues.push_back({ Issue::OtherSymbol { role } });
    if (exit.side != reference.closing_side)
        issues.push_back({ Issue::SameSide { role } });
    // Both sizes are rounded first and the tolerance absorbs what the subtraction leaves over.
    // Against 10 held, an exit of 10.00004 rounds to 10 and passes, while 10.0001 is reported.
    // Each exit is measured alone, so two exits of 10 both pass against 10.
    if (round_quantity(exit.quantity) - round_quantity(reference.closable_quantity) > quantity_tolerance)
        issues.push_back({ Issue::MoreThanHeld { role, exit.quantity, reference.closable_quantity } });
    if (exit.contract && exit.contract->position_effect == PositionEffect::Open)
        issues.push_back({ Issue::OptionExitOpens { role } });
}

// Children that share the entry's symbol and close it are its exits; the others are
// independent orders and are not judged as exits.
void check_child_exits(StagedOrder const& parent, std::vector<StagedOrder const*> const& children,
    PositionContext const& context, AdvancedOrderIssues& issues)
{
    auto const reference = exit_reference(parent, context);
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto const& child = *children[i];
        // This filter already settles symbol and side, so OtherSymbol and SameSide cannot arise
        // for a child from the checks below.
        if (!equals_ignore_ascii_case(child.symbol, reference.symbol) || child.side != reference.closing_side)
            continue;
        // The index counts all children, independent ones included, because validate_exit_group
        // uses it to find the child again in the same list.
        GroupRole const role { GroupRoleTag::Child, static_cast<std::uint32_t>(i) };
        // The stop price is asked for first, so an order with both a stop and a limit price is
        // judged as a stop. A type with neither has no price to compare and gets the basic rules
        // alone.
        if (order_type_has_stop_price(child.order_type))
            check_exit_order(role, ExitTest::Stop, child, reference, issues);
        else if (child.order_type == OrderType::Limit)
            check_exit_order(role, ExitTest::Limit, child, reference, issues);
        else
            check_exit_basics(role, child, reference, issues);
    }
}

// Borrowed pointers into the group, which must outlive this. `entry` is null when the group has
// none, so callers test it before use.
struct EntryAndExits {
    StagedOrder const* entry { nullptr };
    std::vector<StagedOrder const*> exits;
};

// The first order and the orders released by it; an Oco has no entry.
EntryAndExits entry_and_exits(LinkedGroup const& group)
{
    if (auto const* bracket = std::get_if<Bracket>(&group))
        return { &bracket->entry, { &bracket->take_profit, &bracket->stop_loss } };
    if (auto const* oto = std::get_if<Oto>(&group))
        return { &oto->parent, { &oto->child } };
    if (auto const* otoco = std::get_if<Otoco>(&group)) {
        EntryAndExits result { &otoco->parent, {} };
        for (auto const& child : otoco->children)
            result.exits.push_back(&child);
        return result;
    }
    return {};
}

// Replaces the role in each issue that has one by what `change` returns for it. Issues about the
// whole group, such as MixedTimeInForce, have no `role` member and are left as they are; the test
// is made at compile time for each alternative.
template<typename F>
void for_each_role(AdvancedOrderIssues& issues, F&& change)
{
    for (auto& issue : issues)
        std::visit(
            [&](auto& variant) {
                if constexpr (requires { variant.role; })
                    variant.role = change(variant.role);
            },
            issue.value);
}

// Lets validate_advanced_order hold back AdvancedNotDayOrGtc when an option order in the group has
// already been reported for the same cause.
bool issue_has_option_not_day_or_gtc(AdvancedOrderIssues const& issues)
{
    for (auto const& issue : issues)
        if (std::holds_alternative<Issue::OptionNotDayOrGtc>(issue.value))
            return true;
    return false;
}

// 2 decimals for a price on the cent grid, otherwise 4.
std::string price_text(double price)
{
    double const cents = price * 100;
    // 12.34 gives 1234 cents, within the tolerance of a whole number, so 2 decimals; 0.1234 gives
    // 12.34 cents, which is 0.34 off, so 4.
    unsigned const decimals = std::fabs(cents - std::round(cents)) <= 0.000001 ? 2 : 4;
    // Adding 0.0 turns a negative zero into a plain one, so no "-0.00" is shown.
    return format_fixed(price + 0.0, decimals);
}

std::string side_word(bool below)
{
    return below ? "below" : "above";
}

// The `message` overloads hold one sentence per kind of issue, and fmt_advanced_order_issue picks
// among them by type. A new kind of issue needs its own overload here, or that visit does not
// compile.
std::string message(Issue::QuantityNotPositive const& issue)
{
    return role_title(issue.role) + " needs a quantity above 0";
}

std::string message(Issue::FractionalContracts const& issue)
{
    return role_title(issue.role) + " must be a whole number of contracts";
}

std::string message(Issue::MissingLimitPrice const& issue)
{
    return role_title(issue.role) + " needs a limit price";
}

std::string message(Issue::MissingStopPrice const& issue)
{
    return role_title(issue.role) + " needs a stop price";
}

std::string message(Issue::OptionNotDayOrGtc const& issue)
{
    return role_title(issue.role) + " is an option order, so it must be DAY or GTC";
}

std::string message(Issue::ExtNotStockLimit const& issue)
{
    return role_title(issue.role) + " is an EXT order, so it must be a limit order on a stock";
}

std::string message(Issue::OptionExitsNeedOpening const&)
{
    return "Take profit and stop loss need an option order that opens the contract. To exit a contract you hold, "
           "protect the position";
}

std::string message(Issue::OptionExitsNeedDay const&)
{
    return "An option order with take profit or stop loss must be DAY";
}

std::string message(Issue::MixedTimeInForce const&)
{
    return "Every order in an advanced order needs the same time in force";
}

std::string message(Issue::AdvancedNotDayOrGtc const& issue)
{
    return "Advanced orders are DAY or GTC, not " + std::string(wire_text(issue.time_in_force));
}

std::string message(Issue::ChildCount const& issue)
{
    return "This order takes " + std::to_string(issue.minimum) + " to " + std::to_string(issue.maximum)
        + " child orders, not " + std::to_string(issue.count);
}

std::string message(Issue::NoPositionToProtect const&)
{
    return "There's no open position to protect";
}

std::string message(Issue::OtherSymbol const& issue)
{
    return role_title(issue.role) + " is for a different symbol than the position";
}

std::string message(Issue::SameSide const& issue)
{
    return role_title(issue.role) + " must be on the other side of the position to close it";
}

std::string message(Issue::MoreThanHeld const& issue)
{
    // The closable quantity is 0 when the entry does no more than reduce or close the position:
    // with 10 held long and an entry selling 10, nothing is left for an exit to close. "More than
    // the 0 it closes" would explain little, so this case has its own sentence.
    if (round_quantity(issue.closable_quantity) == 0)
        return role_title(issue.role) + " would open a position: the entry only closes the one held";
    return role_title(issue.role) + " is for " + format_decimal_trimmed(issue.quantity) + ", more than the "
        + format_decimal_trimmed(issue.closable_quantity) + " it closes";
}

std::string message(Issue::OptionExitOpens const& issue)
{
    return role_title(issue.role) + " must close the option position";
}

std::string message(Issue::NotLimit const& issue)
{
    return role_title(issue.role) + " must be a limit order";
}

std::string message(Issue::NotStop const& issue)
{
    return role_title(issue.role) + " must be a stop order";
}

std::string message(Issue::MarketExit const& issue)
{
    return role_title(issue.role) + " is a market order, which would close the position at once";
}

std::string message(Issue::ExitPriceSide const& issue)
{
    // The same rule as `must_be_below` in check_exit_order, and the two have to change together,
    // or the sentence would name the wrong side. For a long, a stop belongs below the reference
    // and a limit above; for a short it is the other way round.
    bool const below = (issue.which == ExitTest::Stop) == (issue.closing_side == OrderSide::Sell);
    return role_title(issue.role) + " at " + price_text(issue.price) + " must be " + side_word(below) + " "
        + price_text(issue.reference) + " for a " + (issue.closing_side == OrderSide::Sell ? "long" : "short");
}

std::string message(Issue::ExceedsPosition const& issue)
{
    if (issue.side == OrderSide::Buy)
        return role_title(issue.role) + " would buy more " + display_symbol(issue.symbol) + " than you're short";
    return role_title(issue.role) + " would sell more " + display_symbol(issue.symbol) + " than you hold";
}

std::string message(Issue::StopTriggersAtOnce const& issue)
{
    // A sell stop triggers when the market falls to it, so it has to sit below the market, and a
    // buy stop above. With the market at 50, a sell stop at 51 would trigger at once.
    return role_title(issue.role) + " at " + price_text(issue.stop_price) + " must be "
        + side_word(issue.side == OrderSide::Sell) + " the market at " + price_text(issue.market_price)
        + ", or the stop triggers at once";
}

} // namespace

void check_staged_order(GroupRole role, StagedOrder const& order, AdvancedOrderIssues& issues)
{
    SecurityKind const security = security_kind_of(order);
    bool const is_option = security == SecurityKind::Option;
    double const quantity = round_quantity(order.quantity);
    // Infinity is above 0, so it needs the test for a finite number. The quantity is already
    // rounded: 0.00004 is reported as not positive, and 1.00001 contracts count as 1. An order
    // gets at most one of the two quantity issues.
    if (!std::isfinite(quantity) || !(quantity > 0))
        issues.push_back({ Issue::QuantityNotPositive { role } });
    else if (is_option && quantity != std::trunc(quantity))
        issues.push_back({ Issue::FractionalContracts { role } });

    // "Missing" also covers a price that is there but not usable, such as 0 or one that is not a
    // number. A price that the order type does not use is not looked at.
    if (order_type_has_limit_price(order.order_type) && !usable_price(order.limit_price, security))
        issues.push_back({ Issue::MissingLimitPrice { role } });
    if (order_type_has_stop_price(order.order_type) && !usable_price(order.stop_price, security))
        issues.push_back({ Issue::MissingStopPrice { role } });
    if (is_option && is_ioc_fok_or_ext(order.time_in_force))
        issues.push_back({ Issue::OptionNotDayOrGtc { role } });
    // Options are left out because the check above has already reported Ext for them.
    if (order.time_in_force == TimeInForce::Ext && !is_option && order.order_type != OrderType::Limit)
        issues.push_back({ Issue::ExtNotStockLimit { role } });
}

AdvancedOrderIssues staged_order_issues(GroupRole role, StagedOrder const& order)
{
    AdvancedOrderIssues issues;
    check_staged_order(role, order, issues);
    return issues;
}

AdvancedOrderIssues validate_advanced_order(LinkedGroup const& group)
{
    AdvancedOrderIssues issues;
    auto const orders = group_orders_with_roles(group);
    // The orders are checked before the group rules, since the time in force rule below looks at
    // which issues are already in the list.
    for (auto const& [role, order] : orders)
        check_staged_order(role, order.get(), issues);

    if (!orders.empty()) {
        // The first order's time in force stands for the group. If the others differ, only the mix
        // is reported; if all agree on Ioc, Fok or Ext, the group is reported once, unless an
        // option order has already been reported for it.
        TimeInForce const first = orders.front().second.get().time_in_force;
        bool same = true;
        for (auto const& [role, order] : orders)
            same = same && order.get().time_in_force == first;
        if (!same)
            issues.push_back({ Issue::MixedTimeInForce {} });
        else if (is_ioc_fok_or_ext(first) && !issue_has_option_not_day_or_gtc(issues))
            issues.push_back({ Issue::AdvancedNotDayOrGtc { first } });
    }

    if (auto const* otoco = std::get_if<Otoco>(&group)) {
        auto const count = otoco->children.size();
        if (count < 2 || count > 3)
            issues.push_back({ Issue::ChildCount { 2, 3, count } });
    }

    auto const [entry, exits] = entry_and_exits(group);
    if (entry && is_option_leg(*entry)) {
        // An empty context is enough, because only the symbol and the closing side are used and
        // both come from the entry alone.
        auto const reference = exit_reference(*entry, PositionContext {});
        bool has_exit = false;
        for (auto const* exit : exits)
            has_exit = has_exit
                || (exit->side == reference.closing_side && equals_ignore_ascii_case(exit->symbol, reference.symbol));
        // The two rules concern exits, so an option entry whose children are all independent
        // orders is not held to them.
        if (has_exit) {
            if (entry->contract && entry->contract->position_effect == PositionEffect::Close)
                issues.push_back({ Issue::OptionExitsNeedOpening {} });
            // Only Gtc is tested here, as check_staged_order already reports Ioc, Fok and Ext on
            // an option.
            if (entry->time_in_force == TimeInForce::Gtc)
                issues.push_back({ Issue::OptionExitsNeedDay {} });
        }
    }
    return issues;
}

void check_exit_order(GroupRole role, ExitTest which, StagedOrder const& exit, ExitReference const& reference,
    AdvancedOrderIssues& issues)
{
    // The basic rules come first and are applied even when the type turns out wrong. A wrong type
    // then ends the check, since the order has no price of the kind asked for.
    check_exit_basics(role, exit, reference, issues);

    bool const is_stop = which == ExitTest::Stop;
    if (is_stop && !order_type_has_stop_price(exit.order_type)) {
        issues.push_back({ Issue::NotStop { role } });
        return;
    }
    if (!is_stop && exit.order_type != OrderType::Limit) {
        issues.push_back({ Issue::NotLimit { role } });
        return;
    }

    auto const price = is_stop ? exit.stop_price : exit.limit_price;
    auto const reference_price = is_stop ? reference.stop_reference : reference.limit_reference;
    // Without both prices there is nothing to compare. An absent order price is left to
    // check_staged_order to report, and an absent reference is no fault of the order.
    if (!price || !reference_price)
        return;
    SecurityKind const security = security_kind_of(exit);
    double const rounded = round_to_price_grid(*price, security);
    double const rounded_reference = round_to_price_grid(*reference_price, security);
    // True for the stop of a long and the limit of a short. For a long with its reference at 100,
    // a stop at 95 must be below and passes; a take profit at 95 must be above and fails.
    bool const must_be_below = is_stop == (reference.closing_side == OrderSide::Sell);
    // The comparison is strict and made after both prices are rounded to the same grid, so an exit
    // that lands on the reference fails.
    bool const passes = must_be_below ? rounded < rounded_reference : rounded > rounded_reference;
    // The rounded prices are stored, so the message shows the figures that were compared.
    if (!passes)
        issues.push_back({ Issue::ExitPriceSide { role, rounded, rounded_reference, which, reference.closing_side } });
}

AdvancedOrderIssues validate_advanced_order_with_position(LinkedGroup const& group, PositionContext const& context)
{
    auto issues = validate_advanced_order(group);
    if (auto const* bracket = std::get_if<Bracket>(&group)) {
        // Both exits are measured against one reference. Unlike the children of an Oto or Otoco
        // they are not filtered first, so a wrong symbol or side is reported as an issue.
        auto const reference = exit_reference(bracket->entry, context);
        check_exit_order({ GroupRoleTag::TakeProfit }, ExitTest::Limit, bracket->take_profit, reference, issues);
        check_exit_order({ GroupRoleTag::StopLoss }, ExitTest::Stop, bracket->stop_loss, reference, issues);
    } else if (auto const* oco = std::get_if<Oco>(&group)) {
        // An Oco has no entry, so the held position is what its orders must close. Without one the
        // exit rules cannot be applied, and the issues found so far are returned together with
        // that one.
        auto const reference = position_reference(context);
        if (!reference) {
            issues.push_back({ Issue::NoPositionToProtect {} });
            return issues;
        }
        std::uint32_t index = 0;
        for (auto const* member : { &oco->first, &oco->second }) {
            // The index moves on for each order whatever its type: 0 is `first`, 1 is `second`.
            // validate_ticket_order relies on this to name them.
            GroupRole const role { GroupRoleTag::OcoOrder, index++ };
            if (member->order_type == OrderType::Market)
                issues.push_back({ Issue::MarketExit { role } });
            else if (order_type_has_stop_price(member->order_type))
                check_exit_order(role, ExitTest::Stop, *member, *reference, issues);
            else if (member->order_type == OrderType::Limit)
                check_exit_order(role, ExitTest::Limit, *member, *reference, issues);
        }
    } else {
        // Oto and Otoco come here. Their children may be unrelated orders, so check_child_exits
        // decides which of them to judge as exits.
        auto const [entry, exits] = entry_and_exits(group);
        if (entry)
            check_child_exits(*entry, exits, context, issues);
    }
    return issues;
}

AdvancedOrderIssues check_protect_order(
    GroupRole role, ExitTest which, StagedOrder const& order, PositionContext const& context)
{
    auto issues = staged_order_issues(role, order);
    // The order's own issues are kept either way; a missing position only replaces the exit rules
    // with a single issue.
    if (auto const reference = position_reference(context))
        check_exit_order(role, which, order, *reference, issues);
    else
        issues.push_back({ Issue::NoPositionToProtect {} });
    return issues;
}

AdvancedOrderIssues validate_ticket_order(TicketOrder const& order, PositionContext const& context)
{
    if (auto const* single = std::get_if<ProtectingOrder>(&order)) {
        GroupRole const role { single->kind == ExitTest::Stop ? GroupRoleTag::StopLoss : GroupRoleTag::TakeProfit };
        return check_protect_order(role, single->kind, single->order, context);
    }
    // std::get throws if the variant does not hold a group, so TicketOrder must hold one whenever
    // it is not a ProtectingOrder.
    auto issues = validate_advanced_order_with_position(std::get<LinkedGroup>(order), context);
    // In a ticket the first order of an Oco is named take profit and the second stop loss, by
    // position and not by order type. Other roles pass through unchanged.
    for_each_role(issues, [](GroupRole role) {
        if (role.tag != GroupRoleTag::OcoOrder || role.index > 1)
            return role;
        return GroupRole { role.index == 0 ? GroupRoleTag::TakeProfit : GroupRoleTag::StopLoss };
    });
    return issues;
}

AdvancedOrderIssues validate_exit_group(LinkedGroup const& group, GroupRole fallback, PositionContext const& context)
{
    auto issues = validate_advanced_order_with_position(group, context);
    // The list holds pointers into `group`, not into the temporary it is taken from, so they stay
    // valid while the roles are renamed.
    auto const exits = entry_and_exits(group).exits;
    for_each_role(issues, [&](GroupRole role) {
        if (role.tag == GroupRoleTag::Parent)
            return GroupRole { GroupRoleTag::Entry };
        if (role.tag != GroupRoleTag::Child)
            return role;
        // The index is tested before it is used. `fallback` also names a child whose type has
        // neither a stop price nor a plain limit, such as a market order.
        if (role.index >= exits.size())
            return fallback;
        auto const type = exits[role.index]->order_type;
        if (order_type_has_stop_price(type))
            return GroupRole { GroupRoleTag::StopLoss };
        if (type == OrderType::Limit)
            return GroupRole { GroupRoleTag::TakeProfit };
        return fallback;
    });
    return issues;
}

ExitReference exit_reference(StagedOrder const& entry, PositionContext const& context)
{
    auto const mark = usable_mark(context);
    ExitReference reference;
    switch (entry.order_type) {
    case OrderType::Limit:
        if (entry.limit_price) {
            double const limit = *entry.limit_price;
            reference.limit_reference = limit;
            // A limit entry may fill at a better price than its limit, and the stop must still lie
            // beyond that fill. Buying at 100 with the mark at 98 gives a stop reference of 98, so
            // a stop at 99 is refused; selling at 100 with the mark at 103 gives 103. The take
            // profit is measured against the limit itself.
            reference.stop_reference = !mark   ? limit
                : entry.side == OrderSide::Buy ? std::min(limit, *mark)
                                               : std::max(limit, *mark);
        } else {
            reference.limit_reference = mark;
            reference.stop_reference = mark;
        }
        break;
    case OrderType::Stop:
        reference.limit_reference = entry.stop_price ? entry.stop_price : mark;
        reference.stop_reference = reference.limit_reference;
        break;
    case OrderType::StopLimit:
        // Each kind of exit is measured against the entry's price of its own kind, and the mark
        // stands in for one that is absent.
        reference.limit_reference = entry.limit_price ? entry.limit_price : mark;
        reference.stop_reference = entry.stop_price ? entry.stop_price : mark;
        break;
    case OrderType::Market:
    case OrderType::None:
        reference.limit_reference = mark;
        reference.stop_reference = mark;
        break;
    }

    double const quantity = std::fabs(entry.quantity);
    reference.closable_quantity = quantity;
    // A position size that is not a number is treated as no position on this symbol.
    if (context.symbol && equals_ignore_ascii_case(*context.symbol, entry.symbol) && context.quantity != 0
        && !std::isnan(context.quantity)) {
        double const held = std::fabs(context.quantity);
        bool const adds = (entry.side == OrderSide::Buy) == (context.quantity > 0);
        double const rest = quantity - held;
        // An entry on the position's side adds to it; one on the other side first uses it up, and
        // only the rest is new. With 10 held long, buying 5 gives 15, selling 15 gives 5, and
        // selling 4 gives 0. Without a position on this symbol the entry's own quantity stands.
        reference.closable_quantity = adds ? held + quantity : (rest > 0 ? rest : 0);
    }
    reference.symbol = entry.symbol;
    reference.closing_side = opposite(entry.side);
    return reference;
}

std::string fmt_advanced_order_issue(AdvancedOrderIssue const& issue)
{
    return std::visit([](auto const& variant) { return message(variant); }, issue.value);
}

} // namespace kovex::core
