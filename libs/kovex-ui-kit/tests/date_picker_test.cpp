// The date picker through the headless harness: its trigger text and icons, range picks that
// commit on the second click, the press outside that closes the popover without the trigger
// reopening it, its keys, clearing, presets, the months shown, where the popover goes, the
// trigger's metrics, and snapshots of an open range picker.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/calendar/calendar.h>
#include <kovex/kit/prim/calendar/date_picker.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr CalendarDate march(unsigned d)
{
    return CalendarDate { year { 2026 }, month { 3 }, day { d } };
}

std::string day_id(unsigned d, unsigned m = 3)
{
    // Day cells are found by date and month number: the 10th of March is "2026-03-10_3" and
    // day_id(15, 4) is "2026-04-15_4".
    return format_calendar_date(CalendarDate { year { 2026 }, month { m }, day { d } }, "%Y-%m-%d") + "_"
        + std::to_string(m);
}

// The calendar shows March 2026 with today the 4th, whatever the real date.
void show_march(gui::Entity<DatePickerState> const& picker, gui::App& app)
{
    // The month shown belongs to the calendar, an entity inside the picker's state, so that is the
    // one to update and notify. Call this after the picker is made, as each new picker brings a
    // new calendar.
    picker.read(app).calendar.update(app, [](CalendarState& calendar, gui::Context<CalendarState>& cx) {
        calendar.today = march(4);
        calendar.year = 2026;
        calendar.month = 3;
        cx.notify();
    });
}

// Frame after frame, as a display would draw them, until the popover's entrance is over.
void settle_entrance(gui::TestApp& t)
{
    // Moves the clock in frame-long steps until at least 200 ms have gone by, so it may overshoot
    // by less than one frame.
    for (auto shown = gui::Duration(0); shown < 200ms; shown += gui::Window::animation_frame_interval)
        t.advance_clock(gui::Window::animation_frame_interval);
}

class DatePickerTest : public ::testing::Test {
protected:
    // The window opens in the initialiser list and may draw at once. That works because the window
    // is the last member and `state` is still empty then, so the page comes out blank.
    DatePickerTest()
        : window(testing::open_rooted_window(
            t, { 640, 480 }, [this](gui::Window& shown, gui::App& app) { return page(shown, app); }))
    {
        // Coming after the window is opened is soon enough: the first picker is drawn only when
        // make() refreshes the window.
        testing::load_fonts_and_icons(t);
        install_menus(t.app());
    }

    // The picker of `state`, if made, in a box at `at`; the page logs the Escape that reaches it.
    gui::AnyElement page(gui::Window& shown, gui::App& app)
    {
        // The page stands above the picker in the tree, so its handler sees a CloseDatePicker
        // action only when the picker didn't keep it. That is how the tests tell an Escape that
        // was used from one passed on.
        auto page = gui::div();
        page.id("page").size_full().relative().on_action<prim_date_picker::CloseDatePicker>(
            [this](prim_date_picker::CloseDatePicker const&, gui::Window&, gui::App&) {
                passed.push_back("CloseDatePicker");
            });
        if (!state)
            return gui::AnyElement(std::move(page));
        // The picker element is built anew for each frame from the lasting state, so `configure`
        // is called again each time and has to be repeatable.
        auto picker = new_date_picker(state);
        if (configure)
            picker = configure(std::move(picker));
        auto box = gui::div();
        box.absolute().left(gui::px(at.x)).top(gui::px(at.y)).w(gui::px(width));
        box.child(std::move(picker).into_element(shown, app));
        return gui::AnyElement(std::move(page).child(std::move(box)));
    }

