// The date picker: its state's opening, closing and commits with the calendar's picks, the
// "PrimDatePicker" keys, and the element tree of the trigger and the popover, which a press
// outside closes without the trigger's click reopening it.
#include <kovex/kit/prim/calendar/date_picker.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/anchored.h>
#include <gui/elements/deferred.h>
#include <gui/keymap.h>

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

namespace kovex::kit {

namespace pd = prim_date_picker;

namespace {

// Names the record that an outside press writes and that the next click on the trigger or the
// clear icon uses up. All of them must use the same name, or a click would miss the record.
constexpr std::string_view dismissal_id = "date-picker";

// The popover stays this far inside the window.
constexpr gui::Pixels window_margin = 8;

// Its presence says the "PrimDatePicker" bindings are registered.
struct DatePickerKeysBound { };

// The trigger's height and paddings and the text size of the whole picker.
struct TriggerMetrics {
    float height_rems;
    float padding_y_px;
    float padding_x_px;
    float font_rems;
};

// The rows follow the order of the control sizes; the lookup below does not check the range.
constexpr std::array<TriggerMetrics, 4> trigger_metrics { {
    { 1.25f, 0, 4, 0.75f },
    { 1.5f, 2, 8, 0.875f },
    { 2.0f, 8, 12, 0.875f },
    { 2.75f, 10, 16, 1.0f },
} };

TriggerMetrics const& metrics_of(ControlSize size)
{
    return trigger_metrics[static_cast<std::size_t>(size)];
}

// The low 29 bits of the id's lower half above its upper half, two bits left for the kind of
// menu (0 here), so that the key never has the top bit of `next_registry_key`'s.
// Whether it was open.
bool close_popover(DatePickerState& state)
{
    // A second close does nothing and says so, which lets callers notify only on a real change.
    // This function itself does not notify.
    if (!state.open)
        return false;
    state.open = false;
    // The recorded bounds belong to the open popover; left behind, they would go on standing for a
    // box no longer drawn.
    remove_bounds(state.menu_key);
    return true;
}

void show_in_calendar(DatePickerState const& state, DateSelection selection, gui::App& app)
{
    // Ends in `set_picker_date`, which emits nothing, so bringing the calendar in line does not
    // come back through the picker's subscription as a pick.
    state.calendar.update(app, [&](CalendarState& calendar, gui::Context<CalendarState>& cx) {
        set_picker_date(calendar, std::move(selection), cx);
    });
}

template<typename Body>
auto in_update(gui::WeakEntity<DatePickerState> const& handle, Body body)
{
    // The first parameter is generic, so one wrapper serves clicks, presses and key actions alike.
    // The weak handle is copied into the listener and does not keep the picker's state alive.
    return [handle, body](auto const&, gui::Window& window, gui::App& app) {
        handle.update(app, [&](DatePickerState& state, gui::Context<DatePickerState>& cx) { body(state, window, cx); });
    };
}

void register_date_picker_handlers(gui::Div& root, gui::WeakEntity<DatePickerState> const& handle)
{
    // Opening a picker that is already open changes nothing, so a repeated key does no harm.
    root.on_action<pd::OpenDatePicker>(
        in_update(handle, [](DatePickerState& state, gui::Window&, auto& cx) { open_date_picker(state, cx); }));
    root.on_action<pd::CloseDatePicker>(in_update(handle, [](DatePickerState& state, gui::Window& window, auto& cx) {
        // Escape on a closed picker belongs to the enclosing view.
        if (!state.open) {
            window.propagate();
            return;
        }
        close_date_picker(state, window, cx);
    }));
}

gui::AnyElement muted_icon(IconName name, gui::App& app)
{
    return new_icon(name)
        .with_color(theme_color(&ThemePalette::text_muted, app))
        .size(gui::rems(0.75f))
        .flex_grow(0)
        .flex_shrink(0)
        .flex_basis(gui::auto_length())
        .into_element();
}

gui::Div trigger_of(DatePicker const& picker, DatePickerState const& shown, gui::Window& window,
    gui::WeakEntity<DatePickerState> const& handle, gui::App& app)
{
    auto const& metrics = metrics_of(picker.size);
    // Counts focus on the picker itself and on anything within it, so the border stays lit while
    // focus is inside the popover.
    bool const focused = shown.focus_handle.contains_focused(window);
    auto trigger = gui::div();
    trigger.id("date-picker-input")
        .relative()
        .flex()
        .items_center()
        .justify_between()
        .overflow_hidden()
        .p_y(gui::px(metrics.padding_y_px))
        .p_x(gui::px(metrics.padding_x_px))
        .h(gui::rems(metrics.height_rems))
        .bg(theme_color(&ThemePalette::elevated, app))
        .text_color(theme_color(&ThemePalette::text, app))
        .border(gui::px(1))
        .border_color(theme_color(focused ? &ThemePalette::focus_ring : &ThemePalette::input_border, app))
        .rounded(gui::px(6))
        .shadow(shadow_card(app));
    if (picker.disabled) {
        trigger.opacity(0.5f);
    } else {
        // Also while open: a press on the trigger closes the popover from outside, and the click
        // it completes must reach the handler to use up the dismissal record rather than leave it
        // to swallow the next click.
        trigger.on_click(in_update(
            handle, [](DatePickerState& state, gui::Window&, auto& cx) { date_picker_trigger_click(state, cx); }));
    }

    auto text = gui::div();
    text.w_full().overflow_hidden().whitespace_nowrap();
    // There is no label until the selection is complete, so a range with its start alone still
    // shows the placeholder.
    if (auto label = date_selection_label(shown.date, shown.date_format))
        text.child(std::move(*label));
    else
        text.child(picker.placeholder.value_or("Select date"));
    // The same condition as for the placeholder, so the placeholder is muted and a date is not.
    if (!is_complete(shown.date))
        text.text_color(theme_color(&ThemePalette::text_muted, app));

    auto content = row_box();
    content.w_full().justify_between().gap(gui::rems(0.25f)).child(std::move(text));
    // The clear icon takes the place of the calendar icon. It asks for a first date and not for a
    // complete selection, so a range with just its start can be cleared too. A disabled picker
    // shows neither icon.
    if (!picker.disabled && picker.cleanable && first_date(shown.date)) {
        auto clean = gui::div();
        clean.id("clean")
            .flex_grow(0)
            .flex_shrink(0)
            .flex_basis(gui::auto_length())
            .child(muted_icon(IconName::CircleX, app))
            .on_click(in_update(handle, [](DatePickerState& state, gui::Window& window, auto& cx) {
                // A press here closed an open popover from outside; its record ends with this click.
                menu_just_dismissed(dismissal_id, cx);
                // Also stops the click from going on to the trigger around this icon, which would
                // open the popover again.
                clear_date_picker(state, window, cx);
            }));
        content.child(std::move(clean));
    } else if (!picker.disabled) {
        content.child(muted_icon(IconName::Calendar, app));
    }
    trigger.child(std::move(content));
    return trigger;
}

gui::Div presets_column(
    std::vector<DatePreset> const& presets, gui::WeakEntity<DatePickerState> const& handle, gui::App& app)
{
    auto column = column_box();
    column.m_y(gui::rems(0.25f)).gap(gui::rems(0.5f)).justify_end();
    // Looked up once and handed to every preset item.
    auto const hover = theme_color(&ThemePalette::secondary_hover, app);
    // The index goes into the item's id, so two presets with the same label stay distinct.
    for (std::size_t i = 0; i < presets.size(); ++i)
        column.child(date_picker_preset_item(presets[i], i, hover, handle, app));
    return column;
}

// The open popover, laid out under the trigger and drawn above the window's content.
gui::AnyElement popover_of(DatePicker const& picker, DatePickerState const& shown, gui::Window& window, gui::App& app,
    gui::WeakEntity<DatePickerState> const& handle)
{
    auto inner = row_box();
    inner.gap(gui::rems(0.75f)).h_full().items_start();
    // Tests whether presets were given at all; an empty list still adds an empty column.
    if (picker.presets)
        inner.child(presets_column(*picker.presets, handle, app));
    // Zero months are raised to one, so the popover has a grid to pick from.
    inner.child(new_calendar(shown.calendar)
                    .with_number_of_months(static_cast<int>(std::max(picker.number_of_months, 1u)))
                    .with_size(picker.size)
                    .into_element(window, app));

    auto const shadow = gui::black().opacity(0.1f);
    auto container = gui::div();
    container.relative()
        .p(gui::rems(0.75f))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .shadow({ gui::BoxShadow { shadow, { 0, 10 }, 15, -3 }, gui::BoxShadow { shadow, { 0, 4 }, 6, -4 } })
        .rounded(gui::px(8))
        .bg(theme_color(&ThemePalette::popover, app))
        .text_color(theme_color(&ThemePalette::popover_text, app))
        .child(std::move(inner));

    // Where the container comes to rest, the animation's offset aside: this box keeps the pointer
    // from what lies beneath, hears the presses outside and records its bounds. The anchored
    // overlay places its child's box, so the gap under the trigger is a padding around it.
    auto resting = gui::div();
    resting.relative()
        .occlude()
        .child(animated_with_id(std::move(container), "date-picker-popover", 0, 0, nullptr))
        .child(menu_bounds_probe(shown.menu_key))
        .on_mouse_down_out(in_update(handle, [](DatePickerState& state, gui::Window& window, auto& cx) {
            date_picker_dismiss_on_outside_press(state, window, cx);
        }));
    auto spaced = gui::div();
    spaced.pt(gui::rems(0.375f)).child(std::move(resting));
    auto anchored = gui::anchored();
    // Keeps to the trigger's lower left, but is moved to stay within the window near its edges.
    anchored.anchor(gui::Corner::TopLeft).snap_to_window_with_margin(window_margin).child(std::move(spaced));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(anchored))).with_priority(2));
}

} // namespace

