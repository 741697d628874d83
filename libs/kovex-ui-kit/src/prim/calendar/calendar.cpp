// The calendar: month arithmetic and texts, the state's picks and shifts, and the element tree of
// the header with its arrows and titles over one grid of weeks per month shown.
#include <kovex/kit/prim/calendar/calendar.h>

#include <kovex/core/overloaded.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>
#include <ctime>
#include <utility>

namespace kovex::kit {

namespace {

using namespace std::chrono;

// Cell side, cell radius, the gap between a title's name and year, and the gap between grids.
struct CalendarMetrics {
    // Width and height alike, for day cells and weekday labels, which keeps the columns of both
    // aligned.
    float cell_rems;
    float radius_px;
    float title_gap_rems;
    float grid_gap_rems;
};

// Indexed by the control size without a range check, so the rows must match the order and number
// of its values.
constexpr std::array<CalendarMetrics, 4> calendar_metrics { {
    { 1.75f, 3, 0.5f, 0.75f },
    { 1.75f, 3, 0.5f, 0.75f },
    { 2.25f, 6, 0.75f, 1.0f },
    { 2.5f, 12, 1.0f, 1.25f },
} };

// Indexed by the month's number less one.
constexpr std::array<std::string_view, 12> month_names { "January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December" };

constexpr float inner_gap_rems = 0.125f;

CalendarMetrics const& metrics_of(ControlSize size)
{
    return calendar_metrics[static_cast<std::size_t>(size)];
}

// Months counted from January of year 0.
std::int64_t month_index(CalendarMonth month)
{
    // One number per month makes shifting plain addition, with the year's carry left to
    // `month_at`. May 2024 is 2024 * 12 + 5 - 1 = 24292.
    return std::int64_t(month.year) * 12 + std::int64_t(month.month) - 1;
}

// The days a grid shows reach at most into the months either side, which the date type must hold.
constexpr std::int64_t first_month_index = -32767 * 12 + 1;
// November of year 32767; the first index is February of year -32767. The month kept free at
// either end leaves room for the neighbouring days a grid shows.
constexpr std::int64_t last_month_index = 32767 * 12 + 10;

CalendarMonth month_at(std::int64_t index)
{
    // Held in range before the division, so a shift past either end stops at the last month
    // allowed instead of giving a year the date type cannot hold.
    index = std::clamp(index, first_month_index, last_month_index);
    // Floor division, so that the months before year 0 count down from December.
    auto const year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    // Index -1 gives year -((1 + 11) / 12) = -1 and month -1 + 12 + 1 = 12, December of year -1.
    // Index 24292 gives year 2024 and month 5.
    return { static_cast<std::int32_t>(year), static_cast<std::uint32_t>(index - year * 12 + 1) };
}

// The month must be a real one, 1 to 12, for the conversion to days to mean anything; months that
// come out of `month_at` are.
sys_days first_day(CalendarMonth month)
{
    return sys_days { year { static_cast<int>(month.year) } / std::chrono::month { month.month } / 1 };
}

std::string padded(long long value, int width)
{
    auto text = std::to_string(value < 0 ? -value : value);
    // The width counts digits and not the sign, which is put in front afterwards: 7 at width 2
    // becomes "07", and -5 at width 4 becomes "-0005".
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

gui::Div arrow_button(
    char const* id, IconName icon, int shift, gui::WeakEntity<CalendarState> const& handle, gui::App& app)
{
    auto arrow = row_box();
    arrow.id(id)
        .flex_grow(0)
        .flex_shrink(0)
        .flex_basis(gui::auto_length())
        .justify_center()
        .size(gui::rems(2))
        .rounded(gui::px(6))
        .child(new_icon(icon).with_color(theme_color(&ThemePalette::text, app)).size(gui::rems(1)).into_element())
        .on_click([handle, shift](gui::ClickEvent const&, gui::Window&, gui::App& app) {
            // The handle is weak, so a listener left in a drawn frame does not keep the calendar's
            // state alive.
            handle.update(app, [shift](CalendarState& state, gui::Context<CalendarState>& cx) {
                shift_calendar_month(state, shift, cx);
            });
        });
    return hover_secondary_fill(std::move(arrow), app);
}

bool is_selected(DateSelection const& selection, CalendarDate day)
{
    // Either end of a range counts, also the start of one not finished yet. An empty optional
    // equals no day, so an empty selection marks nothing.
    return std::visit(core::Overloaded {
                          [&](DateSelection::Single const& single) { return single.date == day; },
                          [&](DateSelection::Range const& range) { return range.start == day || range.end == day; },
                      },
        selection.value);
}

bool in_complete_range(DateSelection const& selection, CalendarDate day)
{
    auto const* range = std::get_if<DateSelection::Range>(&selection.value);
    // Both ends are included. A range without its end fills no days, and one whose end lies before
    // its start contains none.
    return range && range->start && range->end && *range->start <= day && day <= *range->end;
}

} // namespace

DateSelection single_date(std::optional<CalendarDate> date)
{
    return { DateSelection::Single { date } };
}

DateSelection date_range(std::optional<CalendarDate> start, std::optional<CalendarDate> end)
{
    // Takes the ends as given, without putting them in order.
    return { DateSelection::Range { start, end } };
}

bool is_range(DateSelection const& selection)
{
    return std::holds_alternative<DateSelection::Range>(selection.value);
}

std::optional<CalendarDate> first_date(DateSelection const& selection)
{
    // For a range this is the start, even while the end is still open.
    return std::visit(core::Overloaded {
                          [](DateSelection::Single const& single) { return single.date; },
                          [](DateSelection::Range const& range) { return range.start; },
                      },
        selection.value);
}

bool is_complete(DateSelection const& selection)
{
    return std::visit(core::Overloaded {
                          [](DateSelection::Single const& single) { return single.date.has_value(); },
                          [](DateSelection::Range const& range) { return range.start && range.end; },
                      },
        selection.value);
}

DateSelection emptied(DateSelection const& selection)
{
    // Keeps the kind of selection, because `calendar_pick_day` decides by it whether the next
    // click picks one day or begins a range.
    return is_range(selection) ? date_range(std::nullopt, std::nullopt) : single_date(std::nullopt);
}

CalendarMonth calendar_month_after(CalendarMonth month, std::int64_t months)
{
    // Goes through the month index, so years carry in both directions: November 2024 and 3 more
    // give February 2025. The result is clamped, and adding 0 just brings a month into range.
    return month_at(month_index(month) + months);
}

std::vector<CalendarMonth> calendar_shown_months(CalendarMonth first, int count)
{
    std::vector<CalendarMonth> months;
    // A count of zero or less gives an empty list.
    for (int i = 0; i < count; ++i)
        months.push_back(calendar_month_after(first, i));
    return months;
}

CalendarDate calendar_grid_start(CalendarMonth month)
{
    auto const first = first_day(month);
    // Steps back to the Sunday on or before the first, as `c_encoding` counts from Sunday as 0.
    // May 1, 2024 is a Wednesday, encoded 3, so the grid starts on April 28.
    return CalendarDate { first - days { weekday { first }.c_encoding() } };
}

int calendar_week_rows(CalendarMonth month)
{
    auto const first = first_day(month);
    auto const lead = static_cast<int>(weekday { first }.c_encoding());
    auto const length = static_cast<int>((first_day(calendar_month_after(month, 1)) - first).count());
    // Days before the first plus the month's days, rounded up to whole weeks. May 2024 gives (3 +
    // 31 + 6) / 7 = 5, June 2024, which starts on a Saturday, (6 + 30 + 6) / 7 = 6.
    return (lead + length + 6) / 7;
}

int calendar_shared_week_rows(std::vector<CalendarMonth> const& months)
{
    // With no months there is nothing to measure, and a usual number of rows stands in.
    if (months.empty())
        return 5;
    int rows = 0;
    // The longest month decides, so grids side by side end at the same height; shorter months show
    // more days of the next one.
    for (auto const& month : months)
        rows = std::max(rows, calendar_week_rows(month));
    return rows;
}

std::string_view calendar_month_name(std::uint32_t month)
{
    // Checked before the subtraction, which for 0 would wrap round to a huge index.
    if (month < 1 || month > 12)
        return {};
    return month_names[month - 1];
}

std::string calendar_year_text(std::int32_t year)
{
    return std::to_string(year);
}

std::string format_calendar_date(CalendarDate date, std::string_view pattern)
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign that ends the pattern has no letter after it and is copied like ordinary
        // text.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            text += pattern[i];
            continue;
        }
        switch (pattern[i + 1]) {
        case 'Y': text += padded(static_cast<int>(date.year()), 4); break;
        case 'm': text += padded(static_cast<unsigned>(date.month()), 2); break;
        case 'd': text += padded(static_cast<unsigned>(date.day()), 2); break;
        case '%': text += '%'; break;
        // An unknown code is kept as written, both characters, so "%q" comes out as "%q".
        default: text.append(pattern.substr(i, 2)); break;
        }
        // Skips the code's letter; the loop's own step has passed the percent sign.
        ++i;
    }
    return text;
}

