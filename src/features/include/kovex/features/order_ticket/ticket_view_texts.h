// The texts the ticket's screens show, worked out from the ticket and its stores once per frame:
// the window title, the footer's main button, the cost line, the preview's total and the exits
// summary.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <kovex/core/orders/order_reply.h>

#include <gui/app.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::order_ticket {

// "Order Ticket", "Protect position" or "Update order".
std::string_view ticket_title(TicketTarget const& target);

// "+$1,500.00", "−$1,000.00" (U+2212); zero reads "+$0.00".
std::string format_signed_dollars(double amount);

// "$1,250.00", "$-12.00" (no sign once it rounds to zero), or "—" without an amount.
std::string format_amount_or_dash(std::optional<double> amount);

// "•••• 6789" of the last four characters; a number of four characters or fewer as it is; "—"
// without a number.
std::string mask_account_number(std::optional<std::string> const& number);

// The face of the footer's main button.
struct FooterFace {
    std::string id; // "oet-submit", "oet-confirm" or "oet-busy"
    std::string text;
    bool enabled { false };
    bool enter_hint { false };

    bool operator==(FooterFace const&) const = default;
};

FooterFace footer_face(OrderTicket const& ticket, gui::App& app);
// With the frame's decision whether a press places without a review.
FooterFace footer_face(OrderTicket const& ticket, bool skip_now, gui::App& app);

enum class CostTone : std::uint8_t { Plain, Muted, Warning, Credit };

// The cost row under the form and whether the order costs more than the buying power.
struct CostLine {
    std::string label; // "Est. cost", "Est. credit" or "Est. cost up to"
    std::string amount; // "$1,250.00" or "—"
    bool credit { false };
    std::optional<std::string> buying_power; // "· BP left $-250.00"
    bool buying_power_negative { false };
    bool over_buying_power { false };

    bool operator==(CostLine const&) const = default;
};

CostLine ticket_cost_line(OrderTicket const& ticket, gui::App& app);

// The preview's "$100.00" and "$100.00 + $0.00 commission"; a missing figure counts as 0.
std::string preview_total_text(core::PreviewCosts const& costs);
std::string preview_breakdown_text(core::PreviewCosts const& costs);

struct SummaryRow {
    std::string label;
    std::string value;

    bool operator==(SummaryRow const&) const = default;
};

// The exits of the ticket as its review shows them: one row per priced exit, the reward / risk
// ratio, how long the exits last and whether they wait for an entry; none when no exit applies.
struct ExitsSummary {
    std::vector<SummaryRow> exits;
    std::optional<std::string> reward_risk; // "1.50 : 1"
    std::string good_for; // "DAY", "GTC"…
    bool waits_for_entry { false };

    bool operator==(ExitsSummary const&) const = default;
};

// The figures one summary is built from (what the live fields or a frozen review give).
struct ExitFigures {
    std::optional<double> take_profit;
    std::optional<double> stop_loss;
    std::optional<double> base;
    std::optional<double> basis;
    double quantity { 0 };
    double multiplier { 1 };
    core::OrderSide exit_side { core::OrderSide::Sell };
};

std::vector<SummaryRow> exit_summary_rows(ExitFigures const& figures);
std::optional<std::string> reward_risk_text(ExitFigures const& figures);

std::optional<ExitsSummary> ticket_exits_summary(OrderTicket const& ticket, gui::App& app);

// The exits section's outcome line of one exit: "Sell at $165.00 · +$1,500.00" and its sign.
struct ExitOutcome {
    std::string text;
    int sign { 0 };
};
std::optional<ExitOutcome> exit_outcome_line(OrderTicket const& ticket, ExitKind kind, gui::App& app);

// The exits section's badge: "Bracket", "OTO", "OCO", "Single order", or none.
std::optional<std::string> exits_structure_badge(OrderTicket const& ticket);

// The preview and review screens' class badge.
std::string review_class_badge(OrderTicket const& ticket);

} // namespace kovex::features::order_ticket
