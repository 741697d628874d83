// The order ticket's construction, the subscriptions of its fields, the order defaults, the
// flow reset, the return to a new order, the move to another window and the snapshot.
#include <kovex/features/order_ticket/order_ticket.h>

#include <kovex/features/order_ticket/child_contract.h>
#include <kovex/features/order_ticket/draft_lines_store.h>
#include <kovex/features/order_ticket/exit_replacement.h>
#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/shared/typing_filter.h>

#include <kovex/app/price/price_text_filter.h>

#include <kovex/core/format.h>
#include <kovex/core/orders/order_successor.h>
#include <kovex/core/text.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

// The application-wide flags: the ticket shows (docked or floating), and it shows in its own
// window. Absent until first set; a false value never creates it.
struct TicketVisibility {
    bool shown { false };
    bool floating { false };
};

// Writes only when the value differs, so that observers aren't called for a repeated state, and
// carries the floating flag over unchanged.
void set_ticket_shown_flag(bool shown, gui::App& app)
{
    if (!app.has_global<TicketVisibility>()) {
        if (shown)
            app.set_global(TicketVisibility { true, false });
        return;
    }
    auto const current = app.global<TicketVisibility>();
    if (current.shown != shown)
        app.set_global(TicketVisibility { shown, current.floating });
}

// A label that isn't one of the three named here counts as a day order, also an empty one.
core::TimeInForce time_in_force_of_label(std::string_view label)
{
    if (label == "GTC")
        return core::TimeInForce::Gtc;
    if (label == "IOC")
        return core::TimeInForce::Ioc;
    if (label == "FOK")
        return core::TimeInForce::Fok;
    return core::TimeInForce::Day;
}

// No answer means that Enter does nothing now. An answer of false still submits, but by way of the
// review, so the optional must be tested and not its value.
void submit_by_enter(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (auto const skip = enter_submit_skip_review(ticket, cx.app()))
        submit_ticket(ticket, *skip, window, cx);
}

// One handler for the three events that the ticket's text fields share. on_blur is copied into the
// handler and runs long after this call, so it may capture an id but no reference to a child or a
// local.
template<typename OnBlur>
gui::Subscription subscribe_field(gui::Entity<kit::InputState> const& field, gui::Window& window,
    gui::Context<OrderTicket>& cx, bool price_field, OnBlur on_blur)
{
    return cx.subscribe_in(field, window,
        [price_field, on_blur](OrderTicket& ticket, gui::Entity<kit::InputState>, kit::InputEvent const& event,
            gui::Window& field_window, gui::Context<OrderTicket>& tcx) {
            if (std::holds_alternative<kit::input_event::Change>(event)) {
                // Typing a price takes the field off the live price.
                if (price_field && stage_is_editable(ticket.stage))
                    ticket.follow_live_price = false;
                tcx.notify();
            } else if (std::holds_alternative<kit::input_event::PressEnter>(event)) {
                // Enter goes to the window that the field is in, so submit_ticket gets the one
                // from the event.
                submit_by_enter(ticket, field_window, tcx);
            } else if (std::holds_alternative<kit::input_event::Blur>(event)) {
                // A refused keystroke's reason goes with the field's focus.
                on_blur(ticket, tcx);
                tcx.notify();
            }
        });
}

// The handlers hang on the present field entities. When a field is made anew, this list has to be
// built again, which resubscribe_ticket_inputs does.
std::vector<gui::Subscription> subscribe_ticket_fields(
    OrderTicket const& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    std::vector<gui::Subscription> subscriptions;
    subscriptions.push_back(cx.subscribe(ticket.duration_select,
        [](OrderTicket& t, gui::Entity<kit::SelectState>, kit::SelectChanged const& changed,
            gui::Context<OrderTicket>& tcx) {
            // In a stage that can't be edited the choice is ignored, so an order under way keeps
            // its duration.
            if (!stage_is_editable(t.stage))
                return;
            t.time_in_force = time_in_force_of_label(changed.value);
            tcx.notify();
        }));
    // The exit fields are left as typed when they lose the focus, while price and quantity are
    // tidied.
    auto const no_blur = [](OrderTicket&, gui::Context<OrderTicket>&) {};
    subscriptions.push_back(subscribe_field(ticket.price_input, window, cx, true,
        [](OrderTicket& t, gui::Context<OrderTicket>& tcx) { normalize_price_text(t, tcx); }));
    subscriptions.push_back(subscribe_field(ticket.quantity_input, window, cx, false,
        [](OrderTicket& t, gui::Context<OrderTicket>& tcx) { normalize_quantity_text(t, tcx); }));
    subscriptions.push_back(subscribe_field(ticket.take_profit_input.input, window, cx, false, no_blur));
    subscriptions.push_back(subscribe_field(ticket.stop_loss_input.input, window, cx, false, no_blur));
    return subscriptions;
}

