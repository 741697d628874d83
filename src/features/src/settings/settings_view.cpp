// The settings view: construction with its order-default controls, the sections' navigation,
// the account and user updates, and the order defaults' stores and re-syncs.
#include <kovex/features/settings/settings_view.h>

#include <kovex/core/text.h>
#include <kovex/features/settings/settings_texts.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kovex::features::settings {

namespace {

// Builds the settings view and keeps the stored order defaults, the controls that show them and
// the view's listeners in step. A control's event becomes a change to a copy of the stored
// defaults, which goes back into the prefs and is announced as a settings event; the sync
// functions run the other way, from prefs to controls. Typed values are first stored unsaved, then
// written after a pause or as soon as the edit ends. Section, account and profile changes come in
// through free functions that take the view and its context. Recording a shortcut is also ended
// from here, when the section changes or the window loses activation.
constexpr std::array<std::string_view, 2> order_type_items { "Limit", "Market" };
// The order matters: time_in_force_label uses the number behind order_defaults_tif as an index
// into this list, so moving an item would show the wrong label for a stored value.
constexpr std::array<std::string_view, 4> time_in_force_items { "DAY", "GTC", "IOC", "FOK" };

std::string_view order_type_label(core::OrderDefaults const& defaults)
{
    return core::order_defaults_is_market(defaults) ? "Market" : "Limit";
}

std::string_view time_in_force_label(core::OrderDefaults const& defaults)
{
    // at() throws on an index past the list instead of reading beyond it.
    return time_in_force_items.at(static_cast<std::size_t>(core::order_defaults_tif(defaults)));
}

template<std::size_t N>
gui::Entity<kit::SelectState> new_choice_select(
    std::array<std::string_view, N> const& items, std::string_view chosen, gui::Window& window, gui::App& app)
{
    return app.new_entity<kit::SelectState>([&](gui::Context<kit::SelectState>& cx) {
        std::vector<std::string> labels(items.begin(), items.end());
        auto state = kit::new_select_state(std::move(labels), std::nullopt, window, cx);
        kit::select_choose_value(state, chosen, cx);
        return state;
    });
}

gui::Entity<kit::InputState> new_field(
    std::string placeholder, kit::InputValidator validator, std::string text, gui::Window& window, gui::App& app)
{
    return app.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& cx) {
        auto state = kit::with_input_placeholder(kit::new_input_state(window, cx), std::move(placeholder));
        state.validator = std::move(validator);
        kit::set_input_text(state, text);
        return state;
    });
}

std::string field_text(gui::Entity<kit::InputState> const& field, gui::App& app)
{
    // Trimming makes a field that holds only spaces count as empty for the handlers below.
    return std::string(core::trim(*kit::input_text(field.read(app))));
}