void bind_date_picker_keys(gui::App& app)
{
    // Runs for each new picker state, but registers once per app; without the mark the bindings
    // would pile up with every picker.
    if (app.has_global<DatePickerKeysBound>())
        return;
    app.set_global(DatePickerKeysBound {});
    auto& actions = app.actions();
    actions.add<pd::OpenDatePicker>();
    actions.add<pd::CloseDatePicker>();
    std::vector<gui::KeyBinding> bindings;
    // The texts are fixed and valid.
    bindings.push_back(
        std::get<gui::KeyBinding>(gui::KeyBinding::make("enter", pd::OpenDatePicker {}, "PrimDatePicker")));
    // The context name here must be the same as the root's `key_context`, or the keys do not reach
    // the picker.
    bindings.push_back(
        std::get<gui::KeyBinding>(gui::KeyBinding::make("escape", pd::CloseDatePicker {}, "PrimDatePicker")));
    app.bind_keys(std::move(bindings));
}

// Builds the state within its own entity's context, whose id the menu key and the release observer
// need. The calendar comes first, since the subscription and the initial date refer to it.
DatePickerState new_date_picker_state(
    DateSelection initial, core::Clock const& clock, gui::Window& window, gui::Context<DatePickerState>& cx)
{
    bind_date_picker_keys(cx.app());
    DatePickerState state;
    state.calendar = cx.new_entity<CalendarState>(
        [&](gui::Context<CalendarState>&) { return new_calendar_state(local_today(clock)); });
    // Passes a copy, as `initial` is still needed for the picker's own date at the end.
    show_in_calendar(state, initial, cx.app());
    // Every selection the calendar emits is committed here, which closes the popover, and focus
    // goes back to the picker. The window is kept by id and looked up again, as it may be gone by
    // the time of a pick.
    state.subscriptions.push_back(cx.subscribe<DateSelection>(state.calendar,
        [window_id = window.id()](DatePickerState& picker, gui::Entity<CalendarState>, DateSelection const& picked,
            gui::Context<DatePickerState>& picker_cx) {
            apply_picked_date(picker, picked, picker_cx);
            if (auto* shown_in = picker_cx.app().window(window_id))
                picker.focus_handle.focus(*shown_in);
        }));
    // Must be set before the release observer below, which takes a copy of the key.
    state.menu_key = entity_menu_key(cx.entity_id());
    // A state released while its popover is open takes the popover's bounds along.
    state.subscriptions.push_back(
        cx.app().observe_release(cx.entity_id(), [key = state.menu_key](gui::App&) { remove_bounds(key); }));
    state.focus_handle.tab_stop(true);
    state.date = std::move(initial);
    return state;
}

