// The chart draft's changes and the order it is placed as.
#include <kovex/features/chart_trading/chart_draft.h>

#include <kovex/core/format.h>
#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/linked_orders/exit_orders.h>
#include <kovex/core/option_symbol.h>

namespace kovex::features::chart_trading {

namespace {

// Returns a reference into the draft, so assigning to the result changes the draft itself.
std::optional<double>& exit_of(ChartDraft& draft, ChartExitKind kind)
{
    return kind == ChartExitKind::StopLoss ? draft.stop_loss : draft.take_profit;
}

} // namespace

// An entry the market must first move against is a stop, one at a better price is a limit. With
// the market at 100, a buy at 105 is a stop and at 95 a limit; a sell at 95 is a stop and at 105 a
// limit. Without a market price there is nothing to compare, so it is a limit.
core::OrderType draft_order_type(core::OrderSide side, double entry, std::optional<double> current_price)
{
    if (!current_price)
        return core::OrderType::Limit;
    bool const stop = side == core::OrderSide::Buy ? entry > *current_price : entry <= *current_price;
    return stop ? core::OrderType::Stop : core::OrderType::Limit;
}

ChartDraft start_chart_draft(std::string_view symbol, double price, core::OrderSide side, DraftDefaults const& defaults,
    std::optional<double> current_price)
{
    ChartDraft draft;
    draft.symbol = std::string(symbol);
    draft.quantity = defaults.quantity;
    // Rounded first, because the order type below is chosen from the rounded price.
    draft.entry_price = round_to_tick(price);
    draft.side = side;
    draft.order_type = draft_order_type(side, draft.entry_price, current_price);
    draft.good_till_cancelled = defaults.good_till_cancelled;
    return draft;
}

// The exits are cleared because they sit on the wrong sides once the side changes: for a buy at
// 100, a take profit at 110 would be a loss for a sell. The entry stays, but its order type has to
// be chosen again.
void flip_chart_draft(ChartDraft& draft, std::optional<double> current_price)
{
    draft.side = draft.side == core::OrderSide::Buy ? core::OrderSide::Sell : core::OrderSide::Buy;
    draft.take_profit.reset();
    draft.stop_loss.reset();
    draft.order_type = draft_order_type(draft.side, draft.entry_price, current_price);
}

void move_draft_entry(ChartDraft& draft, double price, std::optional<double> current_price)
{
    // Taken before the entry is overwritten. Both exits move by the same amount and so keep their
    // distance: moving the entry from 100 to 102 takes exits at 110 and 95 to 112 and 97.
    auto const shift = price - draft.entry_price;
    draft.entry_price = price;
    for (auto* exit : { &draft.take_profit, &draft.stop_loss })
        if (*exit)
            **exit = round_to_tick(**exit + shift);
    draft.order_type = draft_order_type(draft.side, price, current_price);
}

// An empty price removes the exit.
void set_draft_exit(ChartDraft& draft, ChartExitKind kind, std::optional<double> price)
{
    exit_of(draft, kind) = price;
}

// Returns either the order to send with its description, or the text that tells the user why
// nothing can be sent. The draft is only read, so a refusal leaves it as it was.
std::variant<DraftSend, std::string> plan_draft_send(ChartDraft const* draft)
{
    if (!draft)
        return std::string("There is no chart draft to place.");
    if (core::parse_occ_symbol(draft->symbol))
        return std::string("Option orders are placed from the option chain, not the chart.");
    bool const stop = draft->order_type == core::OrderType::Stop;
    // The one entry price goes into either the limit or the stop slot and the other stays empty,
    // so a stop draft is sent without a limit price.
    auto const entry = stock_order(draft->symbol, draft->side, draft->quantity,
        stop ? core::OrderType::Stop : core::OrderType::Limit, stop ? std::nullopt : std::optional(draft->entry_price),
        stop ? std::optional(draft->entry_price) : std::nullopt,
        draft->good_till_cancelled ? core::TimeInForce::Gtc : core::TimeInForce::Day);

    auto detail = std::string(draft->side == core::OrderSide::Buy ? "BUY" : "SELL") + " "
        + core::format_decimal_trimmed(draft->quantity) + " " + draft->symbol + " " + (stop ? "Stp" : "Lmt") + " at "
        + format_line_price(draft->entry_price);
    // The last value is quantity times entry price: 100 shares at 25.50 make 2550. It covers the
    // entry alone, not the exits.
    DraftSend send { entry, {}, draft->quantity * draft->entry_price };
    // With exits the group is checked as a whole; without a group the entry is checked alone.
    // Either way only the first issue is reported.
    auto group = core::build_exit_orders(entry, { draft->take_profit, draft->stop_loss });
    if (group) {
        auto const issues = core::validate_advanced_order_with_position(*group, core::PositionContext {});
        if (!issues.empty())
            return core::fmt_advanced_order_issue(issues.front());
        if (draft->take_profit)
            detail += ", take profit " + format_line_price(*draft->take_profit);
        if (draft->stop_loss)
            detail += ", stop loss " + format_line_price(*draft->stop_loss);
        detail += std::string(" (") + (draft->take_profit && draft->stop_loss ? "bracket" : "OTO")
            + ": the exits wait for the entry to fill)";
        // Replaces the plain entry set above, so a draft with exits goes out as one group and not
        // as separate orders.
        send.order = std::move(*group);
    } else if (auto const issues = core::staged_order_issues(core::GroupRole {}, entry); !issues.empty()) {
        return core::fmt_advanced_order_issue(issues.front());
    }
    send.detail = std::move(detail);
    return send;
}

// A partly live order gets the same answer as an accepted one. An uncertain failure does too, but
// with a warning, since the order may exist and a repeat could double it. Only a definite failure
// returns the default answer.
DraftAnswer draft_placement_answer(bool accepted, bool part_live, bool request_failed, bool uncertain)
{
    if (!request_failed)
        return { accepted || part_live, {} };
    if (uncertain)
        return { true, "The order may have gone in. Check your orders before placing the draft again." };
    return {};
}

} // namespace kovex::features::chart_trading