// An event other than a pick closes the search and leaves the child's contract as it was.
void on_child_search_event(OrderTicket& ticket, std::uint64_t id, ChildSearchEvent const& event, gui::Window& window,
    gui::Context<OrderTicket>& cx)
{
    if (auto const* pick = std::get_if<child_search_event::Pick>(&event))
        pick_child_contract(ticket, id, pick->symbol, pick->kind, window, cx);
    else
        close_child_search(ticket, id, window, cx);
}

// The handlers keep the child's id and look it up when they run, because the list of children may
// have changed by then. A child that is gone makes the tidying do nothing.
std::vector<gui::Subscription> subscribe_child_fields(
    OrderTicket const& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    std::vector<gui::Subscription> subscriptions;
    for (auto const& child : ticket.linked_children) {
        auto const id = child.id;
        subscriptions.push_back(subscribe_field(child.quantity_input, window, cx, false,
            [id](OrderTicket& t, gui::Context<OrderTicket>& tcx) { normalize_child_quantity_text(t, id, tcx.app()); }));
        subscriptions.push_back(subscribe_field(child.price_input, window, cx, false,
            [id](OrderTicket& t, gui::Context<OrderTicket>& tcx) { normalize_child_price_text(t, id, tcx.app()); }));
        // Only a search that is open now gets a handler. After a search is opened or replaced,
        // resubscribe_ticket_inputs must run for its picks to arrive.
        if (!child.leg_search)
            continue;
        subscriptions.push_back(child.leg_search->subscribe(cx.app(),
            [weak = cx.weak_entity(), window_id = window.id(), id](gui::App& app, ChildSearchEvent const& event) {
                // The window may have closed since the handler was made, so it is found again by
                // its id and the event is dropped if it is gone.
                auto* open = app.window(window_id);
                if (!open)
                    return;
                weak.update(app, [&](OrderTicket& t, gui::Context<OrderTicket>& tcx) {
                    on_child_search_event(t, id, event, *open, tcx);
                });
            }));
    }
    return subscriptions;
}

// These handlers don't depend on the text fields, so they are made once with the ticket and last
// through a move to another window, which keeps the same price bar and stores.
std::vector<gui::Subscription> subscribe_stores(OrderTicket const& ticket, gui::Context<OrderTicket>& cx)
{
    std::vector<gui::Subscription> subscriptions;
    subscriptions.push_back(cx.subscribe(ticket.price_bar,
        [](OrderTicket& t, gui::Entity<kit::SliderState>, kit::SliderEvent const& event,
            gui::Context<OrderTicket>& tcx) {
            if (event.kind == kit::SliderEvent::Kind::Change && stage_is_editable(t.stage))
                price_from_bar_position(t, event.value, tcx);
        }));
    auto const redraw = [](OrderTicket&, auto, gui::Context<OrderTicket>& tcx) { tcx.notify(); };
    subscriptions.push_back(cx.observe(ticket.stores.market, redraw));
    subscriptions.push_back(cx.observe(ticket.stores.balance, redraw));
    // A change of positions can close the position being protected, so the target is judged before
    // the redraw.
    auto const target_check = [](OrderTicket& t, auto, gui::Context<OrderTicket>& tcx) {
        reset_ticket_if_target_gone(t, tcx);
        tcx.notify();
    };
    subscriptions.push_back(cx.observe(ticket.stores.positions, target_check));
    subscriptions.push_back(cx.observe(
        ticket.stores.orders, [](OrderTicket& t, gui::Entity<app::OrdersStore>, gui::Context<OrderTicket>& tcx) {
            // The exits being replaced are judged before the target is.
            continue_exit_replacement(t, tcx);
            reset_ticket_if_target_gone(t, tcx);
            tcx.notify();
        }));
    // The ticket observes itself: a notify from one of its handlers also brings the draft lines up
    // to date, so the handlers don't have to publish them one by one.
    subscriptions.push_back(
        cx.observe(cx.entity(), [](OrderTicket& t, gui::Entity<OrderTicket>, gui::Context<OrderTicket>& tcx) {
            publish_draft_lines(t, tcx.app());
        }));
    return subscriptions;
}

