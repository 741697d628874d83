// The ticket panel, the ticket's own drawing: the upkeep of each draw (the followed live price,
// the price bar's position, the closing legs, a pending focus), the frame's shared figures, the
// body chosen by stage and target (the form, under a lock while a request runs, or a preview,
// review, update or protect screen), the footer, and the root with the ticket's keys.
#include <kovex/features/order_ticket/ticket_views.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_keys.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/shared/order_check_routing.h>

#include <kovex/app/actions/app_actions.h>
#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/prim/slider.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::order_ticket {

namespace {

// What refuses a submit (the first message of the whole-ticket check), unless a field's note or
// another problem chip already says it: too many legs, an incomplete leg, EXT on what it does not
// suit, positions or orders still loading, a group that cannot be built.
std::optional<std::string> unshown_ticket_problem(OrderTicket const& ticket, TicketFrame const& frame, gui::App& app)
{
    auto const message = validate_ticket(ticket, app);
    if (!message)
        return std::nullopt;
    auto const says_it = [&](std::optional<std::string> const& text) { return text == message; };
    if (says_it(validate_ticket_price(ticket, app)) || says_it(validate_ticket_quantity(ticket, app)))
        return std::nullopt;
    for (auto const kind : { ExitKind::TakeProfit, ExitKind::StopLoss })
        if (says_it(exit_input_error(ticket, kind, app)) || says_it(first_exit_problem(frame.exit_plan_issues, kind)))
            return std::nullopt;
    // A child's message is named by the child's label, as its card is.
    auto const& children = ticket.linked_children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto const label = child_order_label(ticket.order_class, i, children.size()) + ": ";
        for (auto const& error : { child_quantity_error(children[i], app), child_price_error(children[i], app) })
            if (error && label + *error == *message)
                return std::nullopt;
    }
    for (auto const* shown : { &frame.exit_problems, &frame.linked_problems })
        if (std::find(shown->begin(), shown->end(), *message) != shown->end())
            return std::nullopt;
    return message;
}

bool price_focused(OrderTicket const& ticket, gui::Window& window, gui::App& app)
{
    return kit::input_focus_handle(ticket.price_input.read(app)).is_focused(window);
}

// The quantity takes the focus the ticket was asked to give it once the field was drawn: a focus
// given to a field the frame does not draw is dropped at the frame's end, and the sidebar draws
// nothing of the ticket in its first frame, while it starts to slide open. Until then the ticket
// draws again at the next animation frame.
void focus_quantity_once_drawn(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    bool const wanted
        = stage_is_editable(ticket.stage) && (protect_target(ticket.target) != nullptr || !ticket.symbol.empty());
    auto const field = kit::input_focus_handle(ticket.quantity_input.read(cx.app()));
    bool const drawn = window.focus_contains(field.id(), field.id()); // in the last frame
    if (wanted && !drawn) {
        window.request_animation_frame();
        return;
    }
    ticket.focus_quantity = false;
    if (wanted)
        field.focus(window);
}

void upkeep(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    // The fields belong to the window they were made in: drawn in another one (the ticket's own
    // window, or the sidebar again), they move there after this frame, once per window.
    if (window.id() != ticket.window_handle && ticket.rebind_window != window.id()) {
        ticket.rebind_window = window.id();
        cx.defer_in(window,
            [](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& tcx) { rebind_ticket_to_window(t, w, tcx); });
    }
    bool const priced = ticket.order_type == core::OrderType::Limit || ticket.order_type == core::OrderType::StopLimit;
    if (ticket.follow_live_price && priced && stage_is_editable(ticket.stage) && !price_focused(ticket, window, app)) {
        if (auto const live = ticket_live_price(ticket, app)) {
            auto const text = ticket.legs.empty() ? ticket_format_price(*live, ticket_price_kind(ticket))
                                                  : ticket_format_price(*live, core::SecurityKind::Option);
            if (text != field_text(ticket.price_input, app)) {
                set_price_text(ticket, text, app);
                window.refresh();
            }
        }
    }
    auto const mid_nat = ticket_mid_nat(ticket, app);
    float position = 0.2f + 0.6f * static_cast<float>(ticket.price_fraction);
    if (mid_nat.mid && mid_nat.nat && *mid_nat.nat < *mid_nat.mid)
        position = 0.8f - 0.6f * static_cast<float>(ticket.price_fraction);
    position = std::clamp(position, 0.0f, 1.0f);
    if (std::fabs(ticket.price_bar.read(app).value - position) > 0.0001f)
        ticket.price_bar.update(app, [&](kit::SliderState& slider, gui::Context<kit::SliderState>& scx) {
            kit::slider_set_value(slider, position, scx);
        });
    if (stage_is_editable(ticket.stage) && !update_target(ticket.target) && !ticket.legs.empty())
        refresh_leg_marks(ticket, app);
    // A review or preview replaces the form and the field that held the focus: the ticket takes it,
    // so that Escape and Enter reach the review.
    if (ticket.focus_review && window.id() == ticket.window_handle) {
        ticket.focus_review = false;
        ticket.focus_handle.focus(window);
    }
    if (ticket.focus_quantity && window.id() == ticket.window_handle)
        focus_quantity_once_drawn(ticket, window, cx);
}