CalendarDate local_today(core::Clock const& clock)
{
    auto const now = clock.now();
    auto const time = system_clock::to_time_t(now);
    std::tm local {};
    // If the local time cannot be worked out, the day in UTC is used instead.
    if (::localtime_r(&time, &local) == nullptr)
        return CalendarDate { floor<days>(now) };
    // `tm_year` counts from 1900 and `tm_mon` from 0, so 124 and 4 stand for May 2024.
    return CalendarDate { year { local.tm_year + 1900 }, std::chrono::month { static_cast<unsigned>(local.tm_mon + 1) },
        day { static_cast<unsigned>(local.tm_mday) } };
}

CalendarState new_calendar_state(CalendarDate today)
{
    CalendarState state;
    state.today = today;
    // The round trip through the index clamps today's month into the range the grids can show.
    auto const shown = month_at(month_index({ static_cast<int>(today.year()), static_cast<unsigned>(today.month()) }));
    state.year = shown.year;
    state.month = shown.month;
    return state;
}

CalendarMonth first_shown_month(CalendarState const& state)
{
    return { state.year, state.month };
}

void set_picker_date(CalendarState& state, DateSelection selection, gui::Context<CalendarState>& cx)
{
    auto shown = first_shown_month(state);
    // An empty selection leaves the month shown as it is, so clearing a date does not make the
    // calendar jump.
    if (auto const first = first_date(selection))
        shown = calendar_month_after({ static_cast<int>(first->year()), static_cast<unsigned>(first->month()) }, 0);
    // The month is compared too: setting the same date again still brings its month back after the
    // arrows have moved away. Unlike a pick, this notifies without emitting, so a listener can
    // call it without being called back.
    if (selection == state.date && shown == first_shown_month(state))
        return;
    state.date = std::move(selection);
    state.year = shown.year;
    state.month = shown.month;
    cx.notify();
}

