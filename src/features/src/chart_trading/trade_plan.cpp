// Close and reverse plans and the review rule.
#include <kovex/features/chart_trading/line_move.h>
#include <kovex/features/chart_trading/trade_plan.h>

#include <kovex/core/format.h>
#include <kovex/core/price_grid.h>

#include <cmath>

namespace kovex::features::chart_trading {

namespace {

// Plans changes to a position without sending anything: a close or reverse with the exits to
// cancel or shrink beforehand, or a stop loss at the average price. Each planner gives back either
// a plan or a text saying why there is none. Quantities are rounded to four decimals before they
// are compared, and tolerance absorbs what floating-point error is left. The last two functions
// decide whether a plan must be reviewed and when an opened review may be confirmed.
constexpr double tolerance = 1e-9;
constexpr double default_review_amount = 25000;

double round4(double value)
{
    return core::round_half_away(value, 4);
}

// The remaining quantity of a live entry (or parent) on the other side in the same order list.
double live_entry_remaining(PositionExitContext const& context, ChartOrder const& exit)
{
    if (!exit.order.list_id)
        return 0;
    // The first matching order decides the result; an exit outside any list, or with no such entry
    // in its list, yields 0.
    for (auto const& order : context.orders) {
        auto const role = order.order.advanced_order_role;
        if (&order != &exit && order.order.list_id == exit.order.list_id && order.order.side != exit.order.side
            && (role == core::AdvancedOrderRole::Entry || role == core::AdvancedOrderRole::Parent))
            return round4(remaining_of(order.order));
    }
    return 0;
}

} // namespace

// Works out the size first, then what must happen to the exits, then the wording and the value. A
// full close or a reverse fills cancels and watched; a partial close fills shrinks instead.
std::variant<PlannedClose, std::string> plan_close_or_reverse(
    PositionExitContext const& context, CloseRequest const& request, std::optional<double> current_price)
{
    // A quantity that rounds to zero at four decimals, such as 0.00004, counts as no position.
    if (!context.qty || !std::isfinite(*context.qty) || !(round4(std::abs(*context.qty)) > 0))
        return "No open position in " + context.symbol + ".";
    auto const qty = *context.qty;
    auto const held = round4(std::abs(qty));
    // A reverse ignores the requested quantity. A close without one takes the whole position, and
    // a larger one is capped: 150 asked of 100 held closes 100.
    auto const size = request.reverse ? held : std::min(round4(request.quantity.value_or(held)), held);
    if (!(size > 0))
        return std::string("Quantity must be more than 0.");
    bool const full = request.reverse || size >= held - tolerance;
    auto const left = round4(held - size);
    bool const is_long = qty > 0;
    // The sign of the quantity gives the direction: a long position is closed by selling, a short
    // one by buying.
    auto const side = is_long ? core::OrderSide::Sell : core::OrderSide::Buy;

    PlannedClose planned;
    planned.plan = ClosePlan { side, size, request.reverse };
    planned.title = request.reverse ? "Reverse position" : "Close position";
    planned.confirm_label = request.reverse ? "Reverse" : "Close";
    auto const exits = collect_top_level_exits(context);
    if (full) {
        std::vector<std::string> groups_cancelled;
        for (auto const* exit : exits) {
            // Recorded before the skips below, so exits that get no cancel of their own are still
            // watched, along with the quantity they had filled at planning time.
            planned.watched.push_back({ exit->order.id, exit->order.filled_quantity });
            if (exit->order.status == core::OrderStatus::PendingCancel)
                continue;
            if (exit->order.list_id) {
                // One cancel stands for a whole order list: two exits sharing a list id give two
                // watched entries but one cancel.
                if (std::ranges::find(groups_cancelled, *exit->order.list_id) != groups_cancelled.end())
                    continue;
                groups_cancelled.push_back(*exit->order.list_id);
            }
            planned.cancels.push_back(exit->order);
        }
    } else {
        for (auto const* exit : exits) {
            // The exit must still cover what stays open plus what its entry has yet to fill.
            // Closing 40 of 100 leaves 60; with 20 unfilled on the entry, the exit keeps 80.
            auto const keep = round4(left + live_entry_remaining(context, *exit));
            if (round4(remaining_of(exit->order)) <= keep + tolerance)
                continue;
            NewPrices shrunk;
            // The replacement quantity includes what has already filled. An exit of 100 with 10
            // filled has 90 remaining; to keep 60 it is replaced at 70.
            shrunk.quantity = exit->order.filled_quantity + keep;
            auto built = build_replace_draft(exit->order, exit->order_type, shrunk);
            // One exit that cannot be shrunk stops the whole plan, so no partial set of shrinks is
            // returned.
            if (auto const* text = std::get_if<std::string>(&built))
                return *text;
            planned.shrinks.push_back(std::get<core::ReplaceDraft>(std::move(built)));
        }
    }

    auto const side_word = std::string(is_long ? "SELL" : "BUY");
    if (request.reverse)
        planned.detail = "Reverse: " + side_word + " " + core::format_decimal_trimmed(2 * held) + " " + context.symbol
            + " at market, closing the " + (is_long ? "long" : "short") + " and opening a "
            + (is_long ? "short" : "long") + " of " + core::format_decimal_trimmed(held) + ".";
    else
        planned.detail
            = "Close: " + side_word + " " + core::format_decimal_trimmed(size) + " " + context.symbol + " at market.";
    if (auto const n = planned.watched.size(); n > 0)
        planned.detail
            += " The position's " + std::to_string(n) + " exit" + (n == 1 ? " is" : "s are") + " cancelled first.";
    if (auto const n = planned.shrinks.size(); n > 0)
        planned.detail += " " + std::to_string(n) + " exit" + (n == 1 ? "" : "s")
            + " larger than what stays open shrink" + (n == 1 ? "s" : "") + " first.";
    // A reverse trades twice the held size, once to close and once to open: 100 held at a price of
    // 50 is valued at 10000. Without a current price the value stays empty.
    if (current_price)
        planned.value = *current_price * size * (request.reverse ? 2 : 1);
    return planned;
}

// Moves the first stop loss that is new or partly filled to the average price, rounded to the
// tick. When there is none, it builds a request for a new stop loss there.
std::variant<BreakEvenPlan, std::string> plan_break_even(
    PositionExitContext const& context, std::optional<double> market_price)
{
    if (!context.qty || !context.avg_price)
        return std::string("The position has no average price to break even at.");
    auto const price = round_to_tick(*context.avg_price);
    for (auto const* exit : collect_top_level_exits(context)) {
        auto const status = exit->order.status;
        if (exit->exit_kind != ChartExitKind::StopLoss
            || (status != core::OrderStatus::New && status != core::OrderStatus::PartiallyFilled))
            continue;
        auto move = build_line_move_request(context, exit->order.id, false, price, market_price);
        // A failed move ends the planning here and does not fall through to a new stop, which
        // would be a second one beside the first. An empty failure text is taken to mean the stop
        // is already at that price.
        if (auto* failed = std::get_if<MoveFailed>(&move))
            return failed->text.empty() ? std::string("The stop loss is already at break-even.") : failed->text;
        auto& planned = std::get<OrderMove>(move);
        planned.description = "Break-even: move the stop loss to " + format_line_price(price);
        return BreakEvenPlan { BreakEvenMove { std::move(planned) } };
    }
    auto request = build_exit_order_request(context, ChartExitKind::StopLoss, price, market_price);
    if (auto const* failed = std::get_if<ExitFailed>(&request))
        return failed->text;
    return BreakEvenPlan { std::move(request) };
}

// With previews on, every plan is reviewed. With them skipped, a value at or above the limit still
// brings the review up: with no limit set, 25000 does and 24999 does not. A plan without a value
// is not measured against the limit.
bool review_needed(ReviewSettings const& settings, std::optional<double> value)
{
    if (!settings.skip_preview)
        return true;
    return value && *value >= settings.review_above.value_or(default_review_amount);
}

// Confirming is possible from the moment review_guard has fully passed since the review opened,
// the exact end included.
bool review_confirmable(Instant opened, Instant now)
{
    return now - opened >= review_guard;
}

} // namespace kovex::features::chart_trading