gui::AnyElement locked_form(TicketDraw const& draw)
{
    return gui::AnyElement(gui::div()
                               .relative()
                               .w_full()
                               .child(render_order_ticket_form(draw))
                               .child(gui::div()
                                          .id("oet-lock")
                                          .absolute()
                                          .inset(gui::px(0))
                                          .occlude()
                                          .on_any_mouse_down([](gui::MouseDownEvent const&, gui::Window& window,
                                                                 gui::App&) { window.stop_propagation(); })));
}

gui::AnyElement panel_body(TicketDraw const& draw)
{
    auto const& ticket = draw.ticket;
    bool const protect = protect_target(ticket.target) != nullptr;
    bool const update = update_target(ticket.target) != nullptr;
    return std::visit(
        [&](auto const& stage) -> gui::AnyElement {
            using Stage = std::decay_t<decltype(stage)>;
            if constexpr (std::is_same_v<Stage, stage::PreviewRequested>)
                return locked_form(draw);
            else if constexpr (std::is_same_v<Stage, stage::Sending>)
                return protect ? render_protect_review(draw) : locked_form(draw);
            else if constexpr (std::is_same_v<Stage, stage::Preview>)
                return render_preview_screen(draw, stage.costs);
            else if constexpr (std::is_same_v<Stage, stage::Review>)
                return protect ? render_protect_review(draw)
                    : update   ? render_update_screen(draw)
                               : render_review_screen(draw);
            else if constexpr (std::is_same_v<Stage, stage::CancellingExits>)
                return render_protect_review(draw);
            else
                return render_order_ticket_form(draw);
        },
        ticket.stage);
}

} // namespace

TicketFrame ticket_frame(OrderTicket const& ticket, bool in_own_window, gui::App& app)
{
    TicketFrame frame;
    frame.in_own_window = in_own_window;
    frame.mid_nat = ticket_mid_nat(ticket, app);
    frame.estimate = estimated_cost(ticket, app);
    frame.cost = ticket_cost_line(ticket, app);
    frame.skip_now = review_may_be_skipped(ticket, frame.estimate);
    frame.footer = footer_face(ticket, frame.skip_now, app);
    frame.exits_summary = ticket_exits_summary(ticket, app);
    frame.title_line = ticket_order_summary_line(ticket, app);
    frame.exit_plan_issues = plan_exits(ticket, app);
    if (ticket.show_field_errors) {
        frame.exit_problems = ticket_issue_texts(frame.exit_plan_issues);
        frame.linked_problems = linked_group_errors(ticket, app);
        frame.ticket_problem = unshown_ticket_problem(ticket, frame, app);
    }
    return frame;
}

gui::AnyElement render_order_ticket_panel(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    upkeep(ticket, window, cx);
    auto& app = cx.app();
    bool const own_window = ticket.floating_window && *ticket.floating_window == window.id();
    auto const frame = ticket_frame(ticket, own_window, app);
    // The submit press reads the decision the footer shows.
    ticket.skips_review = frame.skip_now;
    TicketDraw const draw { ticket, frame, cx.weak_entity(), window, app };
    auto const self = cx.weak_entity();
    auto root = gui::div();
    root.id("oet")
        .key_context("OrderTicket")
        .track_focus(ticket.focus_handle)
        .flex()
        .flex_col()
        .size_full()
        .on_action<app::order_ticket_actions::FocusNextField>(
            [self](app::order_ticket_actions::FocusNextField const&, gui::Window& w, gui::App& a) {
                self.update(
                    a, [&](OrderTicket& t, gui::Context<OrderTicket>& tcx) { cycle_ticket_focus(t, false, w, tcx); });
            })
        .on_action<app::order_ticket_actions::FocusPrevField>(
            [self](app::order_ticket_actions::FocusPrevField const&, gui::Window& w, gui::App& a) {
                self.update(
                    a, [&](OrderTicket& t, gui::Context<OrderTicket>& tcx) { cycle_ticket_focus(t, true, w, tcx); });
            })
        .on_key_down([self, own_window](gui::KeyDownEvent const& event, gui::Window& w, gui::App& a) {
            self.update(a, [&](OrderTicket& t, gui::Context<OrderTicket>& tcx) {
                if (handle_ticket_key_down(t, event, own_window, w, tcx))
                    w.stop_propagation();
            });
        })
        .child(gui::div()
                   .flex_grow(1)
                   .flex_shrink(1)
                   .flex_basis(gui::px(0))
                   .min_h(gui::px(0))
                   .w_full()
                   .id("oet-scroll")
                   .overflow_y_scroll()
                   .track_scroll(ticket.form_scroll)
                   .child(gui::div().id("oet-body").w_full().flex().flex_col().child(panel_body(draw))))
        .child(render_ticket_footer(draw));
    return gui::AnyElement(std::move(root));
}

gui::AnyElement OrderTicket::render(gui::Window& window, gui::Context<OrderTicket>& cx)
{
    return render_order_ticket_panel(*this, window, cx);
}

} // namespace kovex::features::order_ticket
