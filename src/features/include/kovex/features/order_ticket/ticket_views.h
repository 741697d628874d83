// The order ticket's drawing: the values one frame works out once (quotes, estimate, exit plan,
// linked-group checks, the footer's face), the editing form with its body, leg rows, exits
// section, linked orders and cost line, the preview and review screens, the protect screens
// and the footer. The panel that puts them together is the ticket's own render.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_view_texts.h>

#include <kovex/core/linked_orders/advanced_checks.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/input.h>
#include <gui/window.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {

// Worked out once at the start of a frame and read by every section that shows it.
struct TicketFrame {
    MidNat mid_nat;
    std::optional<double> estimate;
    CostLine cost;
    bool skip_now { false }; // a press of the main button places without a review
    FooterFace footer;
    std::optional<ExitsSummary> exits_summary;
    core::AdvancedOrderIssues exit_plan_issues; // always worked out: an exit row shows its own
    std::vector<std::string> exit_problems; // the texts of those, once every problem is to show
    std::vector<std::string> linked_problems;
    std::optional<std::string> ticket_problem; // what refuses a submit, when no note or chip says it
    std::string title_line;
    bool in_own_window { false };
};

TicketFrame ticket_frame(OrderTicket const& ticket, bool in_own_window, gui::App& app);

// What a section needs to draw and to attach its handlers.
struct TicketDraw {
    OrderTicket const& ticket;
    TicketFrame const& frame;
    gui::WeakEntity<OrderTicket> self;
    gui::Window& window;
    gui::App& app;
};

gui::AnyElement render_order_ticket_form(TicketDraw const& draw);
gui::AnyElement render_ticket_form_body(TicketDraw const& draw);
gui::AnyElement render_ticket_leg_row(
    TicketDraw const& draw, std::size_t index, bool multi_leg, bool locked, bool removable);
gui::AnyElement render_ticket_exits(TicketDraw const& draw);
gui::AnyElement render_ticket_cost_section(TicketDraw const& draw);
std::vector<gui::AnyElement> render_ticket_problem_chips(TicketDraw const& draw);
gui::AnyElement render_linked_orders(TicketDraw const& draw);
// The read-only box of a reviewed linked group: each order with its role, then what the class means.
std::optional<gui::AnyElement> render_linked_orders_help(TicketDraw const& draw);

// One half of a Buy / Sell switch: the side's colours when it is the current side, else a
// muted segment that takes `click`; and the framed row that holds the two.
gui::Div side_toggle_segment(TicketDraw const& draw, gui::ElementId id, core::OrderSide segment,
    core::OrderSide current, gui::ClickListener click);
gui::Div side_switch(TicketDraw const& draw, gui::Div buy, gui::Div sell);
std::optional<gui::AnyElement> render_exits_summary(TicketDraw const& draw);
gui::AnyElement render_ticket_footer(TicketDraw const& draw);
gui::AnyElement render_preview_screen(TicketDraw const& draw, core::PreviewCosts const& costs);
gui::AnyElement render_review_screen(TicketDraw const& draw);
gui::AnyElement render_update_screen(TicketDraw const& draw);
gui::AnyElement render_protect_form(TicketDraw const& draw);
gui::AnyElement render_protect_review(TicketDraw const& draw);

// The whole panel: the per-draw upkeep, the body chosen by stage and target, the footer.
gui::AnyElement render_order_ticket_panel(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx);

} // namespace kovex::features::order_ticket