    // Replaces the picker on the page and can be called several times in one test. The new
    // subscription takes the place of the old one and `changes` is emptied, so the log covers the
    // latest picker only. `passed` isn't reset.
    void make(DateSelection initial, std::function<DatePicker(DatePicker)> configured = {},
        gui::Point<gui::Pixels> place = { 10, 10 }, gui::Pixels box_width = 240)
    {
        state = t.app().new_entity<DatePickerState>([&](gui::Context<DatePickerState>& cx) {
            return new_date_picker_state(std::move(initial), clock, window, cx);
        });
        changes.clear();
        watch = t.app().subscribe<DatePickerChanged>(
            state, [this](gui::Entity<DatePickerState>, DatePickerChanged const& changed, gui::App&) {
                changes.push_back(changed.date);
            });
        configure = std::move(configured);
        at = place;
        width = box_width;
        // The page reads plain members of the fixture, and a change to those notifies nobody, so
        // the redraw has to be asked for.
        window.refresh();
        t.run_until_parked();
    }
    // An empty range picker on March 2026. The month is set after make() because make() creates
    // the calendar it belongs to.
    void make_range(std::function<DatePicker(DatePicker)> configure = {})
    {
        make(date_range(std::nullopt, std::nullopt), std::move(configure));
        show_march(state, t.app());
        t.run_until_parked();
    }
    // Gives the picker the keyboard without a click, which would also open it.
    void focus()
    {
        window.focus(read().focus_handle);
        t.run_until_parked();
    }
    DatePickerState const& read() { return state.read(t.app()); }
    CalendarState const& calendar() { return read().calendar.read(t.app()); }
    gui::Bounds trigger() { return t.bounds(window, "date-picker-input").value_or(gui::Bounds {}); }
    // Looked up in the kit's menu records by the picker's key and the window, so it is nullopt
    // while no popover is recorded.
    std::optional<gui::Bounds> popover() { return menu_bounds_of(read().menu_key, window.id()); }
    std::optional<std::string> label() { return date_selection_label(read().date, read().date_format); }
    // Whether the last frame drew text, all of it in `color`.
    bool all_text_in(gui::Hsla color)
    {
        // all_of alone would also be true for a frame without text, so any_of asks for at least
        // one glyph run first. Other primitives are passed over.
        auto const& drawn = window.scene().primitives;
        auto const is_text
            = [](gui::Primitive const& primitive) { return std::holds_alternative<gui::GlyphRun>(primitive.kind); };
        return std::any_of(drawn.begin(), drawn.end(), is_text)
            && std::all_of(drawn.begin(), drawn.end(), [&](gui::Primitive const& primitive) {
                   return !is_text(primitive) || std::get<gui::GlyphRun>(primitive.kind).color == color;
               });
    }
    std::size_t icons(char const* path) { return testing::sprites_of(window, path).size(); }

    testing::ThemeGuard theme;
    gui::TestApp t;
    // Today is 2023-11-14 (UTC), away from the March the tests show.
    core::ManualClock const clock { 1'700'000'000'000 };
    gui::Entity<DatePickerState> state;
    std::function<DatePicker(DatePicker)> configure;
    gui::Point<gui::Pixels> at { 10, 10 };
    gui::Pixels width { 240 };
    // Assigned anew by each make(), which ends the listening to the picker before.
    gui::Subscription watch;
    std::vector<DateSelection> changes;
    std::vector<std::string> passed;
    // Last: its first frame reads the members above.
    gui::Window& window;
};

TEST_F(DatePickerTest, ANewRangePickerShowsThePlaceholderMutedAndOpensOnTodaysMonth)
{
    make(date_range(std::nullopt, std::nullopt));
    EXPECT_EQ(label(), std::nullopt);
    // The popover is closed, so the trigger's text is all the text there is to check.
    EXPECT_TRUE(all_text_in(theme_color(&ThemePalette::text_muted, t.app()))) << "\"Select date\"";
    EXPECT_EQ(icons("icons/calendar.svg"), 1u);
    EXPECT_EQ(icons("icons/circle-x.svg"), 0u);

    t.click(window, "date-picker-input");
    ASSERT_TRUE(read().open);
    EXPECT_TRUE(t.element(window, gui::ElementId("calendar", read().calendar.id())));
    // The expected month is worked out from the same clock in local time. The clock stands at
    // 22:13 UTC on the 14th, already the 15th in some time zones, but November in all of them, and
    // only the month is compared.
    auto const today = local_today(clock);
    EXPECT_EQ(first_shown_month(calendar()),
        (CalendarMonth { static_cast<int>(today.year()), static_cast<unsigned>(today.month()) }));
}

