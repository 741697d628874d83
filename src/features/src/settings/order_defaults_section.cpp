// The Order Defaults section: the ticket's type, duration and quantity, and the behaviour
// switches (skip the preview, the review amount, follow the live price, the floating ticket).
#include <kovex/features/settings/settings_blocks.h>
#include <kovex/features/settings/settings_view.h>

#include <kovex/app/actions/app_actions.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/select/select_dropdown.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/switch.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

namespace kovex::features::settings {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Builds the order defaults form from two sources: the stored preferences, which set the switches
// and the stepper's limits, and the select and input states held by the view, which are only drawn
// here. Writes take separate paths. A defaults switch loads the stored defaults, changes one
// field, stores the whole struct and emits OrderDefaultsChanged. The stepper buttons hand over to
// step_default_quantity, and the floating ticket switch stores nothing itself but dispatches a
// toggle action.
gui::AnyElement sized_box(float width, gui::AnyElement child)
{
    return gui::div().w(design_px(width)).child(std::move(child));
}

// The state entity belongs to the view, so rebuilding this element on each render doesn't lose the
// choice. The fixed width keeps the dropdowns aligned with each other.
gui::AnyElement select_control(gui::Entity<kit::SelectState> const& state, gui::Window& window, gui::App& app)
{
    return sized_box(160, kit::select_size(kit::new_select(state), kit::ControlSize::Md).into_element(window, app));
}

// The caller decides both the limit (disabled) and the direction (up). The icon is a separate
// argument and isn't checked against up, so a call has to pass a matching pair.
gui::AnyElement stepper_button(char const* id, kit::IconName icon, bool disabled, bool up,
    gui::WeakEntity<SettingsView> weak, gui::Window& window, gui::App& app)
{
    auto button = kit::new_button(id)
                      .with_icon(kit::new_button_icon(icon))
                      .with_disabled(disabled)
                      .with_on_click([weak, up](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                          weak.update(a, [&](SettingsView& v, gui::Context<SettingsView>& cx) {
                              step_default_quantity(v, up, cx);
                          });
                      });
    button.style().width = design_px(36);
    button.style().height = design_px(36);
    button.base.cursor(gui::CursorStyle::PointingHand);
    return std::move(button).into_element(window, app);
}

// A switch whose change stores one order default.
template<typename Change>
gui::AnyElement defaults_switch(char const* id, bool checked, bool reapply, Change change,
    gui::WeakEntity<SettingsView> weak, gui::Window& window, gui::App& app)
{
    // checked only sets the position drawn. On a click, change receives the new position and
    // writes it to the one field this switch stands for.
    return kit::new_switch(gui::ElementId(id))
        .with_checked(checked)
        .with_on_click([weak, reapply, change](bool on, gui::Window&, gui::App& a) {
            weak.update(a, [&](SettingsView& v, gui::Context<SettingsView>& cx) {
                // Runs before the defaults are read, so that anything it stores is part of the
                // copy changed below. In the other order, writing the whole struct back would
                // restore the older values.
                save_typed_value(v);
                // Read again on the click rather than captured at render, so the other fields keep
                // whatever was stored in between.
                auto defaults = storage::prefs_order_defaults(*v.services.prefs);
                change(defaults, on);
                storage::set_order_defaults(std::move(defaults), *v.services.prefs);
                // Emitted after the store, so a subscriber that reads the preferences finds the
                // new value. The payload is reapply as 1 or 0: following the live price sends 1,
                // skipping the preview sends 0.
                cx.emit(
                    app::SettingsEvent { app::settings_event::OrderDefaultsChanged { std::uint8_t(reapply ? 1 : 0) } });
                cx.notify();
            });
        })
        .into_element(window, app);
}

} // namespace

