// The kit's month view for picking a day or a range of days: the selection it holds, the state
// behind it (what is picked, today, the first month shown) with its picks, and the calendar a
// view builds each frame from that state, with the builders of its titles, grids and days.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/kit/control_size.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/setter.h>
#include <gui/style.h>
#include <gui/window.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::kit {

// A day of the proleptic Gregorian calendar, without time of day or zone.
using CalendarDate = std::chrono::year_month_day;

// What a calendar or a date picker holds and reports; the alternative is the picker's mode.
struct DateSelection {
    // One day; none while nothing is picked.
    struct Single {
        std::optional<CalendarDate> date;
        bool operator==(Single const&) const = default;
    };
    // Both ends included; only the start while the user is between the two clicks.
    struct Range {
        std::optional<CalendarDate> start;
        std::optional<CalendarDate> end;
        bool operator==(Range const&) const = default;
    };

    std::variant<Single, Range> value { Single {} };

    bool operator==(DateSelection const&) const = default;
};

DateSelection single_date(std::optional<CalendarDate> date);
DateSelection date_range(std::optional<CalendarDate> start, std::optional<CalendarDate> end);
bool is_range(DateSelection const& selection);
// The single date, or the start of a range.
std::optional<CalendarDate> first_date(DateSelection const& selection);
// A single date that is there, or a range with both ends.
bool is_complete(DateSelection const& selection);
// Nothing picked, in the selection's mode.
DateSelection emptied(DateSelection const& selection);

// One month the calendar shows; `month` is 1 to 12.
struct CalendarMonth {
    std::int32_t year { 1970 };
    std::uint32_t month { 1 };
    bool operator==(CalendarMonth const&) const = default;
};

// The month `months` later (earlier when negative), the year carried over December and January.
// Kept within -32767-02 to 32767-11, so that every day a grid shows is a date the type holds.
CalendarMonth calendar_month_after(CalendarMonth month, std::int64_t months);
// `count` consecutive months from `first`; none for a count below 1.
std::vector<CalendarMonth> calendar_shown_months(CalendarMonth first, int count);
// The Sunday on or before the month's 1st, where its grid starts.
CalendarDate calendar_grid_start(CalendarMonth month);
// The weeks from that Sunday that hold the whole month: 4 to 6.
int calendar_week_rows(CalendarMonth month);
// What every grid of one calendar shows, so that grids side by side are equally high: the most
// any of the months needs, and 5 without months.
int calendar_shared_week_rows(std::vector<CalendarMonth> const& months);

// "January" to "December"; empty outside 1 to 12.
std::string_view calendar_month_name(std::uint32_t month);
// The year in decimal, a minus sign before a year before 1 ("-44").
std::string calendar_year_text(std::int32_t year);
// Sunday first.
inline constexpr std::array<std::string_view, 7> calendar_weekday_labels { "Su", "Mo", "Tu", "We", "Th", "Fr", "Sa" };

// The date through a %-pattern: "%Y" the year in at least four digits, "%m" and "%d" the month
// and day in two, "%%" a percent sign; any other character, and any other %-sequence, as written.
std::string format_calendar_date(CalendarDate date, std::string_view pattern);

// Today in the system's local time zone (the UTC date when the local time cannot be had).
CalendarDate local_today(core::Clock const& clock);

struct CalendarState {
    // A completed pick (see calendar_pick_day).
    using Event = DateSelection;

    DateSelection date;
    // When the state was made; a calendar left open over midnight keeps marking that day.
    CalendarDate today;
    // The first month shown.
    std::int32_t year { 1970 };
    std::uint32_t month { 1 };
};

// Nothing picked, showing today's month.
CalendarState new_calendar_state(CalendarDate today);

CalendarMonth first_shown_month(CalendarState const& state);

// Replaces the selection and moves the view to its first date, when it has one; notifies only
// when the selection or the month shown changed, and emits nothing.
void set_picker_date(CalendarState& state, DateSelection selection, gui::Context<CalendarState>& cx);

// Moves the first month shown by `months`; the selection stays.
void shift_calendar_month(CalendarState& state, int months, gui::Context<CalendarState>& cx);

// A click on a day, which may belong to a neighbouring month; the month shown stays. A single
// pick is emitted, also when it is the day already picked (then nothing changes). In range mode
// the click after a lone start, on that day or a later one, completes and emits the range; any
// other click starts a new range at the day and emits nothing.
void calendar_pick_day(CalendarState& state, CalendarDate day, gui::Context<CalendarState>& cx);

// The month grids of a calendar state, built by a view in every frame and consumed at once.
class Calendar : public gui::Styled<Calendar> {
public:
    explicit Calendar(gui::Entity<CalendarState> state);

    // Laid over the outer container last.
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }

    gui::ElementId id;
    gui::Entity<CalendarState> state;
    int number_of_months { 1 };
    ControlSize size { ControlSize::Md };

    GUI_SETTER(Calendar, with_id(gui::ElementId value), id = std::move(value));
    GUI_SETTER(Calendar, with_number_of_months(int count), number_of_months = count);
    GUI_SETTER(Calendar, with_size(ControlSize value), size = value);

    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;

private:
    gui::StyleRefinement m_style;
};

// One Md month under the id "calendar" with the state's entity id.
Calendar new_calendar(gui::Entity<CalendarState> state);

// A month's name and year side by side, centred.
gui::Div calendar_month_title(CalendarMonth month, ControlSize size);
// The square every weekday and day sits in.
gui::Div calendar_cell_box(ControlSize size);
gui::Div calendar_weekday_label(std::string_view label, ControlSize size, gui::App& app);
// The day as the grid of `shown` draws it (its id, its look by the selection, today and the month
// it belongs to); a click picks it.
gui::Div calendar_day_cell(CalendarDate day, CalendarMonth shown, CalendarState const& state,
    gui::WeakEntity<CalendarState> const& handle, ControlSize size, gui::App& app);
// The weekday header and `rows` weeks of days from the month's grid start.
gui::Div calendar_month_grid(CalendarMonth month, int rows, CalendarState const& state,
    gui::WeakEntity<CalendarState> const& handle, ControlSize size, gui::App& app);

} // namespace kovex::kit
