/*
 * Measures funds twice, before and after trial fills on a copied account, and turns the difference
 * into buying power. Both public entry points go through funds_around, which prices the fills,
 * marks their instruments, books cash and positions, and asks holdings_of for the requirement on
 * margin. The State is only read, and the copy is passed by value, so each trial starts from the
 * same account. buying_power_effect clamps both ends at 0, while buying_power_refusal works with
 * the raw difference.
 */
#include "buying_power.h"

#include "order_fills.h"
#include "positions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovex::sandbox {

namespace {

// A copy of one account's cash and positions, with the prices its orders' instruments are
// marked at.
struct AccountCopy {
    std::vector<Position> positions;
    double cash { 0 };
    // Empty in a fresh copy. funds_around fills it, and a symbol without an entry is valued from
    // the feed.
    std::map<std::string, double> marks;
};

AccountCopy copy_of(State const& state, std::string const& account)
{
    AccountCopy copy;
    // An account with no entry yields no positions and zero cash rather than an error.
    if (auto const found = state.positions.find(account); found != state.positions.end())
        copy.positions = found->second;
    if (auto const found = state.cash.find(account); found != state.cash.end())
        copy.cash = found->second;
    return copy;
}

// What a new order may spend before it is clamped at 0: a margin account's equity beyond what
// its positions need, a cash account's cash.
double unclamped_funds(AccountCopy const& copy, PriceFeed const& feed, bool margin)
{
    if (!margin)
        return copy.cash;
    auto const holdings = holdings_of(copy.positions, feed, copy.marks);
    // With 5,000 cash and stock worth 5,000, the requirement is 2,500 and the funds are 7,500.
    return copy.cash + holdings.market_value - holdings.initial;
}

struct FundsAround {
    double before { 0 };
    double after { 0 };
};

// The funds before and after the orders fill in turn at their costed prices, each order's
// instruments marked at the price it trades them at throughout.
FundsAround funds_around(std::vector<Order const*> const& orders, AccountCopy copy, PriceFeed const& feed, bool margin)
{
    std::vector<OrderFill> fills;
    for (auto const* order : orders) {
        // Only the unfilled remainder is costed, since the filled part is already in cash and
        // positions.
        fills.push_back(order_fill(*order, std::max(order->qty - order->cum_qty, 0.0), unit_price(*order, feed), feed));
        for (auto const& instrument : fills.back().instruments)
            copy.marks[instrument.symbol] = instrument.price;
    }
    // Taken once all marks are set, so that shares already held carry the same price before and
    // after. Otherwise a gap between feed price and costed price would count as funds used.
    FundsAround funds { unclamped_funds(copy, feed, margin), 0 };
    auto const now = timestamp_now();
    for (auto const& fill : fills) {
        copy.cash += fill.cash;
        for (auto const& instrument : fill.instruments)
            apply_fill(copy.positions, instrument.symbol, instrument.security_type, instrument.signed_quantity,
                instrument.price, feed, now);
    }
    funds.after = unclamped_funds(copy, feed, margin);
    return funds;
}

// Buying power a unit of funds gives the order: twice for stock on margin, once otherwise.
double power_factor(Order const& order, bool margin)
{
    return margin && order.security_type != "OPT" ? 2 : 1;
}

// "$1,234.56".
std::string dollars(double amount)
{
    // Rounding to whole cents comes first, so -0.004 prints as "$0.00" without a minus sign.
    auto const cents = static_cast<long long>(std::llround(std::abs(amount) * 100));
    std::string whole = std::to_string(cents / 100);
    // The index is signed because a whole part under three digits makes it negative, which must
    // end the loop.
    for (auto at = static_cast<std::ptrdiff_t>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ",");
    char rest[8];
    std::snprintf(rest, sizeof rest, ".%02lld", cents % 100);
    return std::string(amount < 0 && cents > 0 ? "-$" : "$") + whole + rest;
}

} // namespace