ExitFieldSnapshot exit_snapshot(ExitField const& field, gui::App& app)
{
    return { field_text(field.input, app), field.mode, field.enabled };
}

// Gives the notice for a ticket whose position or order is gone, or nothing when it is still there
// or can't be judged yet.
std::optional<std::string> target_gone_text(OrderTicket const& ticket, gui::App& app)
{
    if (auto const* protect = protect_target(ticket.target)) {
        auto const& positions = ticket.stores.positions.read(app);
        // While positions_gate gives a reason, a missing position proves nothing, so the target
        // stays.
        if (positions_gate(positions))
            return std::nullopt;
        auto const position = app::position_for_symbol(positions, protect->position.symbol);
        // A position still listed with a quantity of 0 counts as gone.
        if (position && position->quantity != 0)
            return std::nullopt;
        return "You no longer hold " + protect->position.symbol + ". The ticket is back to a new order.";
    }
    if (auto const* update = update_target(ticket.target)) {
        auto const& orders = ticket.stores.orders.read(app).orders;
        // An empty list is taken as not yet known and not as the end of the order. An order that
        // can't be found in a filled list keeps the target too; only an ended status lets it go.
        if (orders.empty())
            return std::nullopt;
        // A replaced order is judged by the order that carries it now.
        auto const* current = core::current_order(orders, update->order.order_id);
        if (!current || !core::order_has_ended(current->status))
            return std::nullopt;
        return "Your " + ticket.symbol + " order is " + std::string(core::order_status_label(current->status))
            + " now. The ticket is back to a new order.";
    }
    return std::nullopt;
}

} // namespace

// Returns the text with its spaces, so that the snapshot and the move to another window carry just
// what was typed. Checks use the trimmed version below.
std::string field_text(gui::Entity<kit::InputState> const& field, gui::App& app)
{
    return *kit::input_text(field.read(app));
}

std::string trimmed_field_text(gui::Entity<kit::InputState> const& field, gui::App& app)
{
    return std::string(core::trim(*kit::input_text(field.read(app))));
}

void set_field_text(gui::Entity<kit::InputState> const& field, std::string_view text, gui::App& app)
{
    field.update(app, [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
        // Written whole, also a text the typing filter refuses: the field's check says why it
        // cannot be sent. What was typed there is over, also when the text is the same.
        kit::end_typing_run(state);
        kit::set_input_text_if_changed(state, text, icx);
    });
}

// A ticket may have no prefs store; it then works with the built-in defaults.
core::OrderDefaults ticket_order_defaults(storage::PrefsStore* prefs)
{
    return prefs ? storage::prefs_order_defaults(*prefs) : core::default_order_defaults();
}

// The filter decides which keystrokes get in and the rule describes them, so the two have to be
// changed together. The ticket passes its default quantity as the placeholder, a linked child
// passes 0.
gui::Entity<kit::InputState> new_quantity_input(std::string placeholder, gui::Window& window, gui::App& app)
{
    return app.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& cx) {
        return with_typing_filter(kit::with_input_placeholder(kit::new_input_state(window, cx), std::move(placeholder)),
            number_typing_filter(quantity_text_filter, app::unsigned_price_rule), cx);
    });
}

