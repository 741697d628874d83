// The kit's date field: a bordered trigger showing the picked day or range, and under it while
// open a popover with the calendar and optional preset buttons. The state (the committed value,
// its format, the open flag, the calendar) lives with the owning view, which hears each change
// through DatePickerChanged; the component is built anew in every frame and consumed at once.
#pragma once

#include <kovex/kit/control_size.h>
#include <kovex/kit/prim/calendar/calendar.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/focus.h>
#include <gui/setter.h>
#include <gui/style.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

namespace prim_date_picker {

struct OpenDatePicker {
    static constexpr std::string_view name = "prim_date_picker::OpenDatePicker";
    bool operator==(OpenDatePicker const&) const = default;
};

struct CloseDatePicker {
    static constexpr std::string_view name = "prim_date_picker::CloseDatePicker";
    bool operator==(CloseDatePicker const&) const = default;
};

} // namespace prim_date_picker

// A new committed value: after a pick, a preset or a clear, never for a half-picked range.
struct DatePickerChanged {
    DateSelection date;
    bool operator==(DatePickerChanged const&) const = default;
};

// One button beside the calendar and the value it applies.
struct DatePreset {
    std::string label;
    DateSelection value;
};

struct DatePickerState {
    using Event = DatePickerChanged;

    // A tab stop.
    gui::FocusHandle focus_handle;
    // Of the trigger's text (format_calendar_date).
    std::string date_format { "%Y/%m/%d" };
    // Owned here alone: it goes with the picker.
    gui::Entity<CalendarState> calendar;
    // Committed; its mode is the picker's.
    DateSelection date;
    bool open { false };
    // The open popover's key in the painted-bounds registry; its two lowest bits are zero.
    std::uint64_t menu_key { 0 };
    // The calendar's picks, and the release that takes the popover's bounds along.
    std::vector<gui::Subscription> subscriptions;
};

// Registers the prim_date_picker actions and their "PrimDatePicker" bindings (enter, escape),
// once per App; the first state made calls it.
void bind_date_picker_keys(gui::App& app);

// A closed picker of `initial`, its calendar showing today's month by `clock` or the month of the
// initial value's first date; each calendar pick is committed and gives the picker the keyboard
// in `window`.
DatePickerState new_date_picker_state(
    DateSelection initial, core::Clock const& clock, gui::Window& window, gui::Context<DatePickerState>& cx);
// The same with an empty range.
DatePickerState new_date_range_picker_state(
    core::Clock const& clock, gui::Window& window, gui::Context<DatePickerState>& cx);

// Opening shows the committed value in the calendar; closing drops the popover's bounds. Each
// notifies, unless the flag already had the value.
void set_date_picker_open(DatePickerState& state, bool open, gui::Context<DatePickerState>& cx);
void open_date_picker(DatePickerState& state, gui::Context<DatePickerState>& cx);
// The picker takes the keyboard back when the focus was on it or around it, then closes.
void close_date_picker(DatePickerState& state, gui::Window& window, gui::Context<DatePickerState>& cx);

// Commits the value: the popover closes and DatePickerChanged goes out.
void apply_picked_date(DatePickerState& state, DateSelection value, gui::Context<DatePickerState>& cx);
// Shows the value in the calendar, then commits it.
void apply_date_preset(DatePickerState& state, DateSelection value, gui::Context<DatePickerState>& cx);
// The clear button's click: commits an empty value of the picker's mode and stops the click.
void clear_date_picker(DatePickerState& state, gui::Window& window, gui::Context<DatePickerState>& cx);

// A click on the trigger opens the popover, unless the press of that click was the one that
// dismissed it.
void date_picker_trigger_click(DatePickerState& state, gui::Context<DatePickerState>& cx);
// A press outside the open popover: it leaves a dismissal record, then closes the popover.
void date_picker_dismiss_on_outside_press(
    DatePickerState& state, gui::Window& window, gui::Context<DatePickerState>& cx);

// The trigger's text: a single date, or both ends of a range joined by " - ", in `format`; none
// while the value is incomplete.
std::optional<std::string> date_selection_label(DateSelection const& selection, std::string_view format);

class DatePicker : public gui::Styled<DatePicker> {
public:
    explicit DatePicker(gui::Entity<DatePickerState> state);

    // Laid over the outer container last (width, height …).
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }

    std::optional<std::vector<DatePreset>> presets;
    gui::ElementId id;
    // None shows "Select date".
    std::optional<std::string> placeholder;
    gui::Entity<DatePickerState> state;
    // A 0 shows one month.
    unsigned number_of_months { 2 };
    bool cleanable { false };
    // The trigger does not open on a click and shows neither the clear button nor the icon.
    bool disabled { false };
    ControlSize size { ControlSize::Md };

    GUI_SETTER(DatePicker, with_placeholder(std::string text), placeholder = std::move(text));
    GUI_SETTER(DatePicker, with_number_of_months(unsigned count), number_of_months = count);
    GUI_SETTER(DatePicker, with_cleanable(bool value), cleanable = value);
    GUI_SETTER(DatePicker, with_disabled(bool value), disabled = value);
    GUI_SETTER(DatePicker, with_size(ControlSize value), size = value);

    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;

private:
    gui::StyleRefinement m_style;
};

// Two months, no presets, no placeholder, neither cleanable nor disabled, Md, under the id
// "date-picker" with the state's entity id.
DatePicker new_date_picker(gui::Entity<DatePickerState> state);

// Replaces the preset buttons.
DatePicker date_picker_presets(DatePicker picker, std::vector<DatePreset> presets);

// One preset button, filled with `hover` while pointed at; a click applies its value.
gui::Div date_picker_preset_item(DatePreset const& preset, std::size_t index, gui::Hsla hover,
    gui::WeakEntity<DatePickerState> const& handle, gui::App& app);

} // namespace kovex::kit