void shift_calendar_month(CalendarState& state, int months, gui::Context<CalendarState>& cx)
{
    auto const shown = calendar_month_after(first_shown_month(state), months);
    state.year = shown.year;
    state.month = shown.month;
    cx.notify();
}

void calendar_pick_day(CalendarState& state, CalendarDate day, gui::Context<CalendarState>& cx)
{
    if (auto const* single = std::get_if<DateSelection::Single>(&state.date.value)) {
        // Picking the day already selected needs no redraw, but the pick is emitted all the same,
        // so a listener can close on it.
        if (single->date != day) {
            state.date = single_date(day);
            cx.notify();
        }
        cx.emit(state.date);
        return;
    }
    auto const& range = std::get<DateSelection::Range>(state.date.value);
    // The second pick completes the range if it is not before the start; the same day twice makes
    // a range of one day. With the start on the 10th, the 15th completes and emits.
    if (range.start && !range.end && day >= *range.start) {
        state.date = date_range(range.start, day);
        cx.notify();
        cx.emit(state.date);
        return;
    }
    // Begins a new range: on the first pick, after a complete range, or when the second pick lies
    // before the start. Nothing is emitted until the range has its end.
    state.date = date_range(day, std::nullopt);
    cx.notify();
}

// Members are initialised in the order of their declaration, so `id` must be declared before
// `state`; otherwise `shown` would be read after being moved from.
Calendar::Calendar(gui::Entity<CalendarState> shown)
    : id("calendar", shown.id())
    , state(std::move(shown))
{
}

Calendar new_calendar(gui::Entity<CalendarState> state)
{
    return Calendar(std::move(state));
}

gui::Div calendar_month_title(CalendarMonth month, ControlSize size)
{
    auto title = row_box();
    title.justify_center()
        .gap(gui::rems(metrics_of(size).title_gap_rems))
        .child(std::string(calendar_month_name(month.month)))
        .child(calendar_year_text(month.year));
    return title;
}

gui::Div calendar_cell_box(ControlSize size)
{
    auto const& metrics = metrics_of(size);
    auto cell = row_box();
    cell.justify_center().size(gui::rems(metrics.cell_rems)).rounded(gui::px(metrics.radius_px));
    return cell;
}

gui::Div calendar_weekday_label(std::string_view label, ControlSize size, gui::App& app)
{
    auto cell = calendar_cell_box(size);
    cell.text_color(theme_color(&ThemePalette::text_muted, app)).child(std::string(label));
    return cell;
}