// The signed rule lets a minus through, as the ticket's own price may be negative. Exit and child
// prices use new_exit_input, which doesn't.
gui::Entity<kit::InputState> new_price_input(gui::Window& window, gui::App& app)
{
    return app.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& cx) {
        return with_typing_filter(kit::with_input_placeholder(kit::new_input_state(window, cx), "0.00"),
            number_typing_filter(price_text_filter, app::signed_price_rule), cx);
    });
}

gui::Entity<kit::InputState> new_exit_input(gui::Window& window, gui::App& app)
{
    // The exit filter is the price filter without its minus: a refusal names the same rules.
    auto rule = app::signed_price_rule;
    // Changes a local copy; the shared rule that new_price_input uses keeps its minus.
    rule.minus = false;
    return app.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& cx) {
        return with_typing_filter(kit::with_input_placeholder(kit::new_input_state(window, cx), "0.00"),
            number_typing_filter(exit_text_filter, rule), cx);
    });
}

// Selects the entry that matches the label exactly. With no label, or one that isn't among
// duration_labels, the select starts with nothing chosen.
gui::Entity<kit::SelectState> new_duration_select(
    std::optional<std::string_view> label, gui::Window& window, gui::App& app)
{
    return app.new_entity<kit::SelectState>([&](gui::Context<kit::SelectState>& cx) {
        std::vector<std::string> items(duration_labels.begin(), duration_labels.end());
        std::optional<std::size_t> selected;
        if (label) {
            auto const found = std::find(duration_labels.begin(), duration_labels.end(), *label);
            if (found != duration_labels.end())
                selected = static_cast<std::size_t>(found - duration_labels.begin());
        }
        return kit::new_select_state(std::move(items), selected, window, cx);
    });
}

// Builds the ticket in an order that matters: the fields and the price bar come first, because the
// subscriptions at the end hang on them. The services are moved into the ticket, except prefs,
// which is a plain pointer the ticket doesn't own and which must outlive it.
gui::Entity<OrderTicket> new_order_ticket(TicketServices services, gui::Window& window, gui::App& app)
{
    auto const defaults = ticket_order_defaults(services.prefs);
    auto const time_in_force = core::order_defaults_tif(defaults);
    auto const placeholder = core::format_decimal_trimmed(core::order_defaults_quantity(defaults));
    auto draft_lines = draft_lines_store_global(app);
    return app.new_entity<OrderTicket>([&](gui::Context<OrderTicket>& cx) {
        OrderTicket ticket {
            .net = std::move(services.net),
            .subscription = std::move(services.subscription),
            .stores = std::move(services.stores),
            .prefs = services.prefs,
        };
        ticket.draft_lines_store = std::move(draft_lines);
        ticket.submit_focus.tab_stop(true);
        ticket.window_handle = window.id();
        ticket.duration_select = new_duration_select(core::wire_text(time_in_force), window, app);
        // Kept on the ticket because rebind_ticket_to_window makes a new field and has to give it
        // the same placeholder.
        ticket.quantity_placeholder = placeholder;
        // The default quantity is only the placeholder here; the field itself starts empty.
        ticket.quantity_input = new_quantity_input(placeholder, window, app);
        ticket.price_input = new_price_input(window, app);
        // The bar runs from 0 to 1 in steps of 0.001 and starts a fifth of the way along.
        // price_from_bar_position gets this fraction, not a price.
        ticket.price_bar = app.new_entity(kit::slider_value(
            kit::slider_step(kit::slider_max(kit::slider_min(kit::new_slider_state(), 0), 1), 0.001f), 0.2f));
        ticket.take_profit_input = { new_exit_input(window, app), ExitMode::Percent, false };
        ticket.stop_loss_input = { new_exit_input(window, app), ExitMode::Percent, false };
        ticket.order_type = core::order_defaults_is_market(defaults) ? core::OrderType::Market : core::OrderType::Limit;
        ticket.time_in_force = time_in_force;
        ticket.follow_live_price = defaults.follow_live_price;
        ticket.skip_preview = defaults.skip_preview;
        ticket.review_above = core::order_defaults_review_above(defaults);
        // The handlers are given the ticket when they run and keep no reference to this local,
        // which is about to be returned.
        ticket.store_subscriptions = subscribe_stores(ticket, cx);
        ticket.input_subscriptions = subscribe_ticket_fields(ticket, window, cx);
        return ticket;
    });
}

