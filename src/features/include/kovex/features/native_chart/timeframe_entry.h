// Typing a timeframe on a focused chart: key strokes turned into interval events, the events
// applied to the view (the one-second commit, the rejected text shown for 1.2 s, saving a
// custom timeframe in add mode) and the prompt the chart body draws.
#pragma once

#include <kovex/features/native_chart/interval_text.h>

#include <gui/app.h>
#include <gui/input.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kovex::features::native_chart {

struct NativeChartView;

inline constexpr std::size_t max_interval_entry_bytes = 6;

namespace interval_event {
struct None { };
struct EntryEdited { };
struct EntryClosed {
    std::uint8_t handled { 0 };
};
struct Interval {
    ChartInterval interval;
};
struct Text {
    std::string text;
};
} // namespace interval_event

using ChartIntervalEvent = std::variant<interval_event::None, interval_event::EntryEdited, interval_event::EntryClosed,
    interval_event::Interval, interval_event::Text>;

// The typing state a chart view keeps.
struct TimeframeEntryState {
    std::string text; // at most 6 ASCII letters and digits
    bool adding { false }; // add mode: a committed custom timeframe is saved
    std::optional<std::string> hint; // a rejected text, shown for a moment
    std::uint64_t hint_counter { 0 }; // guards the delayed commit and the hint's end
};

// None while Control, Alt, the platform or the function key is held; "Backspace", "Escape" or
// "Enter" for those keys; the typed character when it is one ASCII letter or digit; else the
// key's own name.
std::optional<std::string> timeframe_entry_key(gui::Keystroke const& keystroke);

// One key stroke on the entry (the add-mode step first, then the typing).
ChartIntervalEvent timeframe_entry_step(TimeframeEntryState& entry, gui::Keystroke const& keystroke);

// "15 minutes", "2 hours", "1 day", "6 months".
std::string interval_phrase(ChartInterval interval);

// The two lines of the prompt, or none while the entry is closed; `error` marks "Not a
// timeframe".
struct TimeframePrompt {
    std::string title;
    std::string detail;
    bool error { false };

    bool operator==(TimeframePrompt const&) const = default;
};
std::optional<TimeframePrompt> timeframe_prompt(TimeframeEntryState const& entry);

// Applies an event to the view; the handled byte (non-zero consumes the key).
std::uint8_t handle_chart_interval_event(
    NativeChartView& view, ChartIntervalEvent event, gui::Context<NativeChartView>& cx);

// The chart's key handler for the entry; whether the key was consumed.
bool timeframe_entry_key_down(
    NativeChartView& view, gui::Keystroke const& keystroke, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