gui::Div calendar_day_cell(CalendarDate day, CalendarMonth shown, CalendarState const& state,
    gui::WeakEntity<CalendarState> const& handle, ControlSize size, gui::App& app)
{
    // Comparing month numbers is enough, since a grid reaches no further than the months next to
    // its own.
    bool const outside = static_cast<unsigned>(day.month()) != shown.month;
    bool const selected = is_selected(state.date, day);
    auto cell = calendar_cell_box(size);
    // The shown month is part of the id because one day can stand in two grids: April 28, 2024 is
    // "2024-04-28_4" in April's and "2024-04-28_5" in May's.
    cell.id(format_calendar_date(day, "%Y-%m-%d") + "_" + std::to_string(shown.month))
        .child(std::to_string(static_cast<unsigned>(day.day())))
        .on_click([handle, day](gui::ClickEvent const&, gui::Window&, gui::App& app) {
            handle.update(app,
                [day](CalendarState& picked, gui::Context<CalendarState>& cx) { calendar_pick_day(picked, day, cx); });
        });
    if (outside)
        cell.text_color(theme_color(&ThemePalette::text_muted, app));
    // Comes after the muted text for outside days and replaces it; such days are told apart by the
    // fainter fill instead.
    if (in_complete_range(state.date, day)) {
        auto const fill = theme_color(&ThemePalette::hover_bg, app);
        cell.bg(outside ? fill.opacity(0.5f) : fill).text_color(theme_color(&ThemePalette::text, app));
    }
    // Returns early, so a selected day gets neither today's border nor the hover look, and its
    // accent covers the range fill at both ends.
    if (selected)
        return std::move(cell)
            .bg(theme_color(&ThemePalette::accent, app))
            .text_color(theme_color(&ThemePalette::on_accent, app));
    if (day == state.today)
        cell.border(gui::px(1)).border_color(theme_color(&ThemePalette::border, app));
    return hover_bg_text(std::move(cell), app);
}

gui::Div calendar_month_grid(CalendarMonth month, int rows, CalendarState const& state,
    gui::WeakEntity<CalendarState> const& handle, ControlSize size, gui::App& app)
{
    auto const spread_row = [] {
        auto row = row_box();
        row.gap(gui::rems(inner_gap_rems)).justify_between();
        return row;
    };
    auto grid = column_box();
    grid.gap(gui::rems(inner_gap_rems));
    auto header = spread_row();
    // The labels must run from Sunday, as the weeks below do.
    for (auto const label : calendar_weekday_labels)
        header.child(calendar_weekday_label(label, size, app));
    grid.child(std::move(header));
    // Counts on in serial days through all rows, so the ends of months and years need no care.
    auto day = sys_days { calendar_grid_start(month) };
    for (int week = 0; week < rows; ++week) {
        auto row = spread_row();
        for (int weekday = 0; weekday < 7; ++weekday, day += days { 1 })
            row.child(calendar_day_cell(CalendarDate { day }, month, state, handle, size, app));
        grid.child(std::move(row));
    }
    return grid;
}

gui::AnyElement Calendar::into_element(gui::Window&, gui::App& app) &&
{
    auto const& shown = state.read(app);
    auto const handle = state.downgrade();
    // A negative number of months is taken as none, which leaves the header and an empty row of
    // grids.
    auto const months = calendar_shown_months(first_shown_month(shown), std::max(number_of_months, 0));
    auto const rows = calendar_shared_week_rows(months);
    auto const& metrics = metrics_of(size);

    auto titles = row_box();
    titles.flex_1().justify_around();
    auto grids = row_box();
    grids.items_start().justify_between().gap(gui::rems(metrics.grid_gap_rems));
    // Titles and grids are added in step, so each title stands in the same order as its grid.
    for (auto const& month : months) {
        titles.child(calendar_month_title(month, size));
        grids.child(calendar_month_grid(month, rows, shown, handle, size, app));
    }

    auto header = row_box();
    header.gap(gui::rems(inner_gap_rems))
        .justify_between()
        .child(arrow_button("prev", IconName::ArrowLeft, -1, handle, app))
        .child(std::move(titles))
        .child(arrow_button("next", IconName::ArrowRight, 1, handle, app));

    auto outer = column_box();
    outer.id(std::move(id))
        .gap(gui::rems(inner_gap_rems))
        .p(gui::rems(0.75f))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .rounded(gui::px(8))
        .text_size(gui::rems(0.875f))
        .text_color(theme_color(&ThemePalette::popover_text, app))
        .child(std::move(header))
        .child(std::move(grids))
        .refine_style(m_style);
    return gui::AnyElement(std::move(outer));
}

} // namespace kovex::kit