Holdings holdings_of(
    std::vector<Position> const& positions, PriceFeed const& feed, std::map<std::string, double> const& marks)
{
    Holdings holdings;
    for (auto const& position : positions) {
        auto const mark = marks.find(position.symbol);
        double const value = mark != marks.end() ? position.quantity * mark->second * contract_size(position)
                                                 : position_market_value(position, feed);
        bool const option = position.security_type == "OPTION";
        holdings.market_value += value;
        // The absolute value makes a short position need funds too: -5,000 of stock adds 2,500
        // here and 1,250 to maintenance.
        holdings.initial += std::abs(value) * (option ? 1.0 : 0.5);
        holdings.maintenance += std::abs(value) * (option ? 1.0 : 0.25);
    }
    return holdings;
}

bool is_margin_account(State const& state, std::string const& account)
{
    // An account that is not listed counts as a cash account.
    return std::any_of(state.accounts.begin(), state.accounts.end(),
        [&](Account const& a) { return a.sterling_id == account && a.account_class == "MARGIN"; });
}

double buying_power_effect(Order const& order, State const& state, PriceFeed const& feed)
{
    bool const margin = is_margin_account(state, order.account_id);
    auto const funds = funds_around({ &order }, copy_of(state, order.account_id), feed, margin);
    // Going from 1,000 to -500 uses 1,000, and going from -500 to -800 uses nothing.
    double const used = std::max(funds.before, 0.0) - std::max(funds.after, 0.0);
    return round_decimal(power_factor(order, margin) * used, money_places);
}

std::optional<std::string> buying_power_refusal(std::string const& type, std::vector<Order> const& orders,
    std::vector<Order> const& working, State const& state, PriceFeed const& feed)
{
    if (orders.empty())
        return std::nullopt;
    auto const& account = orders.front().account_id;
    bool const margin = is_margin_account(state, account);
    auto const copy = copy_of(state, account);
    // Left unclamped, so an account already below 0 still shows what a further order needs.
    auto const need_of = [&](std::vector<Order const*> const& in_turn) {
        auto const funds = funds_around(in_turn, copy, feed, margin);
        return funds.before - funds.after;
    };
    double need = need_of({ &orders.front() });
    if ((type == "OCO") && orders.size() > 1)
        need = std::max(need, need_of({ &orders[1] }));
    // Each child is tried alone after the parent, and the maximum keeps a child that frees funds
    // from lowering the parent's own need.
    if (type == "OTO" || type == "OTOCO")
        for (std::size_t i = 1; i < orders.size(); ++i)
            need = std::max(need, need_of({ &orders.front(), &orders[i] }));
    // An order that frees funds or leaves them unchanged passes, even when the account has none
    // available.
    if (need <= 0)
        return std::nullopt;

    // What the working orders would use: each on its own, the members of a group that cancel one
    // another counted once, by the largest.
    double used = 0;
    std::map<std::string, double> by_group;
    for (auto const& order : working) {
        if (order.account_id != account || (order.status != "NEW" && order.status != "PARTIALLY_FILLED"))
            continue;
        // A working order that would free funds counts as 0, so it cannot offset what the others
        // use.
        double const use = std::max(need_of({ &order }), 0.0);
        // Two such members using 2,500 and 2,400 under one list_id add 2,500 in total.
        if (!order.one_cancels.empty() && !order.list_id.empty())
            by_group[order.list_id] = std::max(by_group[order.list_id], use);
        else
            used += use;
    }
    for (auto const& [list, use] : by_group)
        used += use;
    double const available = std::max(std::max(unclamped_funds(copy, feed, margin), 0.0) - used, 0.0);
    double const factor = power_factor(orders.front(), margin);
    // Both sides are rounded before comparing, so a fraction below the money places cannot refuse
    // an order that exactly fits. On margin, a stock need of 2,500 against 2,400 available
    // compares 5,000 with 4,800 and is refused.
    double const needed_power = round_decimal(factor * need, money_places);
    double const available_power = round_decimal(factor * available, money_places);
    if (needed_power <= available_power)
        return std::nullopt;
    return "Insufficient buying power: the order needs " + dollars(needed_power) + " and " + dollars(available_power)
        + " is available";
}

} // namespace kovex::sandbox