DatePickerState new_date_range_picker_state(
    core::Clock const& clock, gui::Window& window, gui::Context<DatePickerState>& cx)
{
    // The empty range is what makes this a range picker: the calendar decides by the kind of
    // selection it holds how a click is taken.
    return new_date_picker_state(date_range(std::nullopt, std::nullopt), clock, window, cx);
}

void set_date_picker_open(DatePickerState& state, bool open, gui::Context<DatePickerState>& cx)
{
    if (state.open == open)
        return;
    if (open) {
        state.open = true;
        // Puts the committed date back into the calendar. A range begun and left without its end
        // is dropped this way, and the month of the committed date is shown again; with no date
        // the month stays where it was.
        show_in_calendar(state, state.date, cx.app());
    } else {
        close_popover(state);
    }
    // Reached only on a real change, as the early return above covers the rest.
    cx.notify();
}

void open_date_picker(DatePickerState& state, gui::Context<DatePickerState>& cx)
{
    set_date_picker_open(state, true, cx);
}

void close_date_picker(DatePickerState& state, gui::Window& window, gui::Context<DatePickerState>& cx)
{
    // Takes focus back only if it lies within the picker. If an outside press has already given it
    // to something else, it stays there.
    if (auto const focused = window.focused(); focused && window.focus_contains(*focused, state.focus_handle.id()))
        state.focus_handle.focus(window);
    if (close_popover(state))
        cx.notify();
}

void apply_picked_date(DatePickerState& state, DateSelection value, gui::Context<DatePickerState>& cx)
{
    // Changes the picker alone. A value that did not come from the calendar has to be shown there
    // first, as the preset and the clearing do.
    state.date = std::move(value);
    if (close_popover(state))
        cx.notify();
    // Sent whether or not the popover was open, since clearing works on a closed picker as well.
    // The date is stored and the popover closed by then, so a listener that reads the state finds
    // it settled.
    cx.emit(DatePickerChanged { state.date });
    cx.notify();
}