TEST_F(DatePickerTest, ARangeIsCommittedOnTheSecondClickOnly)
{
    make_range();
    // Set on the state directly; the label below is put together from the state's format at the
    // time of the call.
    state.update(t.app(), [](DatePickerState& picker, auto&) { picker.date_format = "%m/%d/%Y"; });
    t.click(window, "date-picker-input");
    t.click(window, day_id(10));
    EXPECT_TRUE(changes.empty()) << "a half-picked range is not reported";
    EXPECT_TRUE(read().open);
    // The half-picked range lives in the calendar alone; the picker's own date changes only when
    // both ends are there.
    EXPECT_EQ(calendar().date, date_range(march(10), std::nullopt));

    t.click(window, day_id(15));
    // The second click reports the whole range once, with no separate event for its start.
    EXPECT_EQ(changes, std::vector<DateSelection> { date_range(march(10), march(15)) });
    EXPECT_EQ(read().date, date_range(march(10), march(15)));
    EXPECT_FALSE(read().open);
    EXPECT_FALSE(popover()) << "a closed popover leaves no bounds behind";
    EXPECT_EQ(label(), "03/10/2026 - 03/15/2026");
    EXPECT_TRUE(all_text_in(theme_color(&ThemePalette::text, t.app()))) << "a complete value is no placeholder";
    EXPECT_TRUE(read().focus_handle.is_focused(window)) << "a pick gives the picker the keyboard";
}

TEST_F(DatePickerTest, ClosingBeforeTheSecondClickKeepsTheCommittedRange)
{
    make(date_range(march(1), march(3)));
    show_march(state, t.app());
    t.click(window, "date-picker-input");
    t.click(window, day_id(10));
    // The click on a day has brought the focus inside the picker, without which Escape wouldn't
    // reach it.
    ASSERT_TRUE(read().focus_handle.contains_focused(window));
    t.press(window, "escape");
    EXPECT_FALSE(read().open);
    EXPECT_EQ(read().date, date_range(march(1), march(3)));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(calendar().date, date_range(march(10), std::nullopt)) << "until the next opening";

    t.click(window, "date-picker-input");
    // Opening copies the committed range back into the calendar, and that is what drops the
    // abandoned start on the 10th.
    EXPECT_EQ(calendar().date, date_range(march(1), march(3)));
}

// A press outside closes the popover at once, and when that press was on the trigger, its own
// release would count as a click and open it again. The recorded dismissal lets the trigger
// swallow that click. The record holds for less than 700 ms: 699 is still held back, 700 opens.
TEST_F(DatePickerTest, APressOutsideClosesThePopoverAndTheTriggerIgnoresAClickWithin700Ms)
{
    struct Case {
        char const* what;
        bool on_trigger;
        // Between the press and the click on the trigger.
        gui::Duration delay;
        bool reopened;
    };
    gui::Point<gui::Pixels> const elsewhere { 600, 450 };
    for (auto const& c : std::vector<Case> {
             { "elsewhere, the trigger at once", false, 0ms, false },
             { "elsewhere, the trigger 699 ms later", false, 699ms, false },
             { "elsewhere, the trigger 700 ms later", false, 700ms, true },
             { "on the trigger, released 100 ms later", true, 100ms, false },
         }) {
        SCOPED_TRACE(c.what);
        // Each case gets a new picker with an id of its own, so a dismissal left by the case
        // before can't count here.
        make_range();
        t.click(window, "date-picker-input");
        ASSERT_TRUE(read().open);
        // The trigger lies outside the popover, so a press on it dismisses like any other. The
        // other point, (600, 450), is near the window's far corner, away from both.
        auto const pressed_at = c.on_trigger ? trigger().center() : elsewhere;
        t.mouse_down(window, pressed_at);
        EXPECT_FALSE(read().open) << "the press alone closes it";
        if (!c.on_trigger)
            t.mouse_up(window, pressed_at);
        // In the trigger case the button is still held down during this delay, and the release
        // below completes the click.
        t.advance_clock(c.delay);
        if (c.on_trigger)
            t.mouse_up(window, pressed_at);
        else
            t.click(window, "date-picker-input");
        EXPECT_EQ(read().open, c.reopened);
        if (!c.reopened) {
            // No time has passed since the ignored click, so what opens the picker here is that
            // the record was used up, not that it ran out. Either way each case ends with the
            // popover open, which the checks after the loop build on.
            t.click(window, "date-picker-input");
            EXPECT_TRUE(read().open) << "a dismissal holds back one click only";
        }
    }

    // A release outside without its press, and a press inside, leave it open.
    t.mouse_up(window, elsewhere);
    EXPECT_TRUE(read().open);
    // Pressing the button for the previous month counts as inside the popover.
    t.mouse_down(window, t.bounds(window, "prev")->center());
    EXPECT_TRUE(read().open);
    t.mouse_up(window, t.bounds(window, "prev")->center());

    // The record is the picker's own, under its name.
    t.mouse_down(window, elsewhere);
    // The record is kept under the state's id and a fixed name, so two pickers on one page don't
    // hold back each other's clicks.
    EXPECT_TRUE(menu_just_dismissed(state.id(), "date-picker", t.app()));
    // make_range() empties the log for each case, so this speaks for the last picker: dismissing
    // it and pressing its month button report no date.
    EXPECT_TRUE(changes.empty());
}