// Replaces the whole list, so it has to run after a field, a child or a child's search is made
// anew; otherwise the handlers still hang on the old ones.
void resubscribe_ticket_inputs(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    auto subscriptions = subscribe_ticket_fields(ticket, window, cx);
    for (auto& subscription : subscribe_child_fields(ticket, window, cx))
        subscriptions.push_back(std::move(subscription));
    ticket.input_subscriptions = std::move(subscriptions);
}

// The two review settings are taken over each time. The order's own defaults are written only when
// the caller asks for it and no order has been started, so changed settings don't overwrite an
// order in hand.
void apply_order_defaults(OrderTicket& ticket, bool reapply, gui::Context<OrderTicket>& cx)
{
    auto const defaults = ticket_order_defaults(ticket.prefs);
    ticket.skip_preview = defaults.skip_preview;
    ticket.review_above = core::order_defaults_review_above(defaults);
    // The target, stage, legs and class decide whether an order has been started; the text in the
    // fields isn't looked at.
    bool const untouched = is_new_target(ticket.target) && std::holds_alternative<stage::Form>(ticket.stage)
        && ticket.legs.empty() && ticket.order_class == core::LinkKind::Single;
    if (reapply && untouched) {
        auto& app = cx.app();
        ticket.order_type = core::order_defaults_is_market(defaults) ? core::OrderType::Market : core::OrderType::Limit;
        ticket.time_in_force = core::order_defaults_tif(defaults);
        show_ticket_duration(ticket, app);
        set_quantity_text(ticket, core::format_decimal_trimmed(core::order_defaults_quantity(defaults)), app);
        ticket.follow_live_price = defaults.follow_live_price;
        // Runs after the order type and follow_live_price are set, so that the price is worked out
        // under the new defaults.
        reprice_from_quote(ticket, cx);
        ticket.last_result.reset();
    }
    cx.notify();
}

// Clears what belongs to the last target and its exits. The stage, symbol, legs, side, order type
// and last result stay for the caller to set. abandoned_exits stays too, so the user still hears
// what became of old exits after starting a new order.
void reset_ticket_flow(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    ticket.pending_request_id.reset();
    ticket.target = target::New {};
    // Ends the wait on the ticket's side only: cancels already sent are not called back, and the
    // timer finds nothing to end.
    ticket.exit_replacement.reset();
    ticket.pending_exit_plan.reset();
    ticket.review_submission.reset();
    ticket.replacing_exits = false;
    ticket.notice.reset();
    ticket.exit_time_in_force = core::TimeInForce::Gtc;
    // Also sets the order class back to Single, and moves the focus to the ticket if it was in a
    // child's field.
    clear_linked_children(ticket, window, cx);
    // Nothing of the last order's exits carries into the next one: a protect switches its own on.
    for (auto* exit : { &ticket.take_profit_input, &ticket.stop_loss_input }) {
        exit->mode = ExitMode::Percent;
        exit->enabled = false;
        set_field_text(exit->input, "", cx.app());
    }
}

// Goes further than reset_ticket_flow and empties the order itself, then puts the saved defaults
// back for type, duration and live price.
void clear_ticket_order(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    auto& app = cx.app();
    auto const defaults = ticket_order_defaults(ticket.prefs);
    reset_ticket_flow(ticket, window, cx);
    ticket.stage = stage::Form {};
    ticket.symbol.clear();
    ticket.legs.clear();
    ticket.side = core::OrderSide::Buy;
    ticket.order_class = core::LinkKind::Single;
    ticket.order_type = core::order_defaults_is_market(defaults) ? core::OrderType::Market : core::OrderType::Limit;
    ticket.time_in_force = core::order_defaults_tif(defaults);
    ticket.follow_live_price = defaults.follow_live_price;
    ticket.price_fraction = 0;
    ticket.show_field_errors = false;
    ticket.last_result.reset();
    show_ticket_duration(ticket, app);
    // Quantity and price are emptied and not filled from the defaults; the quantity's placeholder
    // shows again.
    set_quantity_text(ticket, "", app);
    set_price_text(ticket, "", app);
    // Comes last because it must see the ticket without its symbol and legs.
    sync_ticket_subscriptions(ticket, app);
}