void apply_date_preset(DatePickerState& state, DateSelection value, gui::Context<DatePickerState>& cx)
{
    // Copies the value for the calendar before the next call moves it into the picker.
    show_in_calendar(state, value, cx.app());
    apply_picked_date(state, std::move(value), cx);
}

void clear_date_picker(DatePickerState& state, gui::Window& window, gui::Context<DatePickerState>& cx)
{
    // The clear icon sits inside the trigger, and the trigger's own click handler would open the
    // popover.
    window.stop_propagation();
    // Keeps the kind, so a range picker stays one after clearing.
    auto empty = emptied(state.date);
    show_in_calendar(state, empty, cx.app());
    apply_picked_date(state, std::move(empty), cx);
}

void date_picker_trigger_click(DatePickerState& state, gui::Context<DatePickerState>& cx)
{
    // With the popover open, a press on the trigger counts as outside: it writes the record and
    // closes. The click from that same press finds the record, uses it up and returns, so the
    // popover stays closed. The next click finds none and opens it.
    if (menu_just_dismissed(dismissal_id, cx))
        return;
    open_date_picker(state, cx);
}

void date_picker_dismiss_on_outside_press(
    DatePickerState& state, gui::Window& window, gui::Context<DatePickerState>& cx)
{
    // Written during the press, so that it is there when the click that follows asks for it.
    record_menu_dismissal(dismissal_id, cx);
    close_date_picker(state, window, cx);
}

std::optional<std::string> date_selection_label(DateSelection const& selection, std::string_view format)
{
    if (auto const* single = std::get_if<DateSelection::Single>(&selection.value)) {
        // An empty result tells the caller to show its placeholder.
        if (!single->date)
            return std::nullopt;
        return format_calendar_date(*single->date, format);
    }
    auto const& range = std::get<DateSelection::Range>(selection.value);
    // Both ends are needed; half a range has no text.
    if (!range.start || !range.end)
        return std::nullopt;
    // With "%Y-%m-%d" a week reads "2024-05-01 - 2024-05-07".
    return format_calendar_date(*range.start, format) + " - " + format_calendar_date(*range.end, format);
}

// `id` must be declared before `state` in the class, since members are initialised in that order
// and `shown` is moved from by the second.
DatePicker::DatePicker(gui::Entity<DatePickerState> shown)
    : id("date-picker", shown.id())
    , state(std::move(shown))
{
}

DatePicker new_date_picker(gui::Entity<DatePickerState> state)
{
    return DatePicker(std::move(state));
}

DatePicker date_picker_presets(DatePicker picker, std::vector<DatePreset> presets)
{
    // Replaces any list given before.
    picker.presets = std::move(presets);
    return picker;
}

gui::Div date_picker_preset_item(DatePreset const& preset, std::size_t index, gui::Hsla hover,
    gui::WeakEntity<DatePickerState> const& handle, gui::App& app)
{
    auto item = row_box();
    item.id(gui::ElementId("preset", index))
        .h(gui::rems(1.5f))
        .p_x(gui::rems(0.75f))
        .justify_center()
        .rounded(gui::px(6))
        .text_size(gui::rems(0.875f))
        .text_color(theme_color(&ThemePalette::text, app))
        .child(preset.label)
        .on_click(in_update(handle, [value = preset.value](DatePickerState& state, gui::Window&, auto& cx) {
            apply_date_preset(state, value, cx);
        }));
    // The hover colour comes in from the caller, which spares a theme lookup per item.
    return hover_fill_given(std::move(item), hover);
}

gui::AnyElement DatePicker::into_element(gui::Window& window, gui::App& app) &&
{
    auto const handle = state.downgrade();
    auto const& shown = state.read(app);
    auto root = gui::div();
    // The key context and the tracked focus belong together on the root: key actions arrive here
    // while focus is in the picker. The caller's style is applied last in this chain and so wins
    // over the settings before it.
    root.id(std::move(id))
        .key_context("PrimDatePicker")
        .track_focus(shown.focus_handle)
        .flex_grow(0)
        .flex_shrink(0)
        .flex_basis(gui::auto_length())
        .w_full()
        .relative()
        .text_size(gui::rems(metrics_of(size).font_rems))
        .refine_style(m_style);
    register_date_picker_handlers(root, handle);
    // Added before the popover, which is laid out after it and so comes to stand beneath.
    root.child(trigger_of(*this, shown, window, handle, app));
    // The popover's elements exist only while it is open, and with them the probe that records its
    // bounds.
    if (shown.open)
        root.child(popover_of(*this, shown, window, app, handle));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::kit
