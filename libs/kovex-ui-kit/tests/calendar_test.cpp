// The calendar: its month arithmetic and texts, then through the headless harness its arrows,
// day clicks in single and range mode, changes from code that redraw only when something
// changed, the looks of its days and sizes, and snapshots of a month with a range.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/calendar/calendar.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono;

// Runs the calendar at two levels: plain tests call the month and text functions on tables of
// cases, while the fixture tests draw a real calendar and find its days by element id. In the
// fixture, make() builds a state with a fixed today, subscribes to its picks and redraws. Tests
// then click or change the date and read back the state, the recorded picks, the notices or the
// drawn cells. The page callback reads the fixture's state, months and size on each frame, so a
// change to those members shows only after a redraw. The snapshot test stands apart and passes its
// state to the page through an app global.
constexpr CalendarDate march(unsigned d)
{
    return CalendarDate { year { 2026 }, month { 3 }, day { d } };
}

// The grid's month is part of the id because one day can be drawn in two grids at once. With July
// and August 2026 shown, the 1st of August is both "2026-08-01_7" and "2026-08-01_8".
std::string day_id(CalendarDate date, unsigned shown_month)
{
    return format_calendar_date(date, "%Y-%m-%d") + "_" + std::to_string(shown_month);
}

// Grids shown side by side share one row count, that of the month needing the most weeks.
TEST(CalendarMonths, EveryGridShowsTheRowsOfTheLongestShownMonth)
{
    struct Case {
        CalendarMonth first;
        int count;
        int rows;
    };
    // A month needs its weekday offset plus its days, rounded up to whole weeks. July 2026 starts
    // on a Wednesday: 3 + 31 = 34 cells, 5 rows. August starts on a Saturday: 6 + 31 = 37 cells, 6
    // rows, which July takes over when both are shown. A count of zero or less gives the same rows
    // as one month.
    for (auto const& c : std::vector<Case> {
             { { 2026, 2 }, 1, 4 }, // a Sunday 1st and 28 days
             { { 2026, 2 }, 2, 5 }, // March needs 5
             { { 2026, 7 }, 1, 5 },
             { { 2026, 8 }, 1, 6 }, // a Saturday 1st and 31 days
             { { 2026, 7 }, 2, 6 },
             { { 2026, 7 }, 0, 5 },
             { { 2026, 7 }, -3, 5 },
         }) {
        SCOPED_TRACE(
            std::to_string(c.first.year) + "-" + std::to_string(c.first.month) + " x" + std::to_string(c.count));
        EXPECT_EQ(calendar_shared_week_rows(calendar_shown_months(c.first, c.count)), c.rows);
    }
}

TEST(CalendarMonths, AGridStartsOnTheSundayOnOrBeforeTheFirst)
{
    struct Case {
        CalendarMonth month;
        CalendarDate start;
    };
    // The January case crosses a year: the 1st of January 2025 is a Wednesday, so its grid starts
    // three days earlier, on the 29th of December 2024.
    for (auto const& c : std::vector<Case> {
             { { 2026, 2 }, CalendarDate { year { 2026 }, month { 2 }, day { 1 } } }, // a Sunday
             { { 2026, 8 }, CalendarDate { year { 2026 }, month { 7 }, day { 26 } } }, // a Saturday: 6 days before
             { { 2026, 3 }, CalendarDate { year { 2026 }, month { 3 }, day { 1 } } },
             { { 2025, 1 }, CalendarDate { year { 2024 }, month { 12 }, day { 29 } } },
         }) {
        SCOPED_TRACE(std::to_string(c.month.year) + "-" + std::to_string(c.month.month));
        EXPECT_EQ(calendar_grid_start(c.month), c.start);
    }
}

// Results are held one month short of each end of the range of std::chrono::year, -32767 to 32767:
// no later than November 32767 and no earlier than February -32767.
TEST(CalendarMonths, ShiftsCarryTheYearAndStayWithinTheDateType)
{
    struct Case {
        CalendarMonth from;
        std::int64_t months;
        CalendarMonth to;
    };
    // Counting months from year 0, March 2026 is 2026 * 12 + 2, and 25 more give 2028 * 12 + 3,
    // April 2028. Negative years need a division that rounds down: March of -44 less 15 months is
    // -541, which is -46 * 12 + 11, December of -46. Rounding towards zero would land in the wrong
    // year.
    for (auto const& c : std::vector<Case> {
             { { 2025, 12 }, 1, { 2026, 1 } },
             { { 2026, 1 }, -1, { 2025, 12 } },
             { { 2026, 3 }, 25, { 2028, 4 } },
             { { 0, 1 }, -1, { -1, 12 } },
             { { -44, 3 }, -15, { -46, 12 } },
             { { 32767, 1 }, 100, { 32767, 11 } },
             { { -32767, 5 }, -100, { -32767, 2 } },
         }) {
        SCOPED_TRACE(
            std::to_string(c.from.year) + "-" + std::to_string(c.from.month) + " by " + std::to_string(c.months));
        EXPECT_EQ(calendar_month_after(c.from, c.months), c.to);
    }
}

