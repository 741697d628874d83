// The texts of the ticket's screens: title, footer face, cost line, preview totals and the exits
// summary, each worked out once from the ticket and its stores.
#include <kovex/features/order_ticket/ticket_view_texts.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_submit.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/price_grid.h>

#include <cmath>

namespace kovex::features::order_ticket {

namespace {

// Turns the ticket's state into finished strings and small display records, without changing the
// ticket. The stage decides where figures come from: while the ticket is editable they are read
// from its fields, and in review from the pending exit plan or the submission, so the screen
// matches what will be sent. Exit figures are gathered into one ExitFigures by
// ticket_exits_summary, then turned into rows and a ratio by helpers that know nothing of the
// ticket. Money passes through two formatters, one signed for gains and losses and one that shows
// a dash for absent amounts.
std::string_view side_text(core::OrderSide side)
{
    return side == core::OrderSide::Buy ? "Buy" : "Sell";
}

core::OrderSide opposite(core::OrderSide side)
{
    return side == core::OrderSide::Buy ? core::OrderSide::Sell : core::OrderSide::Buy;
}

// A symbol of nothing but whitespace counts as blank too.
bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// On the price grid: cents from 1.00 up, ten-thousandths below; 4 decimals only off whole cents.
std::string exit_price_text(double price)
{
    // The price picks its rounding first, and the rounded value then picks the decimals shown.
    // 0.99996 rounds to 1.0000 at four places, which is no longer below 1, so it reads "1.00";
    // 0.1234 keeps all four.
    double const rounded = core::round_half_away(price, std::fabs(price) < 1 ? 4 : 2);
    double const cents = rounded * 100;
    bool const four = std::fabs(rounded) < 1 && std::fabs(cents - std::trunc(cents)) > 1e-9;
    return core::format_fixed(rounded, four ? 4 : 2);
}

std::string ratio_text(double ratio)
{
    return core::format_opt_fixed(core::finite_or_absent(ratio), 2) + " : 1";
}

std::string duration_code(core::TimeInForce time_in_force)
{
    return std::string(core::wire_text(time_in_force));
}

bool protects(OrderTicket const& ticket)
{
    return protect_target(ticket.target) != nullptr;
}

// Option prices are quoted per share and a contract covers 100, so a 0.50 move on one contract is
// worth $50.
double exit_multiplier(OrderTicket const& ticket)
{
    return exit_price_kind(ticket) == core::SecurityKind::Option ? 100 : 1;
}

} // namespace

std::string_view ticket_title(TicketTarget const& target)
{
    if (protect_target(target))
        return "Protect position";
    if (update_target(target))
        return "Update order";
    return "Order Ticket";
}

// For gains and losses, where the sign is always written: 0 reads "+$0.00" and -5 has a true minus
// sign, not a hyphen.
std::string format_signed_dollars(double amount)
{
    return std::string(amount >= 0 ? "+" : "\u2212") + "$" + core::format_grouped(std::fabs(amount), 2);
}

// An absent, infinite or NaN amount becomes the dash mark. Rounding comes before the sign is
// chosen, so -12.5 reads "$-12.50" while -0.004 reads "$0.00".
std::string format_amount_or_dash(std::optional<double> amount)
{
    if (!amount || !std::isfinite(*amount))
        return std::string(core::absent_mark);
    // Every money amount reads "$-" and its digits when below zero; one that rounds to zero has
    // no sign.
    auto const text = core::format_grouped(core::round_half_away(std::fabs(*amount), 2), 2);
    return *amount < 0 && text != "0.00" ? "$-" + text : "$" + text;
}

std::string mask_account_number(std::optional<std::string> const& number)
{
    if (!number)
        return std::string(core::absent_mark);
    // A number of four characters or fewer has nothing to hide.
    if (number->size() <= 4)
        return *number;
    // The number of bullets is fixed, so the text doesn't give away the length: "12345678" keeps
    // only "5678" after four bullets.
    return "\u2022\u2022\u2022\u2022 " + number->substr(number->size() - 4);
}

FooterFace footer_face(OrderTicket const& ticket, gui::App& app)
{
    // Works out the skip flag itself; a caller that already has the answer can pass it to the
    // overload below.
    return footer_face(ticket, review_may_be_skipped(ticket, app), app);
}

FooterFace footer_face(OrderTicket const& ticket, bool skip_now, gui::App& app)
{
    bool const update = update_target(ticket.target) != nullptr;
    bool const protect = protects(ticket);
    // The lambda names its return type because its branches return braced lists, from which no
    // type could be deduced. The last else takes every stage not named above it, so a new stage
    // would get the editing face unless it is given a branch.
    return std::visit(
        [&](auto const& stage) -> FooterFace {
            using Stage = std::decay_t<decltype(stage)>;
            if constexpr (std::is_same_v<Stage, stage::PreviewRequested>)
                return { "oet-busy", "Previewing\u2026", false, false };
            else if constexpr (std::is_same_v<Stage, stage::Sending>)
                return { "oet-busy", update ? "Updating\u2026" : "Placing\u2026", false, false };
            else if constexpr (std::is_same_v<Stage, stage::CancellingExits>)
                return { "oet-busy", "Cancelling old exits\u2026", false, false };
            else if constexpr (std::is_same_v<Stage, stage::Preview>) {
                // One error in the preview's costs turns both flags off.
                bool const clean = stage.costs.errors.empty();
                // The full summary needs a submission; without one the text falls back to the
                // ticket's side, such as "Submit Buy order".
                auto text = ticket.review_submission ? ticket_submit_summary(ticket, app)
                                                     : "Submit " + std::string(side_text(ticket.side)) + " order";
                return { "oet-confirm", std::move(text), clean, clean };
            } else if constexpr (std::is_same_v<Stage, stage::Review>) {
                // A review without a submission is treated as an exits review, so the two
                // summaries below it always have a submission behind them.
                if (!ticket.review_submission || protect)
                    return { "oet-confirm", "Save exits", true, true };
                if (update)
                    return { "oet-confirm", ticket_footer_text("Update", ticket, app), true, true };
                return { "oet-confirm", ticket_submit_summary(ticket, app), true, true };
            } else {
                // Tested before the symbol, so a protecting ticket keeps its exits wording
                // whatever the symbol field holds.
                if (protect)
                    return { "oet-submit", ticket.skip_preview ? "Save exits" : "Review exits", true, true };
                // Nothing to review without a symbol: the face is drawn disabled.
                if (blank(ticket.symbol))
                    return { "oet-submit", "Review " + std::string(side_text(ticket.side)) + " order", false, false };
                if (update)
                    return { "oet-submit", ticket_footer_text(skip_now ? "Update" : "Review update", ticket, app), true,
                        false };
                auto const leading = skip_now ? "Place" : "Review";
                if (is_linked_class(ticket.order_class))
                    return { "oet-submit", linked_footer_text(leading, ticket, app), true, false };
                return { "oet-submit", ticket_footer_text(leading, ticket, app), true, false };
            }
        },
        ticket.stage);
}

CostLine ticket_cost_line(OrderTicket const& ticket, gui::App& app)
{
    CostLine line;
    auto const estimate = estimated_cost(ticket, app);
    bool const linked = is_linked_class(ticket.order_class);
    // Used only to tell a credit from a debit by its sign; the amount shown comes from
    // estimated_cost. A linked group has several orders and no single price, so it stays 0 and
    // never counts as a credit.
    double price = 0;
    if (!linked) {
        // These types have no typed limit, so the live price stands in. With no price at all the
        // value is 0 and the line reads as a cost.
        if (ticket.order_type == core::OrderType::Market || ticket.order_type == core::OrderType::Stop)
            price = ticket_live_price(ticket, app).value_or(0);
        else
            price = input_number(ticket.price_input, app).value_or(0);
    }
    // Selling at a positive price brings money in, and so does buying a spread priced below zero.
    line.credit = !linked
        && ((price > 0 && ticket.side == core::OrderSide::Sell) || (price < 0 && ticket.side == core::OrderSide::Buy));
    line.label = linked ? "Est. cost up to" : line.credit ? "Est. credit" : "Est. cost";
    line.amount = format_amount_or_dash(estimate);
    std::optional<double> power;
    // Without a loaded balance the buying power part is left unset. Any leg makes the option
    // figure the one that counts.
    if (auto const& balance = ticket.stores.balance.read(app).balance)
        power = ticket.legs.empty() ? balance->stock_buying_power : balance->option_buying_power;
    if (power) {
        // The estimate is taken off only when it is known and is a cost. With 1,000 of power, a
        // cost of 1,200 leaves -200 and sets both warning flags; a credit of 1,200 shows the 1,000
        // unchanged.
        bool const left = estimate && !line.credit;
        double const amount = left ? *power - *estimate : *power;
        line.buying_power = std::string("\u00b7 ") + (left ? "BP left " : "BP ") + format_amount_or_dash(amount);
        line.buying_power_negative = amount < 0;
        line.over_buying_power = left && *estimate > *power;
    }
    return line;
}

std::string preview_total_text(core::PreviewCosts const& costs)
{
    // A missing cost or commission counts as zero here, so the total shows an amount and not a
    // dash.
    return format_amount_or_dash(core::money_sum(costs.estimated_cost.value_or(0), costs.commission.value_or(0)));
}

std::string preview_breakdown_text(core::PreviewCosts const& costs)
{
    return format_amount_or_dash(costs.estimated_cost.value_or(0)) + " + "
        + format_amount_or_dash(costs.commission.value_or(0)) + " commission";
}

std::vector<SummaryRow> exit_summary_rows(ExitFigures const& figures)
{
    std::vector<SummaryRow> rows;
    // An exit without a price adds no row, so the result has zero, one or two rows, with take
    // profit first.
    auto const row = [&](char const* label, std::optional<double> price) {
        if (!price)
            return;
        auto value = std::string(side_text(figures.exit_side)) + " at $" + exit_price_text(*price);
        // Without a basis the row keeps its price and leaves out the gain or loss.
        if (figures.basis) {
            // A gain is positive on either side: a selling exit earns when the price is above the
            // basis, a buying one when it is below. Selling 2 option contracts at 2.00 against a
            // basis of 1.50 gives 0.50 * 2 * 100, or "+$100.00".
            double const move
                = figures.exit_side == core::OrderSide::Sell ? *price - *figures.basis : *figures.basis - *price;
            value += " \u00b7 " + format_signed_dollars(move * std::fabs(figures.quantity) * figures.multiplier);
        }
        rows.push_back({ label, std::move(value) });
    };
    row("Take profit", figures.take_profit);
    row("Stop loss", figures.stop_loss);
    return rows;
}

std::optional<std::string> reward_risk_text(ExitFigures const& figures)
{
    if (!figures.base || !figures.take_profit || !figures.stop_loss)
        return std::nullopt;
    bool const sell = figures.exit_side == core::OrderSide::Sell;
    // Both distances are measured from the base price in the direction of the exit. Selling from a
    // base of 100 with exits at 110 and 95 gives a reward of 10 and a risk of 5, shown as "2.00 :
    // 1".
    double const reward = sell ? *figures.take_profit - *figures.base : *figures.base - *figures.take_profit;
    double const risk = sell ? *figures.base - *figures.stop_loss : *figures.stop_loss - *figures.base;
    // An exit on the wrong side of the base, or right on it, has no meaningful ratio; this also
    // keeps the division away from zero. The negated tests reject NaN as well.
    if (!(reward > 0) || !(risk > 0))
        return std::nullopt;
    return ratio_text(reward / risk);
}

// Picks one of three sources: the pending plan, the submission under review, or the fields. It
// returns nothing when there are no exits to describe.
std::optional<ExitsSummary> ticket_exits_summary(OrderTicket const& ticket, gui::App& app)
{
    bool const protect = protects(ticket);
    ExitFigures figures;
    figures.exit_side = exit_side(ticket);
    figures.multiplier = exit_multiplier(ticket);
    bool const editable = stage_is_editable(ticket.stage);
    if (protect && !editable && ticket.pending_exit_plan) {
        // The review shows what the save will place, not what the fields say now.
        auto const planned = planned_exits(*ticket.pending_exit_plan);
        figures.take_profit = planned.take_profit;
        figures.stop_loss = planned.stop_loss;
        figures.quantity = planned.quantity;
        figures.base = exit_base_price(ticket, app);
        figures.basis = exit_cost_basis_price(ticket, app);
    } else if (!protect && !editable && ticket.review_submission) {
        auto const& submission = *ticket.review_submission;
        // Only a group made of an entry and its exits is summarised here; linked classes and plain
        // orders have no such pair.
        if (!submission.advanced_group || is_linked_class(submission.order_class))
            return std::nullopt;
        figures.take_profit = submission.take_profit_price;
        figures.stop_loss = submission.stop_loss_price;
        // An order with no limit price is measured from the submission's reference price. The same
        // value serves as the basis, since the position doesn't exist yet and has no cost of its
        // own.
        figures.base = submission.draft.limit_price ? submission.draft.limit_price : submission.reference_price;
        figures.basis = figures.base;
        figures.quantity = submission.draft.quantity;
        // Exits close what the entry opens, so a Buy draft gets Sell exits. This replaces the side
        // taken from the ticket above.
        figures.exit_side = opposite(submission.draft.side);
    } else {
        // Also reached by a protecting ticket in review that has no pending plan, which then shows
        // its fields.
        if (!exits_apply(ticket) || update_target(ticket.target))
            return std::nullopt;
        if (!ticket.take_profit_input.enabled && !ticket.stop_loss_input.enabled)
            return std::nullopt;
        figures.take_profit = exit_price(ticket, ExitKind::TakeProfit, app);
        figures.stop_loss = exit_price(ticket, ExitKind::StopLoss, app);
        figures.base = exit_base_price(ticket, app);
        figures.basis = exit_cost_basis_price(ticket, app);
        // An unusable quantity becomes 0, so the rows still show their prices, with zero dollars
        // beside them.
        figures.quantity = input_positive_number(ticket.quantity_input, app).value_or(0);
    }
    ExitsSummary summary;
    summary.exits = exit_summary_rows(figures);
    summary.reward_risk = reward_risk_text(figures);
    // Exits on a held position have their own duration, while those sent with an entry share the
    // entry's.
    summary.good_for = duration_code(protect ? ticket.exit_time_in_force : ticket.time_in_force);
    summary.waits_for_entry = !protect;
    return summary;
}

// Always reads the fields, for one exit at a time. The number beside the text is the sign of the
// gain or loss: 1, -1, or 0 when it is nil or can't be worked out for lack of a basis or quantity.
std::optional<ExitOutcome> exit_outcome_line(OrderTicket const& ticket, ExitKind kind, gui::App& app)
{
    auto const price = exit_price(ticket, kind, app);
    if (!price)
        return std::nullopt;
    auto const side = exit_side(ticket);
    auto text = std::string(side_text(side)) + " at $" + exit_price_text(*price);
    auto const basis = exit_cost_basis_price(ticket, app);
    auto const quantity = input_positive_number(ticket.quantity_input, app);
    if (!basis || !quantity)
        return ExitOutcome { std::move(text), 0 };
    double const move = side == core::OrderSide::Sell ? *price - *basis : *basis - *price;
    double const amount = move * std::fabs(*quantity) * exit_multiplier(ticket);
    text += " \u00b7 " + format_signed_dollars(amount);
    return ExitOutcome { std::move(text), amount > 0 ? 1 : amount < 0 ? -1 : 0 };
}

std::optional<std::string> exits_structure_badge(OrderTicket const& ticket)
{
    bool const take_profit = ticket.take_profit_input.enabled;
    bool const stop_loss = ticket.stop_loss_input.enabled;
    if (!take_profit && !stop_loss)
        return std::nullopt;
    // With a position already held there is no entry order, so two exits form a pair that cancel
    // each other and one stands alone. On a new ticket the entry comes first, which makes them a
    // bracket or an OTO.
    if (protects(ticket))
        return std::string(take_profit && stop_loss ? "OCO" : "Single order");
    return std::string(take_profit && stop_loss ? "Bracket" : "OTO");
}

// Prefers what was actually prepared for sending: first the submission's group, then its order
// class. Before a submission exists only the number of legs is known.
std::string review_class_badge(OrderTicket const& ticket)
{
    auto const plain = [&] { return std::string(ticket.legs.size() >= 2 ? "Multi-leg" : "Single"); };
    if (!ticket.review_submission)
        return plain();
    auto const& submission = *ticket.review_submission;
    // A group names itself: a Single order with its exits goes out as a bracket or an OTO.
    if (submission.advanced_group)
        return std::string(link_kind_name(linked_group_kind(*submission.advanced_group)));
    switch (submission.order_class) {
    // Without a group, a Bracket is badged like a Single, by its leg count. The switch has no
    // default, so compilers that warn on unhandled enum values can point out a newly added kind.
    case core::LinkKind::Bracket: break;
    case core::LinkKind::Oto: return "OTO";
    case core::LinkKind::Oco: return "OCO";
    case core::LinkKind::Otoco: return "OTOCO";
    case core::LinkKind::Single: break;
    }
    return plain();
}

} // namespace kovex::features::order_ticket