// Acts only in a stage that can be edited, so a target that vanishes during a send is left until
// the ticket can be edited again. It has no window and so can't call reset_ticket_flow; symbol,
// legs, quantity and children stay as they are.
void reset_ticket_if_target_gone(OrderTicket& ticket, gui::Context<OrderTicket>& cx)
{
    if (!stage_is_editable(ticket.stage) || is_new_target(ticket.target))
        return;
    // The text names the position or order in the target, so it is made before the target is
    // cleared.
    auto text = target_gone_text(ticket, cx.app());
    if (!text)
        return;
    ticket.target = target::New {};
    ticket.stage = stage::Form {};
    ticket.pending_request_id.reset();
    ticket.exit_replacement.reset();
    ticket.pending_exit_plan.reset();
    ticket.review_submission.reset();
    ticket.replacing_exits = false;
    ticket.show_field_errors = false;
    // The exits are only switched off here; their text and mode stay, unlike in reset_ticket_flow.
    ticket.take_profit_input.enabled = false;
    ticket.stop_loss_input.enabled = false;
    ticket.last_result.reset();
    ticket.notice = std::move(*text);
    sync_ticket_subscriptions(ticket, cx.app());
}

// Fields are made for one window, so a move reads their texts, makes new fields, writes the texts
// back and renews the handlers. The order counts: reading after the replacement would find empty
// fields, and handlers made before it would hang on the old ones.
void rebind_ticket_to_window(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    // The request is dropped even when the ticket is already in this window, so that it isn't
    // acted on again.
    ticket.rebind_window.reset();
    if (window.id() == ticket.window_handle)
        return;
    auto& app = cx.app();
    auto const& select = ticket.duration_select.read(app);
    // A copy of the label, because the select it comes from is replaced below. The selected index
    // is checked against the list first, and with nothing selected the new select starts empty as
    // well.
    std::optional<std::string> label;
    if (select.selected && *select.selected < select.items.size())
        label = select.items[*select.selected];
    auto const quantity = field_text(ticket.quantity_input, app);
    auto const price = field_text(ticket.price_input, app);
    auto const take_profit = field_text(ticket.take_profit_input.input, app);
    auto const stop_loss = field_text(ticket.stop_loss_input.input, app);

    ticket.duration_select
        = new_duration_select(label ? std::optional<std::string_view>(*label) : std::nullopt, window, app);
    ticket.quantity_input = new_quantity_input(ticket.quantity_placeholder, window, app);
    ticket.price_input = new_price_input(window, app);
    ticket.take_profit_input.input = new_exit_input(window, app);
    ticket.stop_loss_input.input = new_exit_input(window, app);
    set_field_text(ticket.quantity_input, quantity, app);
    set_field_text(ticket.price_input, price, app);
    set_field_text(ticket.take_profit_input.input, take_profit, app);
    set_field_text(ticket.stop_loss_input.input, stop_loss, app);
    // The same tidying as when a field loses its focus, so text that was being typed at the move
    // ends up in its normal form.
    normalize_price_text(ticket, cx);
    normalize_quantity_text(ticket, cx);

    for (auto& child : ticket.linked_children) {
        auto const child_quantity = field_text(child.quantity_input, app);
        auto const child_price = field_text(child.price_input, app);
        child.quantity_input = new_quantity_input("0", window, app);
        child.price_input = new_exit_input(window, app);
        set_field_text(child.quantity_input, child_quantity, app);
        set_field_text(child.price_input, child_price, app);
        // Only a search that is open has an input to remake; it must be rebuilt before the
        // handlers are renewed below.
        if (child.leg_search)
            child.leg_search->rebuild_input(window, app);
    }
    for (auto const& child : ticket.linked_children) {
        normalize_child_quantity_text(ticket, child.id, app);
        normalize_child_price_text(ticket, child.id, app);
    }
    resubscribe_ticket_inputs(ticket, window, cx);
    // Set only after the fields and handlers belong to the new window, since clear_linked_children
    // takes a match as leave to renew the handlers there.
    ticket.window_handle = window.id();
    cx.notify();
}