TEST(CalendarTexts, TitlesAndDatePatterns)
{
    EXPECT_EQ(calendar_month_name(3), "March");
    EXPECT_EQ(calendar_month_name(12), "December");
    // A month number outside the calendar gives an empty name, not a failure.
    EXPECT_EQ(calendar_month_name(0), "");
    EXPECT_EQ(calendar_year_text(2025), "2025");
    EXPECT_EQ(calendar_year_text(-44), "-44");

    struct Case {
        CalendarDate date;
        char const* pattern;
        char const* text;
    };
    // In a pattern the year is padded to four digits after its sign, unlike calendar_year_text,
    // which gives "-44". A doubled percent sign becomes one, while an unknown specifier and a lone
    // percent sign at the end are copied as they stand.
    for (auto const& c : std::vector<Case> {
             { march(5), "%Y/%m/%d", "2026/03/05" },
             { march(15), "%m/%d/%Y", "03/15/2026" },
             { CalendarDate { year { -44 }, month { 3 }, day { 15 } }, "%Y-%m-%d", "-0044-03-15" },
             { march(5), "100%% on %d.%q%", "100% on 05.%q%" },
         }) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(format_calendar_date(c.date, c.pattern), c.text);
    }
}

// The calendar of `state`, when there is one, at its own width (a row holds it) on the fill of
// the popover it is drawn in.
gui::AnyElement calendar_page(
    gui::Entity<CalendarState> const& state, int months, ControlSize size, gui::Window& window, gui::App& app)
{
    auto page = gui::div();
    page.id("page").size_full().flex().items_start().p(gui::px(12)).bg(theme_color(&ThemePalette::popover, app));
    // The window draws its first frame while the fixture is still being constructed, before make()
    // has set a state, so the page must also work empty.
    if (state)
        page.child(new_calendar(state).with_number_of_months(months).with_size(size).into_element(window, app));
    return gui::AnyElement(std::move(page));
}

class CalendarTest : public ::testing::Test {
protected:
    CalendarTest()
        : window(testing::open_rooted_window(t, { 640, 420 },
            [this](gui::Window& shown, gui::App& app) { return calendar_page(state, months, size, shown, app); }))
    {
        testing::load_fonts_and_icons(t);
    }

