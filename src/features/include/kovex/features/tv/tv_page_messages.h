// What the live-TV page posts to the program: one JSON object each, its kind in "t". The
// gestures, keys and log lines have the chart page's shapes; "state" is the player's own.
#pragma once

#include <kovex/features/web_chart/page_messages.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace kovex::features::tv {

namespace page = web_chart::page;

// The player's choices: the volume taken as any number, clamped to 0..100 and rounded to the
// nearest whole number (halves away from zero).
struct TvState {
    bool playing { true };
    bool muted { true };
    std::uint8_t volume { 10 };
    bool operator==(TvState const&) const = default;
};

using TvPageMessage = std::variant<page::Boot, TvState, page::Log, page::AppKey, page::Pan, page::Zoom, page::DragStart,
    page::DragMove, page::DragEnd, page::Press>;

// Nothing for text that is not a JSON object, has no string "t", names no kind above, or lacks
// a member or has one of the wrong JSON type ("playing" and "muted" booleans, "volume" a
// number, "level", "msg" and "key" strings, points and deltas numbers). Extra members are
// ignored.
std::optional<TvPageMessage> parse_tv_page_message(std::string_view text);

// 0..100, rounded half away from zero; NaN is 0.
std::uint8_t tv_volume(double value);

} // namespace kovex::features::tv