// The defaults read here only decide what is drawn. The switches go back to the preferences when
// clicked, so an old snapshot is never written back by them.
gui::AnyElement render_order_defaults_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    auto const defaults = storage::prefs_order_defaults(*view.services.prefs);
    // Used just for the stepper's limits. The field between the buttons shows quantity_input,
    // which has its own text.
    auto const quantity = core::order_defaults_quantity(defaults);
    auto const weak = cx.weak_entity();

    auto stepper = kit::row_box();
    stepper.gap(design_px(6));
    // The buttons hold the range 1 to 999999 at its ends. At 1 the test 1 <= 1 disables minus and
    // leaves plus enabled; at 999999 it is the other way round.
    stepper.child(stepper_button("settings-qty-down", kit::IconName::Minus, quantity <= 1, false, weak, window, app));
    stepper.child(sized_box(
        88, kit::input_size(kit::new_input(view.quantity_input), kit::ControlSize::Md).into_element(window, app)));
    stepper.child(stepper_button("settings-qty-up", kit::IconName::Plus, quantity >= 999999, true, weak, window, app));

    std::vector<gui::AnyElement> ticket;
    ticket.push_back(
        settings_row("Order type", "The type a ticket opens on, unless the trigger asked for a priced order.",
            select_control(view.order_type_select, window, app), app));
    ticket.push_back(settings_row("Time in force", "How long a new order stays working.",
        select_control(view.time_in_force_select, window, app), app));
    ticket.push_back(
        settings_row("Default quantity", "Shares or contracts a ticket opens with.", std::move(stepper), app));

    // The dollar sign is an element drawn in front of the input, not part of the text typed into
    // it.
    auto review_field
        = kit::input_size(kit::new_input(view.review_above_input), kit::ControlSize::Md)
              .with_prefix(gui::div().text_color(theme_color(&ThemePalette::text_muted, app)).child(std::string("$")));
    bool const floating = storage::prefs_ticket_floating(*view.services.prefs);
    auto floating_switch = kit::new_switch(gui::ElementId("settings-ticket-floating"))
                               .with_checked(floating)
                               .with_on_click([weak](bool on, gui::Window& w, gui::App& a) {
                                   bool stored = true;
                                   // Asks for the preference as it is at the click, since the
                                   // keyboard shortcut may have switched it after this section was
                                   // drawn.
                                   weak.update(a, [&](SettingsView& v, gui::Context<SettingsView>&) {
                                       stored = storage::prefs_ticket_floating(*v.services.prefs);
                                   });
                                   // The action toggles and can't set a given value, so it goes
                                   // out only when the switch and the preference differ. With
                                   // false stored and the switch turned on, it is dispatched; with
                                   // true already stored, dispatching would turn the floating
                                   // ticket off again.
                                   if (on != stored)
                                       w.dispatch_action(gui::AnyAction(app::actions::ToggleTicketFloating {}));
                               })
                               .into_element(window, app);

    std::vector<gui::AnyElement> behaviour;
    behaviour.push_back(
        settings_row("Skip the preview step", "Place directly instead of reviewing the broker's cost breakdown first.",
            defaults_switch(
                "settings-skip-preview", defaults.skip_preview, false,
                [](core::OrderDefaults& d, bool on) { d.skip_preview = on; }, weak, window, app),
            app));
    // The amount matters only while the preview is skipped, but the row stays visible and editable
    // either way.
    behaviour.push_back(settings_row("Always review orders over",
        "With the preview skipped, an order costing this much or more still stops at the review.",
        sized_box(120, std::move(review_field).into_element(window, app)), app));
    behaviour.push_back(settings_row("Follow the live price",
        "Start the limit price tracking the market (LIVE) rather than held at the seeded price.",
        defaults_switch(
            "settings-follow-live", defaults.follow_live_price, true,
            [](core::OrderDefaults& d, bool on) { d.follow_live_price = on; }, weak, window, app),
        app));
    behaviour.push_back(settings_row("Floating order ticket",
        std::string("Open the order ticket in its own window that stays above the chart (") + "Ctrl+Shift+F"
            + " switches). Off: it opens in the sidebar.",
        std::move(floating_switch), app));

    auto section = kit::column_box();
    section.w_full().gap(design_px(24));
    section.child(settings_list_card("Ticket", std::move(ticket), app));
    section.child(settings_list_card("Behaviour", std::move(behaviour), app));
    // This text tells the user which settings reach an open ticket. If a row's reapply flag or
    // effect changes, the wording has to change with it.
    section.child(settings_note(
        "Order type, duration, quantity and Follow live price set how the next ticket opens; an order you're "
        "part-way through composing keeps its own. Skip preview, the review amount and the floating ticket apply "
        "to the open ticket at once.",
        app));
    return section;
}

} // namespace kovex::features::settings