TEST_F(DatePickerTest, EnterOpensAndEscapeClosesWhileThePickerHasTheKeyboard)
{
    make_range();
    focus();
    EXPECT_TRUE(t.press(window, "enter"));
    EXPECT_TRUE(read().open);
    EXPECT_TRUE(t.press(window, "escape"));
    EXPECT_FALSE(read().open);
    EXPECT_TRUE(read().focus_handle.is_focused(window));
    // The open picker used the Escape itself, so the page's handler wasn't reached.
    EXPECT_TRUE(passed.empty());
    // The closed picker still has the focus, so the action starts there and travels up to the
    // page.
    t.press(window, "escape");
    EXPECT_EQ(passed, std::vector<std::string> { "CloseDatePicker" }) << "a closed picker passes Escape on";

    // Looks the element up at each call, because the border has to be read from the frame drawn
    // after the focus changed.
    auto const trigger_border = [&] { return t.element(window, "date-picker-input")->style.border_color; };
    EXPECT_EQ(trigger_border(), theme_color(&ThemePalette::focus_ring, t.app()));
    window.blur();
    t.run_until_parked();
    EXPECT_EQ(trigger_border(), theme_color(&ThemePalette::input_border, t.app()));
}

// Clearing runs once with the popover closed and once with it open, since the button sits on the
// trigger and its click could also be taken as one that opens or dismisses.
TEST_F(DatePickerTest, ACleanablePickerClearsToAnEmptyValueOfItsMode)
{
    for (bool const open : { false, true }) {
        SCOPED_TRACE(open ? "open" : "closed");
        make(date_range(march(1), march(3)), [](DatePicker picker) { return picker.with_cleanable(true); });
        // The clear button takes the calendar icon's place while there is a value, so just one of
        // the two is drawn.
        EXPECT_EQ(icons("icons/circle-x.svg"), 1u);
        EXPECT_EQ(icons("icons/calendar.svg"), 0u);
        if (open)
            t.click(window, "date-picker-input");
        ASSERT_EQ(read().open, open);
        t.click(window, "clean");
        // An empty range isn't the same value as an empty single date; keeping the variant is what
        // lets the next picks make a range again.
        EXPECT_EQ(read().date, date_range(std::nullopt, std::nullopt)) << "still a range picker";
        EXPECT_EQ(calendar().date, date_range(std::nullopt, std::nullopt));
        EXPECT_EQ(changes, std::vector<DateSelection> { date_range(std::nullopt, std::nullopt) });
        EXPECT_FALSE(read().open) << "the trigger under the button did not take the click";
        EXPECT_EQ(icons("icons/circle-x.svg"), 0u);
        EXPECT_EQ(icons("icons/calendar.svg"), 1u);
        t.click(window, "date-picker-input");
        EXPECT_TRUE(read().open) << "the clear leaves no record that swallows the next click";
    }
}

TEST_F(DatePickerTest, ADisabledPickerIsFadedWithoutIconsAndOpensOnlyByItsKey)
{
    // The picker has a value and is cleanable, so the missing clear icon below comes from its
    // being disabled.
    make(single_date(march(2)), [](DatePicker picker) { return picker.with_cleanable(true).with_disabled(true); });
    EXPECT_EQ(t.element(window, "date-picker-input")->style.opacity, 0.5f);
    EXPECT_EQ(icons("icons/circle-x.svg"), 0u);
    EXPECT_EQ(icons("icons/calendar.svg"), 0u);
    t.click(window, "date-picker-input");
    EXPECT_FALSE(read().open);
    focus();
    // Being disabled stops the trigger's click but not the key, which acts on the focused state.
    t.press(window, "enter");
    EXPECT_TRUE(read().open);
}

