// Linked groups from staged orders, their value estimate and their position checks.
#include <kovex/core/order_entry/order_entry_linked.h>

#include <kovex/core/linked_orders/exit_orders.h>
#include <kovex/core/overloaded.h>
#include <kovex/core/price_grid.h>

#include <algorithm>
#include <cmath>
#include <variant>

namespace kovex::core {

namespace {

// Absorbs binary noise left after rounding to four decimals. It is far below the smallest step of
// 0.0001, so it cannot hide a real difference between rounded quantities.
constexpr double quantity_tolerance = 0.000000001;

double round_quantity(double quantity)
{
    return round_half_away(quantity, 4);
}

bool usable(std::optional<double> price)
{
    return price && std::isfinite(*price) && *price > 0;
}

// One option contract is valued as 100 units of its price, anything else as one.
std::int64_t multiplier(StagedOrder const& order)
{
    return is_option_leg(order) ? 100 : 1;
}

// A market order is valued at the side it would trade against: a sell at the bid, a buy at the
// ask. A stop-limit order uses its limit, not its stop. The result may be empty or unusable, so
// callers test it with usable().
std::optional<double> valuation_price(StagedOrder const& order, QuoteBook const& book)
{
    switch (order.order_type) {
    case OrderType::Market: {
        auto const snapshot = quote_for_symbol(book, order.symbol);
        return order.side == OrderSide::Sell ? snapshot.bid : snapshot.ask;
    }
    case OrderType::Stop: return order.stop_price;
    case OrderType::Limit:
    case OrderType::StopLimit: return order.limit_price;
    default: return std::nullopt;
    }
}

// SELL against a long or BUY against a short, judged at 4 decimals.
bool closes_position(OrderSide side, double position)
{
    // A holding of 0.00004 rounds to 0 and counts as flat, so neither side closes it.
    double const rounded = round_quantity(position);
    return (side == OrderSide::Sell && rounded > 0) || (side == OrderSide::Buy && rounded < 0);
}

// Gives the position that a later order is judged against: the book's holding, with the earlier
// order handed to position_after_order. The two orders of an OCO do not follow one another, so
// their callers pass null.
double position_before(StagedOrder const& order, StagedOrder const* earlier, QuoteBook const& book)
{
    return position_after_order(order.symbol, quote_for_symbol(book, order.symbol).position, earlier);
}

PositionContext context_for(QuoteBook const& book, std::string const& symbol)
{
    auto const snapshot = quote_for_symbol(book, symbol);
    return PositionContext { .mark = snapshot.last, .symbol = symbol, .quantity = snapshot.position };
}

// Appends to issues and never clears it. The two checks are independent, so one order can be
// reported both for its size and for its stop.
void check_later_order(GroupRole role, StagedOrder const& order, StagedOrder const* earlier, QuoteBook const& book,
    AdvancedOrderIssues& issues)
{
    double const position = position_before(order, earlier, book);
    // Size matters only for an order that closes something: selling 150 against a long 100 is
    // reported, while buying 150 more is not.
    if (closes_position(order.side, position)
        && round_quantity(order.quantity) > round_quantity(std::fabs(position)) + quantity_tolerance)
        issues.push_back({ AdvancedOrderIssue::ExceedsPosition { role, order.symbol, order.side } });

    bool const is_stop = order.order_type == OrderType::Stop || order.order_type == OrderType::StopLimit;
    if (!is_stop || !usable(order.stop_price))
        return;
    auto const market = quote_for_symbol(book, order.symbol).last;
    // With no usable last price there is nothing to compare the stop with, so the check is skipped
    // rather than reported.
    if (!usable(market))
        return;
    SecurityKind const security = security_kind_of(order);
    // Both prices go onto the same grid before they are compared, and the issue carries these
    // rounded values.
    double const stop = round_to_price_grid(*order.stop_price, security);
    double const last = round_to_price_grid(*market, security);
    // A sell stop has to be strictly below the last price and a buy stop strictly above it; with
    // both at 50, either side is reported.
    bool const triggers_at_once = order.side == OrderSide::Sell ? !(stop < last) : !(stop > last);
    if (triggers_at_once)
        issues.push_back({ AdvancedOrderIssue::StopTriggersAtOnce { role, stop, last, order.side } });
}

} // namespace

// Turns a flat list of staged orders into the group type for kind, with first as the parent, entry
// or first OCO order. Failures come back as typed errors: a bracket without its two exits, a wrong
// number of children, or a kind that is no group.
tl::expected<LinkedGroup, LinkGroupError> build_linked_orders(
    LinkKind kind, StagedOrder const& first, std::span<StagedOrder const> others)
{
    auto const count = others.size();
    switch (kind) {
    case LinkKind::Bracket: {
        auto const take_profit = std::find_if(others.begin(), others.end(),
            [](StagedOrder const& order) { return order.order_type == OrderType::Limit; });
        auto const stop_loss = std::find_if(
            others.begin(), others.end(), [](StagedOrder const& order) { return order.order_type == OrderType::Stop; });
        // With exactly two orders and one of each type found, the pair must be one limit and one
        // stop, in either order. The iterators are dereferenced only after this test.
        if (count != 2 || take_profit == others.end() || stop_loss == others.end())
            return tl::unexpected<LinkGroupError>(BracketIncomplete {});
        // Only the two exit prices are passed on, so the exits are built from the entry and the
        // times in force must be copied over below.
        auto group = build_exit_orders(first,
            ExitPrices { .take_profit_price = take_profit->limit_price, .stop_loss_price = stop_loss->stop_price });
        // Covers both a failed build and a group that is not a Bracket; either one ends as
        // BracketIncomplete.
        auto* bracket = group ? std::get_if<Bracket>(&*group) : nullptr;
        if (!bracket)
            return tl::unexpected<LinkGroupError>(BracketIncomplete {});
        bracket->take_profit.time_in_force = take_profit->time_in_force;
        bracket->stop_loss.time_in_force = stop_loss->time_in_force;
        return std::move(*group);
    }
    case LinkKind::Oto:
        if (count != 1)
            return tl::unexpected<LinkGroupError>(WrongChildCount { LinkKind::Oto, count });
        return Oto { first, others.front() };
    case LinkKind::Oco:
        if (count != 1)
            return tl::unexpected<LinkGroupError>(WrongChildCount { LinkKind::Oco, count });
        return Oco { first, others.front() };
    case LinkKind::Otoco:
        // Two or three children, which with the parent makes at most four orders, the same limit
        // that Add bracket applies.
        if (count != 2 && count != 3)
            return tl::unexpected<LinkGroupError>(WrongChildCount { LinkKind::Otoco, count });
        return Otoco { first, std::vector<StagedOrder>(others.begin(), others.end()) };
    case LinkKind::Single: break;
    }
    return tl::unexpected<LinkGroupError>(NotAGroup {});
}

// A quantity that rounds to zero is worth 0 even without a quote, hence the test before the price
// lookup. nullopt means that no usable price was found, which is not the same as zero.
std::optional<double> single_order_value(StagedOrder const& order, QuoteBook const& book)
{
    if (round_quantity(order.quantity) == 0)
        return 0.0;
    auto const price = valuation_price(order, book);
    if (!usable(price))
        return std::nullopt;
    return order_money(order.quantity, *price, multiplier(order));
}

// Only the part of a child that goes beyond closing the position is valued. With 100 held after
// the parent, a sell of 150 closes 100 and is valued for 50; a sell of 100 is worth 0 and needs no
// price.
std::optional<double> child_order_value(StagedOrder const& child, StagedOrder const* earlier, QuoteBook const& book)
{
    double const position = position_before(child, earlier, book);
    double const closing = closes_position(child.side, position) ? std::fabs(position) : 0;
    // An order smaller than the position would give a negative rest, so it is held at zero.
    double const rest = std::max(std::fabs(child.quantity) - closing, 0.0);
    if (round_quantity(rest) == 0)
        return 0.0;
    auto const price = valuation_price(child, book);
    if (!usable(price))
        return std::nullopt;
    return order_money(rest, *price, multiplier(child));
}

namespace {

// Each order closes held shares of its own symbol and is for no more than are held there.
bool only_closes_held_shares(Oco const& oco, QuoteBook const& book)
{
    auto const closes_held = [&](StagedOrder const& order) {
        // Each order is measured against the full holding, not what the other leaves over: with
        // 100 held, two sells of 100 both pass, as only one of an OCO pair is meant to fill.
        double const position = round_quantity(quote_for_symbol(book, order.symbol).position);
        return closes_position(order.side, position)
            && round_quantity(std::fabs(order.quantity)) <= std::fabs(position) + quantity_tolerance;
    };
    return closes_held(oco.first) && closes_held(oco.second);
}

} // namespace

// A bracket counts its entry alone, an OTO adds parent and child, an OCO takes the larger order,
// and an OTOCO adds its largest child to the parent. A missing price makes the whole estimate
// nullopt instead of a figure that is too low.
std::optional<double> estimate_order_value(LinkedGroup const& group, QuoteBook const& book)
{
    return std::visit(Overloaded {
                          [&](Bracket const& bracket) { return single_order_value(bracket.entry, book); },
                          [&](Oto const& oto) -> std::optional<double> {
                              auto parent = single_order_value(oto.parent, book);
                              // The parent is passed as the earlier order, so a child that merely
                              // closes what the parent opened adds nothing.
                              auto child = child_order_value(oto.child, &oto.parent, book);
                              if (!parent || !child)
                                  return std::nullopt;
                              return money_sum(*parent, *child);
                          },
                          [&](Oco const& oco) -> std::optional<double> {
                              // Two orders that only close held shares need no buying power.
                              if (only_closes_held_shares(oco, book))
                                  return 0.0;
                              auto first = single_order_value(oco.first, book);
                              auto second = child_order_value(oco.second, nullptr, book);
                              if (!first || !second)
                                  return std::nullopt;
                              // One order cancels the other, so the two values are alternatives
                              // and not a sum.
                              return std::max(*first, *second);
                          },
                          [&](Otoco const& otoco) -> std::optional<double> {
                              // The children exclude one another as well: a parent of 1000 with
                              // children of 200 and 300 is estimated at 1300.
                              double largest = 0;
                              for (auto const& child : otoco.children) {
                                  auto value = child_order_value(child, &otoco.parent, book);
                                  if (!value)
                                      return std::nullopt;
                                  largest = std::max(largest, *value);
                              }
                              auto parent = single_order_value(otoco.parent, book);
                              if (!parent)
                                  return std::nullopt;
                              return money_sum(largest, *parent);
                          },
                      },
        group);
}

// Returns the held symbol only when both orders are on the closing side of the first order's
// position: two sells against a long or two buys against a short. A flat position gives nullopt.
std::optional<std::string> closes_held_position(Oco const& group, QuoteBook const& book)
{
    double const position = round_quantity(quote_for_symbol(book, group.first.symbol).position);
    bool const long_closed
        = position > 0 && group.first.side == OrderSide::Sell && group.second.side == OrderSide::Sell;
    bool const short_closed = position < 0 && group.first.side == OrderSide::Buy && group.second.side == OrderSide::Buy;
    if (long_closed || short_closed)
        return group.first.symbol;
    return std::nullopt;
}

// The group as a whole is validated against the holding in its leading symbol. Children of an OTO
// or OTOCO are then checked again against the position their parent would leave, which can differ
// from what is held now.
AdvancedOrderIssues group_position_issues(LinkedGroup const& group, QuoteBook const& book)
{
    return std::visit(
        Overloaded {
            [&](Bracket const& bracket) {
                return validate_advanced_order_with_position(group, context_for(book, bracket.entry.symbol));
            },
            [&](Oto const& oto) {
                auto issues = validate_advanced_order_with_position(group, context_for(book, oto.parent.symbol));
                check_later_order({ GroupRoleTag::Child, 0 }, oto.child, &oto.parent, book, issues);
                return issues;
            },
            [&](Otoco const& otoco) {
                auto issues = validate_advanced_order_with_position(group, context_for(book, otoco.parent.symbol));
                for (std::size_t index = 0; index < otoco.children.size(); ++index) {
                    // The role carries the child's index, so that an issue can be traced back to
                    // the order that caused it.
                    GroupRole const role { GroupRoleTag::Child, static_cast<std::uint32_t>(index) };
                    check_later_order(role, otoco.children[index], &otoco.parent, book, issues);
                }
                return issues;
            },
            [&](Oco const& oco) {
                auto const held = closes_held_position(oco, book);
                // When the pair does not close a holding, validation runs with an empty context,
                // and the second order is then checked on its own against the book.
                auto issues = validate_advanced_order_with_position(
                    group, held ? context_for(book, *held) : PositionContext {});
                if (!held)
                    check_later_order({ GroupRoleTag::OcoOrder, 1 }, oco.second, nullptr, book, issues);
                return issues;
            },
        },
        group);
}

} // namespace kovex::core
