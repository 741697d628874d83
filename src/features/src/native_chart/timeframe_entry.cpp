// The timeframe typed on a chart: its key steps, its events and its prompt.
#include <kovex/features/native_chart/timeframe_entry.h>

#include <kovex/features/native_chart/interval_list.h>
#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/executor.h>

#include <chrono>

namespace kovex::features::native_chart {

namespace {

// The pause after the latest edit before the typed text is taken without Enter. Each edit starts a
// new wait.
constexpr auto commit_delay = std::chrono::seconds(1);
// How long rejected text stays on screen as a hint.
constexpr auto hint_duration = std::chrono::milliseconds(1200);

// Compared by hand, so the result does not depend on the locale and bytes above 127, which may be
// negative as char, are simply rejected.
bool is_ascii_alnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Named keys such as "Backspace" are longer than one byte, so they yield no character, just as an
// absent key does.
std::optional<char> typed_character(std::optional<std::string> const& key)
{
    if (key && key->size() == 1 && is_ascii_alnum((*key)[0]))
        return (*key)[0];
    return std::nullopt;
}

// Zero is excluded, so an entry cannot begin with it; later characters may be zero.
bool is_leading_digit(std::optional<char> c)
{
    return c && *c >= '1' && *c <= '9';
}

// The entry's text as Enter (or the commit) takes it.
ChartIntervalEvent take_entry_text(TimeframeEntryState& entry)
{
    // The text is taken out before parsing, so the entry is empty whether the result is an
    // interval or the rejected text.
    auto text = std::exchange(entry.text, {});
    if (auto const interval = parse_timeframe_entry(text))
        return interval_event::Interval { *interval };
    return interval_event::Text { std::move(text) };
}

// Waits, then commits only if the entry has not moved on. If "1" is typed at counter 5 and "5" at
// counter 6, the first wait wakes, sees 6 and stops; the second commits "15". The handle and
// counter are taken by value because the coroutine outlives its caller.
gui::Task<> commit_after_delay(gui::WeakEntity<NativeChartView> view, gui::App& app, std::uint64_t counter)
{
    co_await gui::timer(commit_delay);
    view.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        if (v.entry.hint_counter != counter || v.entry.text.empty())
            return;
        handle_chart_interval_event(v, take_entry_text(v.entry), cx);
    });
}

gui::Task<> clear_hint_after_delay(gui::WeakEntity<NativeChartView> view, gui::App& app, std::uint64_t counter)
{
    co_await gui::timer(hint_duration);
    view.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        // A newer edit, close, choice or hint has raised the counter, and this timer must not wipe
        // what that one set.
        if (v.entry.hint_counter != counter)
            return;
        v.entry.hint.reset();
        cx.notify();
    });
}

} // namespace

// Reduces a keystroke to one alphanumeric character or a key name. Control, alt, platform and
// function combinations give nothing, so shortcuts are not typed into the entry. Shift is not
// checked, which lets capitals through.
std::optional<std::string> timeframe_entry_key(gui::Keystroke const& keystroke)
{
    auto const& modifiers = keystroke.modifiers;
    if (modifiers.control || modifiers.alt || modifiers.platform || modifiers.function)
        return std::nullopt;
    if (keystroke.key == "backspace")
        return "Backspace";
    if (keystroke.key == "escape")
        return "Escape";
    if (keystroke.key == "enter")
        return "Enter";
    // The character produced is preferred to the key's name, since it reflects shift and layout.
    auto const& typed = keystroke.key_char ? *keystroke.key_char : keystroke.key;
    if (typed.size() == 1 && is_ascii_alnum(typed[0]))
        return typed;
    return keystroke.key;
}

// Advances the entry by one key and reports what happened. It touches only the entry; timers, the
// chart and repainting belong to handle_chart_interval_event, which must receive the result.
ChartIntervalEvent timeframe_entry_step(TimeframeEntryState& entry, gui::Keystroke const& keystroke)
{
    auto const key = timeframe_entry_key(keystroke);
    auto const ch = typed_character(key);
    // While adding with nothing typed, a key other than 1 to 9 ends the mode, even a modified one.
    // Escape counts as handled; other keys fall through and come back as None, so they keep their
    // usual effect.
    if (entry.adding && entry.text.empty() && !is_leading_digit(ch)) {
        entry.adding = false;
        ++entry.hint_counter;
        if (key == "Escape")
            return interval_event::EntryClosed { 1 };
    }
    // Shortcut combinations leave text already typed as it is.
    if (!key)
        return interval_event::None {};
    // With nothing typed, only 1 to 9 starts an entry; letters and zero are passed on for other
    // uses.
    if (entry.text.empty()) {
        if (!is_leading_digit(ch))
            return interval_event::None {};
        entry.text = std::string(1, *ch);
        return interval_event::EntryEdited {};
    }
    if (!ch) {
        if (key == "Enter")
            return take_entry_text(entry);
        if (key == "Backspace") {
            // The text is not empty here, so there is a character to remove. Removing the last one
            // closes the entry, and the key still counts as handled.
            entry.text.pop_back();
            if (!entry.text.empty())
                return interval_event::EntryEdited {};
            return interval_event::EntryClosed { 1 };
        }
        // Another named key abandons the text. Escape is used up by that, while an arrow key, for
        // instance, reports 0 and can still act elsewhere.
        entry.text.clear();
        return interval_event::EntryClosed { static_cast<std::uint8_t>(key == "Escape" ? 1 : 0) };
    }
    // At the length limit the character is dropped, but the event is still an edit, so the commit
    // delay starts again.
    if (entry.text.size() < max_interval_entry_bytes)
        entry.text += *ch;
    return interval_event::EntryEdited {};
}