TEST_F(DatePickerTest, TheCalendarShowsTheMonthsAskedForAndOneForNone)
{
    struct Case {
        // Nullopt leaves with_number_of_months uncalled and so tests the default, two months. Zero
        // is passed on and still shows one.
        std::optional<unsigned> months;
        bool april, may;
    };
    for (auto const& c : std::vector<Case> {
             { std::nullopt, true, false },
             { 0u, false, false },
             { 1u, false, false },
             { 3u, true, true },
         }) {
        SCOPED_TRACE(c.months ? std::to_string(*c.months) : "default");
        make(single_date(march(2)), [months = c.months](DatePicker picker) {
            if (months)
                picker.with_number_of_months(*months);
            return picker;
        });
        // The date is in March, so the calendar opens there without show_march() and the extra
        // months follow it.
        t.click(window, "date-picker-input");
        EXPECT_TRUE(t.element(window, day_id(18)));
        // The 15th is in the middle of its month, so it can't turn up among the neighbouring days
        // that fill out another month's weeks.
        EXPECT_EQ(t.element(window, day_id(15, 4)) != nullptr, c.april);
        EXPECT_EQ(t.element(window, day_id(15, 5)) != nullptr, c.may);
    }
}

// The picker starts as one for a single date. A preset brings a whole selection, its kind
// included, so choosing the first turns it into a range picker and choosing the second turns it
// back.
TEST_F(DatePickerTest, PresetsApplyTheirValueVariantIncluded)
{
    make(single_date(std::nullopt), [](DatePicker picker) {
        return date_picker_presets(std::move(picker),
            { { "Mid March", date_range(march(10), march(15)) }, { "The 4th", single_date(march(4)) } });
    });
    t.click(window, "date-picker-input");
    // The presets' buttons are numbered in the order they were given.
    auto const button = t.bounds(window, gui::ElementId("preset", 0));
    ASSERT_TRUE(button);
    // The rem is 14 px here, and 1.5 times 14 is 21.
    EXPECT_FLOAT_EQ(button->size.height, 21) << "1.5 rem";
    t.click(window, gui::ElementId("preset", 0));
    EXPECT_EQ(read().date, date_range(march(10), march(15)));
    EXPECT_EQ(changes, std::vector<DateSelection> { date_range(march(10), march(15)) });
    EXPECT_FALSE(read().open);
    EXPECT_EQ(calendar().date, date_range(march(10), march(15)));
    EXPECT_EQ(first_shown_month(calendar()), (CalendarMonth { 2026, 3 }));

    // Picks follow the range the preset brought.
    t.click(window, "date-picker-input");
    t.click(window, day_id(20));
    // The count is still the preset's one: in range mode the first pick isn't reported.
    EXPECT_EQ(changes.size(), 1u);
    t.click(window, day_id(22));
    EXPECT_EQ(read().date, date_range(march(20), march(22)));

    t.click(window, "date-picker-input");
    t.click(window, gui::ElementId("preset", 1));
    EXPECT_EQ(read().date, single_date(march(4)));
    // One change each for the first preset, the picked range and the second preset.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(DatePickerTest, TheOpenPopoverRestsUnderTheTriggerInsideTheWindow)
{
    struct Case {
        char const* where;
        gui::Point<gui::Pixels> at;
        // None: at the trigger's left edge.
        std::optional<gui::Pixels> right;
    };
    // In the second case the trigger covers x 500 to 620 and the popover is too wide to start at
    // 500, so it is moved left until its right edge is 8 px from the window's, at 632.
    for (auto const& c : std::vector<Case> {
             { "room enough", { 10, 10 }, std::nullopt },
             { "at the right edge", { 500, 10 }, 640 - 8 },
         }) {
        SCOPED_TRACE(c.where);
        make(single_date(march(2)), {}, c.at, 120);
        t.click(window, "date-picker-input");
        // The panel has to have come to rest, or its bounds would be those of a frame in the
        // middle of the entrance.
        settle_entrance(t);
        auto const panel = popover();
        ASSERT_TRUE(panel);
        auto const under = trigger();
        // The gap to the trigger's bottom edge is 5.25 px in both cases, as the shift is only
        // sideways.
        EXPECT_FLOAT_EQ(panel->origin.y, under.origin.y + under.size.height + 5.25f);
        if (c.right)
            EXPECT_FLOAT_EQ(panel->origin.x + panel->size.width, *c.right);
        else
            EXPECT_FLOAT_EQ(panel->origin.x, c.at.x);
    }
}

TEST_F(DatePickerTest, TheTriggerTakesItsMetricsFromTheSize)
{
    struct Case {
        ControlSize size;
        gui::Pixels height, padding_y, padding_x, text;
    };
    // Several of the sizes are fractions of a 14 px rem, which explains the odd values: 17.5 is
    // 1.25 rem, 12.25 is 0.875 and 10.5 is 0.75.
    for (auto const& c : std::vector<Case> {
             { ControlSize::Xs, 17.5f, 0, 4, 10.5f },
             { ControlSize::Sm, 21, 2, 8, 12.25f },
             { ControlSize::Md, 28, 8, 12, 12.25f },
             { ControlSize::Lg, 38.5f, 10, 16, 14 },
         }) {
        SCOPED_TRACE(static_cast<int>(c.size));
        make(single_date(march(2)), [size = c.size](DatePicker picker) { return picker.with_size(size); });
        auto const* shown = t.element(window, "date-picker-input");
        ASSERT_TRUE(shown);
        // Padding and font size are stored as lengths that may be relative, so they are turned
        // into pixels with the same 14 px rem.
        auto const& padding = shown->style.padding;
        // Every value is a whole number of quarter pixels, exact in a float.
        std::array<gui::Pixels, 4> const measured { shown->bounds.size.height, padding.top.absolute().to_pixels(14),
            padding.left.absolute().to_pixels(14), shown->text_style.font_size.to_pixels(14) };
        EXPECT_EQ(measured, (std::array<gui::Pixels, 4> { c.height, c.padding_y, c.padding_x, c.text }));
    }
}

TEST_F(DatePickerTest, TwoPickersBindTheirKeysOnce)
{
    // Read after the fixture has installed the menus, so their bindings are already in the count
    // and only the pickers' own are measured.
    auto const before = t.app().keymap().size();
    make(single_date(std::nullopt));
    make(date_range(std::nullopt, std::nullopt));
    // Two bindings in all, not two for each picker, so making a state again must not add them a
    // second time.
    EXPECT_EQ(t.app().keymap().size(), before + 2);
}

TEST(DatePickerLooks, AnOpenRangePickerAsKeptInALightAndADarkPreset)
{
    // Carries the picker from the set-up callback to the drawing one, which share nothing but the
    // app. As a global it also keeps the state alive for as long as it is set.
    struct ShownPicker {
        gui::Entity<DatePickerState> state;
    };
    testing::expect_light_and_dark_snapshots(
        "date-picker-open", { 400, 340 },
        [](gui::TestApp& t, gui::Window& window) {
            auto picker = t.app().new_entity<DatePickerState>([&](gui::Context<DatePickerState>& cx) {
                core::ManualClock const clock;
                auto made = new_date_picker_state(date_range(march(10), march(15)), clock, window, cx);
                made.date_format = "%m/%d/%Y";
                return made;
            });
            // Pins the month and the marked day, so the picture doesn't depend on the day the test
            // runs.
            show_march(picker, t.app());
            t.app().set_global(ShownPicker { picker });
            // The window may have drawn a page without the picker already, and setting the global
            // doesn't announce itself here, so a redraw is asked for before the click looks for
            // the trigger.
            window.refresh();
            t.run_until_parked();
            t.click(window, "date-picker-input");
            // The snapshot is meant to show the popover at rest, so the entrance has to be over
            // first.
            settle_entrance(t);
        },
        [](gui::Window& window, gui::App& app) {
            auto page = gui::div();
            page.id("page").size_full().p(gui::px(12));
            // Absent until the set-up callback has run; a frame drawn before that is an empty
            // page.
            if (auto const* shown = app.try_global<ShownPicker>()) {
                auto picker = date_picker_presets(new_date_picker(shown->state).with_number_of_months(1),
                    { { "Last 7 days", date_range(march(8), march(15)) },
                        { "This month", date_range(march(1), march(31)) } });
                auto box = gui::div();
                box.w(gui::px(220)).child(std::move(picker).into_element(window, app));
                page.child(std::move(box));
            }
            return gui::AnyElement(std::move(page));
        });
}

} // namespace
} // namespace kovex::kit