// Gives a value only if the entire text is one finite number. "25" gives 25; for "12x" stod stops
// after two of three characters, so the result is empty. A lone ".", which the review-above field
// accepts, makes stod throw and also ends up empty, as does a number too large for a double.
std::optional<double> parsed_number(std::string const& text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (...) {
        return std::nullopt;
    }
    if (used != text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A fresh copy with one field changed, stored, and announced with the reapply flag.
template<typename Change>
void store_order_default(SettingsView& view, Change change, bool reapply, bool typed, gui::Context<SettingsView>& cx)
{
    // The defaults are read again for each change, so the other fields keep their latest stored
    // values instead of those from when the view was built.
    auto defaults = storage::prefs_order_defaults(*view.services.prefs);
    change(defaults);
    // Typed changes stay pending in the prefs until save_pending runs, which spares a write for
    // each keystroke. Changes from a select or a step skip that wait.
    if (typed)
        storage::set_order_defaults_unsaved(std::move(defaults), *view.services.prefs);
    else
        storage::set_order_defaults(std::move(defaults), *view.services.prefs);
    cx.emit(app::SettingsEvent { app::settings_event::OrderDefaultsChanged { std::uint8_t(reapply ? 1 : 0) } });
    cx.notify();
}

// The write of a typed value once the typing has paused; a newer keystroke drops this task.
gui::Task<> save_after_pause(gui::WeakEntity<SettingsView> view, gui::App& app)
{
    co_await gui::timer(typing_save_delay);
    // The view is held weakly, so a waiting save does not keep it alive.
    view.update(app, [](SettingsView& v, gui::Context<SettingsView>&) { v.services.prefs->save_pending(); });
}

void schedule_typed_save(SettingsView& view, gui::Context<SettingsView>& cx)
{
    // Assigning the new task drops the one still waiting, so the pause starts again. Several
    // keystrokes closer together than typing_save_delay lead to one delayed save, after the last
    // of them.
    view.typing_save = cx.spawn(
        [](gui::WeakEntity<SettingsView> weak, gui::App& app) { return save_after_pause(std::move(weak), app); });
}

// Stores a positive quantity on each change, so a new ticket can follow while the user types.
// Events other than Change and Focus are taken as the end of the edit.
void quantity_input_event(SettingsView& view, kit::InputEvent const& event, gui::Context<SettingsView>& cx)
{
    if (std::holds_alternative<kit::input_event::Change>(event)) {
        auto const number = parsed_number(field_text(view.quantity_input, cx.app()));
        // Blank text or "0" is a normal step on the way to another number, so the last stored
        // quantity stays in force. A save already waiting for that quantity is left to run.
        if (!number || *number <= 0)
            return;
        store_order_default(
            view, [&](core::OrderDefaults& d) { d.quantity = *number; }, true, true, cx);
        schedule_typed_save(view, cx);
        return;
    }
    if (std::holds_alternative<kit::input_event::Focus>(event))
        return;
    // The pending value is written first, then the field is refilled from the prefs. Typing 5,
    // clearing the field and leaving it therefore brings the stored quantity back.
    save_typed_value(view);
    sync_quantity_input(view, cx);
}

// Works like the quantity handler, with two differences: the change is announced without the
// reapply flag, and empty text has a meaning of its own.
void review_above_input_event(SettingsView& view, kit::InputEvent const& event, gui::Context<SettingsView>& cx)
{
    if (std::holds_alternative<kit::input_event::Change>(event)) {
        auto const text = field_text(view.review_above_input, cx.app());
        if (text.empty()) {
            // Clearing the field unsets the amount, which is not the same as storing 0. When the
            // edit ends, the field shows whatever order_defaults_review_above gives for an unset
            // amount.
            store_order_default(
                view, [](core::OrderDefaults& d) { d.review_above.reset(); }, false, true, cx);
        } else {
            auto const number = parsed_number(text);
            // A lone "." lands here and leaves the stored amount as it was.
            if (!number)
                return;
            store_order_default(
                view, [&](core::OrderDefaults& d) { d.review_above = *number; }, false, true, cx);
        }
        schedule_typed_save(view, cx);
        return;
    }
    if (std::holds_alternative<kit::input_event::Focus>(event))
        return;
    save_typed_value(view);
    sync_review_above_input(view, cx);
}

} // namespace

SectionTexts section_texts(SettingsSection section)
{
    switch (section) {
    case SettingsSection::OrderDefaults: return { "orders", "Order Defaults", "What a fresh order ticket opens as." };
    case SettingsSection::Appearance:
        return { "appearance", "Appearance", "Theme, type scale and number font for the whole terminal." };
    case SettingsSection::KeyboardShortcuts:
        return { "shortcuts", "Keyboard Shortcuts",
            "Move between widgets with the keyboard, and set each widget's own keys." };
    case SettingsSection::Account:
        return { "account", "Account", "Your session, the active trading account, and its balances." };
    case SettingsSection::General: return { "general", "General", "What happens when you close the window." };
    case SettingsSection::SoftwareUpdate:
        return { "updates", "Software Update", "The installed version and automatic updates." };
    }
    // Each case above returns, so this serves a section value without a case of its own.
    return { "orders", "Order Defaults", "What a fresh order ticket opens as." };
}

gui::Entity<SettingsView> new_settings_view(SettingsServices services, gui::Window& window, gui::App& app)
{
    // Must be read before services is moved into the view below. The four controls all start from
    // this one snapshot.
    auto const defaults = storage::prefs_order_defaults(*services.prefs);
    auto order_type = new_choice_select(order_type_items, order_type_label(defaults), window, app);
    auto time_in_force = new_choice_select(time_in_force_items, time_in_force_label(defaults), window, app);
    auto quantity = new_field(
        "1", [](std::string_view text, gui::App&) { return accept_quantity_text(text); }, quantity_field_text(defaults),
        window, app);
    auto review_above = new_field(
        "25000", [](std::string_view text, gui::App&) { return accept_review_above_text(text); },
        review_above_field_text(defaults), window, app);
    return app.new_entity<SettingsView>([&](gui::Context<SettingsView>& cx) {
        SettingsView view {
            .services = std::move(services),
            .order_type_select = std::move(order_type),
            .time_in_force_select = std::move(time_in_force),
            .quantity_input = std::move(quantity),
            .review_above_input = std::move(review_above),
        };
        // The subscriptions are kept in the view, so they last as long as it does. This one copies
        // nothing from the balance store; it only asks for a redraw.
        view.subscriptions.push_back(cx.observe(view.services.balance_store,
            [](SettingsView&, gui::Entity<app::AccountBalanceStore>, gui::Context<SettingsView>& vcx) {
                vcx.notify();
            }));
        // One handler serves both selects, and the flag picks the field: false writes order_type,
        // true writes time_in_force. A choice is complete at once, so it is stored without the
        // typing pause and with the reapply flag set.
        auto const select_handler = [](bool time_in_force_field) {
            return [time_in_force_field](SettingsView& v, gui::Entity<kit::SelectState>,
                       kit::SelectChanged const& changed, gui::Context<SettingsView>& vcx) {
                store_order_default(
                    v,
                    [&](core::OrderDefaults& d) {
                        (time_in_force_field ? d.time_in_force : d.order_type) = changed.value;
                    },
                    true, false, vcx);
            };
        };
        view.subscriptions.push_back(cx.subscribe(view.order_type_select, select_handler(false)));
        view.subscriptions.push_back(cx.subscribe(view.time_in_force_select, select_handler(true)));
        view.subscriptions.push_back(cx.subscribe(view.quantity_input,
            [](SettingsView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event,
                gui::Context<SettingsView>& vcx) { quantity_input_event(v, event, vcx); }));
        view.subscriptions.push_back(cx.subscribe(view.review_above_input,
            [](SettingsView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event,
                gui::Context<SettingsView>& vcx) { review_above_input_event(v, event, vcx); }));
        // Without an updater global the view's updater stays unset and nothing is observed.
        if (auto const* global = app.try_global<app::UpdaterGlobal>()) {
            view.updater = global->updater;
            view.subscriptions.push_back(cx.observe(global->updater,
                [](SettingsView&, gui::Entity<app::Updater>, gui::Context<SettingsView>& vcx) { vcx.notify(); }));
        }
        // Leaving the window while a key is recorded ends the recording.
        view.subscriptions.push_back(
            window.observe_window_activation([weak = cx.weak_entity()](gui::Window& w, gui::App& a) {
                // The callback also runs when the window becomes active, which must not end a
                // recording.
                if (w.is_window_active())
                    return;
                // The view owns this subscription, so a strong handle inside its callback would
                // form a cycle and keep the view alive.
                weak.update(a, [](SettingsView& v, gui::Context<SettingsView>& vcx) {
                    if (!v.recording)
                        return;
                    end_shortcut_recording(v);
                    vcx.notify();
                });
            }));
        return view;
    });
}

// Drops the recording and its key interceptor together, so no interceptor is left listening
// without a row to record for. It does nothing when no recording runs. Focus and redrawing are
// left to the callers.
void end_shortcut_recording(SettingsView& view)
{
    view.recording.reset();
    view.key_interceptor.reset();
}

void select_settings_section(SettingsView& view, SettingsSection section, gui::Context<SettingsView>& cx)
{
    // Choosing the section already shown keeps its scroll position and a running recording. A
    // different one starts at the top, and the recording is not carried over.
    if (section != view.section) {
        end_shortcut_recording(view);
        view.section = section;
        view.content_scroll.set_offset({});
    }
    cx.notify();
}

void settings_set_accounts(SettingsView& view, std::vector<core::AccountListEntry> accounts,
    std::optional<std::string> selected, gui::Context<SettingsView>& cx)
{
    // An update that repeats the current values causes no redraw. The comparison has to come
    // before the moves below.
    if (accounts == view.accounts && selected == view.selected_account_id)
        return;
    view.accounts = std::move(accounts);
    view.selected_account_id = std::move(selected);
    cx.notify();
}

void settings_set_profile_texts(SettingsView& view, std::optional<std::string> email, std::optional<std::string> role,
    gui::Context<SettingsView>& cx)
{
    if (email == view.email && role == view.role)
        return;
    view.email = std::move(email);
    view.role = std::move(role);
    cx.notify();
}

// Brings the four controls to the stored values after the prefs have changed by another route. The
// two input functions read the prefs again for themselves.
void sync_order_default_controls(SettingsView& view, gui::Context<SettingsView>& cx)
{
    auto const defaults = storage::prefs_order_defaults(*view.services.prefs);
    view.order_type_select.update(cx.app(), [&](kit::SelectState& s, gui::Context<kit::SelectState>& scx) {
        kit::select_choose_value(s, order_type_label(defaults), scx);
    });
    view.time_in_force_select.update(cx.app(), [&](kit::SelectState& s, gui::Context<kit::SelectState>& scx) {
        kit::select_choose_value(s, time_in_force_label(defaults), scx);
    });
    sync_quantity_input(view, cx);
    sync_review_above_input(view, cx);
    cx.notify();
}

void sync_quantity_input(SettingsView& view, gui::Context<SettingsView>& cx)
{
    // Uses the same formatter that filled the field at construction, so a stored value reads the
    // same after a sync.
    auto const text = quantity_field_text(storage::prefs_order_defaults(*view.services.prefs));
    view.quantity_input.update(cx.app(),
        [&](kit::InputState& s, gui::Context<kit::InputState>& icx) { kit::set_input_text_if_changed(s, text, icx); });
    cx.notify();
}

void sync_review_above_input(SettingsView& view, gui::Context<SettingsView>& cx)
{
    auto const text = review_above_field_text(storage::prefs_order_defaults(*view.services.prefs));
    view.review_above_input.update(cx.app(),
        [&](kit::InputState& s, gui::Context<kit::InputState>& icx) { kit::set_input_text_if_changed(s, text, icx); });
    cx.notify();
}

// Moves the quantity by one within 1 to 999999. At 1 a step down computes 0, is clamped back to 1
// and equals the current value, so nothing is stored or announced.
void step_default_quantity(SettingsView& view, bool up, gui::Context<SettingsView>& cx)
{
    // Ends a waiting typed save first, so the step starts from a settled value and no delayed
    // write follows it.
    save_typed_value(view);
    auto const current = core::order_defaults_quantity(storage::prefs_order_defaults(*view.services.prefs));
    auto const next = std::clamp(current + (up ? 1.0 : -1.0), 1.0, 999999.0);
    if (next != current)
        store_order_default(
            view, [&](core::OrderDefaults& d) { d.quantity = next; }, true, false, cx);
    // Runs even if the quantity did not change, so leftover text such as an empty field is
    // replaced by the stored number.
    sync_quantity_input(view, cx);
}

void save_typed_value(SettingsView& view)
{
    // The waiting task is dropped before the write, or it would ask for a second save once its
    // pause ran out.
    view.typing_save.reset();
    view.services.prefs->save_pending();
}

} // namespace kovex::features::settings