// Whole hours are spelled as hours: 180 minutes gives "3 hours", 60 gives "1 hour" and 90 stays
// "90 minutes".
std::string interval_phrase(ChartInterval interval)
{
    auto count = static_cast<std::uint64_t>(interval.count);
    std::string unit;
    switch (interval.unit) {
    case IntervalUnit::Minutes:
        // Zero also divides by 60, so the second test keeps it as "0 minutes".
        if (count % 60 == 0 && count > 0) {
            count /= 60;
            unit = "hour";
        } else {
            unit = "minute";
        }
        break;
    case IntervalUnit::Days: unit = "day"; break;
    case IntervalUnit::Weeks: unit = "week"; break;
    case IntervalUnit::Months: unit = "month"; break;
    }
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// Typed text comes first, then the invitation to add, then a hint. The last field is true where
// the text is not a timeframe. With none of the three there is no prompt.
std::optional<TimeframePrompt> timeframe_prompt(TimeframeEntryState const& entry)
{
    if (!entry.text.empty()) {
        auto const interval = parse_timeframe_entry(entry.text);
        if (!interval)
            return TimeframePrompt { entry.text, "Not a timeframe", true };
        return TimeframePrompt { entry.text, (entry.adding ? "Add " : "") + interval_phrase(*interval), false };
    }
    if (entry.adding)
        return TimeframePrompt { "Add timeframe", "Type e.g. 2, 10m, 90 or 3h, then Enter", false };
    if (entry.hint)
        return TimeframePrompt { *entry.hint, "Not a timeframe", true };
    return std::nullopt;
}

// Carries out an event from a key or from the commit timer. The result is 0 when the key should go
// on to others. Each branch below raises the counter, which cancels timers started earlier.
std::uint8_t handle_chart_interval_event(
    NativeChartView& view, ChartIntervalEvent event, gui::Context<NativeChartView>& cx)
{
    auto& entry = view.entry;
    std::uint8_t handled = 1;
    // Returning here leaves the counter alone, so an unrelated key does not stop a pending commit.
    if (std::holds_alternative<interval_event::None>(event)) {
        return 0;
    } else if (std::holds_alternative<interval_event::EntryEdited>(event)) {
        entry.hint.reset();
        // The raised counter is stored in the lambda and then passed by value into the coroutine,
        // so it stays valid after the lambda is gone. Detaching lets the task run without an
        // owner.
        cx.spawn([counter = ++entry.hint_counter](gui::WeakEntity<NativeChartView> self, gui::App& app) {
              return commit_after_delay(std::move(self), app, counter);
          }).detach();
    } else if (auto const* closed = std::get_if<interval_event::EntryClosed>(&event)) {
        ++entry.hint_counter;
        entry.adding = false;
        handled = closed->handled;
    } else if (auto const* chosen = std::get_if<interval_event::Interval>(&event)) {
        ++entry.hint_counter;
        // Reads the mode and ends it in one step, so the interval is saved at most once.
        bool const adding = std::exchange(entry.adding, false);
        // Standard intervals are on the strip already, so only others are saved, and only when
        // there are prefs. The chart switches in either case.
        if (adding && !is_standard_chart_interval(chosen->interval) && view.prefs) {
            storage::add_chart_timeframe(format_chart_interval(chosen->interval), *view.prefs);
            // The strip rereads the saved list when it renders, so the windows are asked to draw
            // again.
            for (auto* window : cx.app().windows())
                window->refresh();
        }
        view.chart->set_interval(chosen->interval);
    } else if (auto* text = std::get_if<interval_event::Text>(&event)) {
        entry.hint = std::move(text->text);
        cx.spawn([counter = ++entry.hint_counter](gui::WeakEntity<NativeChartView> self, gui::App& app) {
              return clear_hint_after_delay(std::move(self), app, counter);
          }).detach();
    }
    cx.notify();
    return handled;
}

// Returns true when the key was used and should go no further.
bool timeframe_entry_key_down(NativeChartView& view, gui::Keystroke const& keystroke, gui::Context<NativeChartView>& cx)
{
    bool const was_adding = view.entry.adding;
    auto event = timeframe_entry_step(view.entry, keystroke);
    // A cancelled add can come back as None, which the handler returns on without a repaint, so
    // the change of mode is announced here.
    if (was_adding != view.entry.adding)
        cx.notify();
    return handle_chart_interval_event(view, std::move(event), cx) != 0;
}

} // namespace kovex::features::native_chart