    // Showing `first`'s month with `selection`, today the 4th of March 2026.
    void make(DateSelection selection, CalendarMonth first = { 2026, 3 }, int shown_months = 1,
        ControlSize shown_size = ControlSize::Md)
    {
        // Each call replaces the state with a fresh entity, so a test can call make() once per
        // case and carry nothing over. The fields are filled in before anyone subscribes, so the
        // starting selection is not recorded as a pick.
        state = t.app().new_entity<CalendarState>([&](gui::Context<CalendarState>&) {
            auto made = new_calendar_state(march(4));
            made.date = std::move(selection);
            made.year = first.year;
            made.month = first.month;
            return made;
        });
        picks.clear();
        // A subscription is tied to one entity, so the new state needs its own, and picks starts
        // empty for it.
        watch = t.app().subscribe<DateSelection>(state,
            [this](gui::Entity<CalendarState>, DateSelection const& picked, gui::App&) { picks.push_back(picked); });
        months = shown_months;
        size = shown_size;
        // The month count and the size are plain fixture members whose change notifies nobody, so
        // the redraw is asked for here. Waiting until the app is parked lets a test look up cells
        // straight away.
        window.refresh();
        t.run_until_parked();
    }
    // How often the state told its observers while `act` ran.
    int notices_of(std::function<void()> const& act)
    {
        int notices = 0;
        // The subscription must stay in a named local: it has to live through both the action and
        // the wait after it. It is declared after the counter it writes to, so it also goes first.
        auto counting = t.app().observe(state, [&](gui::Entity<CalendarState>, gui::App&) { ++notices; });
        act();
        // Notices may arrive only once pending work has run, so the count is read after that.
        t.run_until_parked();
        return notices;
    }
    void click_day(CalendarDate date, unsigned shown_month = 3)
    {
        // A missing cell ends only this helper, not the calling test, and the message names the id
        // that was looked for.
        ASSERT_TRUE(t.element(window, day_id(date, shown_month))) << day_id(date, shown_month);
        t.click(window, day_id(date, shown_month));
    }
    // Does not wait for the redraw: a caller either runs it inside notices_of, which waits, or
    // waits itself before looking at cells.
    void set_date(DateSelection selection)
    {
        state.update(t.app(), [&](CalendarState& calendar, gui::Context<CalendarState>& cx) {
            set_picker_date(calendar, std::move(selection), cx);
        });
    }
    CalendarState const& read() { return state.read(t.app()); }
    CalendarMonth shown() { return first_shown_month(read()); }
    // Null when the day is not drawn in that grid. The default grid is March's, so an April date
    // without a second argument means the April day at the end of March's grid.
    gui::RenderedElement const* cell(CalendarDate date, unsigned shown_month = 3)
    {
        return t.element(window, day_id(date, shown_month));
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
    // Declared after the app, as is the subscription below, so both are released before the app is
    // destroyed.
    gui::Entity<CalendarState> state;
    int months { 1 };
    ControlSize size { ControlSize::Md };
    gui::Subscription watch;
    // The selections emitted since the last clear, oldest first.
    std::vector<DateSelection> picks;
    // Last: its first frame reads the members above.
    gui::Window& window;
};

TEST_F(CalendarTest, TwoMonthsFromJulyShowSixWeeksEach)
{
    make(single_date(std::nullopt), { 2026, 7 }, 2);
    struct Case {
        CalendarDate date;
        unsigned grid;
        bool shown;
    };
    // August needs six rows, so July gets six too. July's 42 days run from the 28th of June to the
    // 8th of August, where five rows would have ended on the 1st. August's run from the 26th of
    // July to the 5th of September. The cases check the days on both sides of these edges.
    for (auto const& c : std::vector<Case> {
             { CalendarDate { year { 2026 }, month { 6 }, day { 28 } }, 7, true },
             { CalendarDate { year { 2026 }, month { 6 }, day { 27 } }, 7, false },
             { CalendarDate { year { 2026 }, month { 8 }, day { 8 } }, 7, true }, // the sixth week
             { CalendarDate { year { 2026 }, month { 8 }, day { 9 } }, 7, false },
             { CalendarDate { year { 2026 }, month { 7 }, day { 26 } }, 8, true },
             { CalendarDate { year { 2026 }, month { 9 }, day { 5 } }, 8, true },
             { CalendarDate { year { 2026 }, month { 9 }, day { 6 } }, 8, false },
         }) {
        SCOPED_TRACE(day_id(c.date, c.grid));
        EXPECT_EQ(t.element(window, day_id(c.date, c.grid)) != nullptr, c.shown);
    }
}

TEST_F(CalendarTest, TheArrowsMoveTheMonthsAcrossTheYearAndLeaveTheSelection)
{
    // The selected day lies outside the months visited, which shows that paging does not depend on
    // the selection.
    make(single_date(march(10)), { 2025, 12 });
    t.click(window, "next");
    EXPECT_EQ(shown(), (CalendarMonth { 2026, 1 }));
    // The last day of January is looked up to see that the click also redrew the grid, not just
    // changed the state.
    EXPECT_TRUE(t.element(window, day_id(CalendarDate { year { 2026 }, month { 1 }, day { 31 } }, 1)));
    t.click(window, "prev");
    t.click(window, "prev");
    EXPECT_EQ(shown(), (CalendarMonth { 2025, 11 }));
    EXPECT_EQ(read().date, single_date(march(10)));
    EXPECT_TRUE(picks.empty());
}

TEST_F(CalendarTest, ADayClickInSingleModeSetsTheDateAndRedrawsOnlyOnAChange)
{
    make(single_date(std::nullopt));
    struct Case {
        CalendarDate day;
        unsigned grid;
        int notices;
    };
    // The cases share one state and run in order: the second click finds the 10th already selected
    // by the first, so it still emits a pick but sends no notice.
    for (auto const& c : std::vector<Case> {
             { march(10), 3, 1 }, { march(10), 3, 0 }, // the picked day again: emitted, nothing changed
             { march(12), 3, 1 },
             { CalendarDate { year { 2026 }, month { 4 }, day { 2 } }, 3, 1 }, // April's, in March's grid
         }) {
        SCOPED_TRACE(day_id(c.day, c.grid));
        // Picks pile up across clicks, so clearing them here makes the comparison below cover this
        // click alone.
        picks.clear();
        EXPECT_EQ(notices_of([&] { click_day(c.day, c.grid); }), c.notices);
        EXPECT_EQ(read().date, single_date(c.day));
        EXPECT_EQ(picks, std::vector<DateSelection> { single_date(c.day) });
        EXPECT_EQ(shown(), (CalendarMonth { 2026, 3 })) << "the month shown stays";
    }
}

TEST_F(CalendarTest, RangeModeEmitsOnlyCompletedRanges)
{
    auto const none = std::nullopt;
    struct Case {
        char const* what;
        DateSelection before;
        std::vector<unsigned> clicks;
        DateSelection after;
        std::vector<DateSelection> picks;
    };
    // With a start and no end, a click on the start or later completes the range and emits it,
    // while an earlier click becomes the new start. From an empty range, clicking 20 and then 10
    // leaves the 10th as an open start with nothing emitted. A click on a complete range opens a
    // new one.
    for (auto const& c : std::vector<Case> {
             { "start, then an earlier day restarts", date_range(none, none), { 20, 10 }, date_range(march(10), none),
                 {} },
             { "then a later day completes", date_range(march(10), none), { 15 }, date_range(march(10), march(15)),
                 { date_range(march(10), march(15)) } },
             { "the start again: one day", date_range(march(10), none), { 10 }, date_range(march(10), march(10)),
                 { date_range(march(10), march(10)) } },
             { "a complete range restarts", date_range(march(10), march(15)), { 3 }, date_range(march(3), none), {} },
         }) {
        SCOPED_TRACE(c.what);
        make(c.before);
        for (auto const d : c.clicks)
            click_day(march(d));
        EXPECT_EQ(read().date, c.after);
        EXPECT_EQ(picks, c.picks);
    }
}

TEST_F(CalendarTest, SetPickerDateMovesToTheFirstDateAndNotifiesOnlyOnAChange)
{
    make(single_date(march(10)));
    struct Case {
        char const* what;
        std::function<void()> act;
        int notices;
        CalendarMonth shown;
    };
    // Order matters, as each step starts from the state the last one left. Setting the same
    // selection is silent while its month is shown, but after the arrow has moved to April it
    // changes the month back to March and so notifies once.
    for (auto const& c : std::vector<Case> {
             { "the same selection", [&] { set_date(single_date(march(10))); }, 0, { 2026, 3 } },
             { "after the arrows", [&] { t.click(window, "next"); }, 1, { 2026, 4 } },
             { "the same selection brings its month back", [&] { set_date(single_date(march(10))); }, 1, { 2026, 3 } },
             { "no date keeps the month", [&] { set_date(single_date(std::nullopt)); }, 1, { 2026, 3 } },
             { "a range without a start too", [&] { set_date(date_range(std::nullopt, march(9))); }, 1, { 2026, 3 } },
             { "a date of another year",
                 [&] {
                     set_date(single_date(CalendarDate { year { 2019 }, month { 11 }, day { 5 } }));
                 },
                 1, { 2019, 11 } },
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(notices_of(c.act), c.notices);
        EXPECT_EQ(shown(), c.shown);
    }
    EXPECT_TRUE(picks.empty()) << "changes from code are no picks";
}

TEST_F(CalendarTest, DaysLookByTheSelectionTheirMonthAndToday)
{
    // In March's grid: the 1st of March 2026 is a Sunday, so April's first days end the grid.
    auto const april = [](unsigned d) { return CalendarDate { year { 2026 }, month { 4 }, day { d } }; };
    // March's five rows end on Saturday the 4th of April, so this range runs past the month and
    // still leaves April days outside it to compare.
    make(date_range(march(28), april(2)));
    auto const accent = theme_color(&ThemePalette::accent, t.app());
    auto const fill = theme_color(&ThemePalette::hover_bg, t.app());
    auto const text = theme_color(&ThemePalette::text, t.app());
    auto const muted = theme_color(&ThemePalette::text_muted, t.app());
    auto const popover_text = theme_color(&ThemePalette::popover_text, t.app());
    struct Case {
        char const* what;
        CalendarDate day;
        // No value means that the cell paints no background at all.
        std::optional<gui::Hsla> background;
        gui::Hsla color;
        float border;
    };
    // Being in the range outweighs belonging to another month for the text colour: the 1st of
    // April keeps the normal text and only its fill is halved, while the 4th, outside the range,
    // is muted.
    for (auto const& c : std::vector<Case> {
             { "a plain day", march(10), std::nullopt, popover_text, 0 },
             { "today", march(4), std::nullopt, popover_text, 1 },
             { "the start", march(28), accent, theme_color(&ThemePalette::on_accent, t.app()), 0 },
             { "inside the range", march(30), fill, text, 0 },
             { "the next month's, inside", april(1), fill.opacity(0.5f), text, 0 },
             { "the next month's, outside", april(4), std::nullopt, muted, 0 },
         }) {
        SCOPED_TRACE(c.what);
        auto const* shown = cell(c.day);
        ASSERT_TRUE(shown);
        EXPECT_EQ(testing::background_of(shown), c.background);
        EXPECT_EQ(shown->text_style.color, c.color);
        EXPECT_FLOAT_EQ(shown->style.border_widths.top.to_pixels(14), c.border);
    }

    // Selecting today swaps its outline for the accent fill. The cell is looked up again after the
    // wait, so that it comes from the new frame.
    set_date(single_date(march(4)));
    t.run_until_parked();
    EXPECT_EQ(testing::background_of(cell(march(4))), accent);
    EXPECT_FLOAT_EQ(cell(march(4))->style.border_widths.top.to_pixels(14), 0) << "a selected today has no outline";
}

TEST_F(CalendarTest, TheSizeSetsTheCellsAndTheGaps)
{
    struct Case {
        ControlSize size;
        gui::Pixels cell, radius, grid_gap;
    };
    // The two smallest sizes share their measures. At the largest, the fourteen columns and the
    // gap alone take 14 * 35 + 17.5 = 507.5 px, which the 640 px wide window has room for.
    for (auto const& c : std::vector<Case> {
             { ControlSize::Xs, 24.5f, 3, 10.5f },
             { ControlSize::Sm, 24.5f, 3, 10.5f },
             { ControlSize::Md, 31.5f, 6, 14 },
             { ControlSize::Lg, 35, 12, 17.5f },
         }) {
        SCOPED_TRACE(static_cast<int>(c.size));
        make(single_date(std::nullopt), { 2026, 3 }, 2, c.size);
        auto const* march_cell = cell(march(10));
        auto const* april_cell = cell(CalendarDate { year { 2026 }, month { 4 }, day { 5 } }, 4);
        ASSERT_TRUE(march_cell && april_cell);
        EXPECT_FLOAT_EQ(march_cell->bounds.size.width, c.cell);
        EXPECT_FLOAT_EQ(march_cell->bounds.size.height, c.cell);
        EXPECT_FLOAT_EQ(march_cell->style.corner_radii.top_left.to_pixels(14), c.radius);
        // The 5th of April 2026 is a Sunday: its cell starts April's grid, right of March's.
        auto const saturday = cell(CalendarDate { year { 2026 }, month { 3 }, day { 14 } });
        ASSERT_TRUE(saturday);
        // The gap is measured from the right edge of March's last column to the left edge of
        // April's first.
        EXPECT_FLOAT_EQ(
            april_cell->bounds.origin.x - (saturday->bounds.origin.x + saturday->bounds.size.width), c.grid_gap);
    }
}

TEST(CalendarLooks, AMonthWithARangeAsKeptInALightAndADarkPreset)
{
    // Carries the state from the setup callback to the draw callback, which have only the app in
    // common, and keeps the entity alive between them.
    struct ShownCalendar {
        gui::Entity<CalendarState> state;
    };
    testing::expect_light_and_dark_snapshots(
        "calendar", { 280, 280 },
        [](gui::TestApp& t, gui::Window& window) {
            t.app().set_global(ShownCalendar { t.app().new_entity<CalendarState>([](gui::Context<CalendarState>&) {
                auto made = new_calendar_state(march(4));
                made.date = date_range(march(10), march(15));
                return made;
            }) });
            // Draws the page again now that the global holds a state.
            window.refresh();
            t.run_until_parked();
        },
        [](gui::Window& window, gui::App& app) {
            // The global is missing in a frame drawn before the setup has run; an empty entity
            // then gives a page without a calendar.
            auto const* shown = app.try_global<ShownCalendar>();
            return calendar_page(shown ? shown->state : gui::Entity<CalendarState> {}, 1, ControlSize::Md, window, app);
        });
}

} // namespace
} // namespace kovex::kit