// Copies the order as plain values and texts, with no fields or entities in it, so the snapshot
// doesn't change when the ticket is edited later. Texts are taken as typed, also ones that don't
// pass the checks.
TicketSnapshot snapshot_ticket(OrderTicket const& ticket, gui::App& app)
{
    TicketSnapshot snapshot {
        .update = std::nullopt,
        .symbol = ticket.symbol,
        .legs = ticket.legs,
        .side = ticket.side,
        .follow_live_price = ticket.follow_live_price,
        .order_type = ticket.order_type,
        .time_in_force = ticket.time_in_force,
        .exit_time_in_force = ticket.exit_time_in_force,
        .order_class = ticket.order_class,
        .quantity_text = field_text(ticket.quantity_input, app),
        .price_text = field_text(ticket.price_input, app),
        .take_profit = exit_snapshot(ticket.take_profit_input, app),
        .stop_loss = exit_snapshot(ticket.stop_loss_input, app),
        .children = {},
    };
    // Only an update target is recorded; for a new order or a protect this stays empty.
    if (auto const* update = update_target(ticket.target))
        snapshot.update = update->order;
    for (auto const& child : ticket.linked_children)
        snapshot.children.push_back({ child.instrument.symbol, field_text(child.quantity_input, app),
            field_text(child.price_input, app), child.id, child.side, child.order_type });
    return snapshot;
}

// Keeps the ticket's own flag and the application-wide one in step, then publishes the draft
// lines, so it should be used in place of setting ticket_shown directly.
void set_ticket_shown(OrderTicket& ticket, bool shown, gui::Context<OrderTicket>& cx)
{
    if (shown) {
        // Tested before the flag is set: only a ticket that was hidden loses its last result, and
        // showing one already on screen keeps it.
        if (!ticket.ticket_shown)
            ticket.last_result.reset();
        ticket.ticket_shown = true;
    } else {
        ticket.ticket_shown = false;
        // A hidden ticket keeps its children but closes their contract searches.
        for (auto& child : ticket.linked_children)
            child.leg_search.reset();
    }
    set_ticket_shown_flag(ticket.ticket_shown, cx.app());
    publish_draft_lines(ticket, cx.app());
    cx.notify();
}

std::string_view default_reject_reason()
{
    return "rejected";
}

// Has three outcomes: nothing when Enter must not submit, true to send at once, false to go
// through the review. enter_guard blocks Enter in each stage.
std::optional<bool> enter_submit_skip_review(OrderTicket const& ticket, gui::App& app)
{
    if (ticket.enter_guard || !stage_is_editable(ticket.stage))
        return std::nullopt;
    return submit_skips_review(ticket, app);
}

// Before a flag is first set there is no global to read, and that counts as hidden.
bool ticket_shown_global(gui::App& app)
{
    return app.has_global<TicketVisibility>() && app.global<TicketVisibility>().shown;
}

// The counterpart of set_ticket_shown_flag, which likewise keeps the other flag. Called first with
// true it stores a ticket that floats but isn't shown, so ticket_shown_global still answers false.
void set_ticket_floating_flag(bool floating, gui::App& app)
{
    if (!app.has_global<TicketVisibility>()) {
        if (floating)
            app.set_global(TicketVisibility { false, true });
        return;
    }
    auto const current = app.global<TicketVisibility>();
    if (current.floating != floating)
        app.set_global(TicketVisibility { current.shown, floating });
}

// True only for shown without floating. A ticket shown in its own window gives false here but true
// in ticket_shown_global.
bool ticket_docked_and_shown(gui::App& app)
{
    return app.has_global<TicketVisibility>() && app.global<TicketVisibility>().shown
        && !app.global<TicketVisibility>().floating;
}

// Reports a change of either flag without saying which, so the callback has to ask the functions
// above. Both setters skip equal values, so setting the same state again doesn't call it.
gui::Subscription observe_ticket_visibility(gui::App& app, std::function<void(gui::App&)> changed)
{
    return app.observe_global<TicketVisibility>(std::move(changed));
}

} // namespace kovex::features::order_ticket
