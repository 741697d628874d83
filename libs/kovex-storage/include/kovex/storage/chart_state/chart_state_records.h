// The records of chart_state.json: the saved state of every chart widget, their readers and
// writers, the read-only accessor of a chart's cells, and the slot keys that name a chart.
#pragma once

#include <kovex/storage/codec.h>
#include <kovex/storage/stored_record.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {

// Cells of one chart widget: the record itself and at most three entries of `cells`.
inline constexpr std::size_t MAX_CELLS = 4;

// Free-form settings by name ("candles.upColor", an input name), in ascending byte order.
using ChartValueMap = std::map<std::string, Value>;

struct ChartIndicator {
    std::string kind;
    ChartValueMap inputs;
    std::optional<std::string> color;
    bool hidden { false };
    bool operator==(ChartIndicator const&) const = default;
};

struct ChartScript {
    std::string name;
    std::string script;
    ChartValueMap inputs;
    ChartValueMap props;
    bool hidden { false };
    bool operator==(ChartScript const&) const = default;
};

// One chart widget, or one cell of a multi-chart widget. Members in written order.
struct ChartPrefs {
    std::optional<std::string> symbol;
    std::optional<std::string> interval;
    std::optional<std::string> style;
    ChartValueMap appearance;
    std::vector<ChartScript> scripts;
    std::vector<ChartIndicator> indicators;
    std::optional<std::string> layout;
    bool unlinked { false };
    // Cells 1 and up of a multi-chart layout; cell 0 is this record.
    std::vector<ChartPrefs> cells;
    // Number in the cloud-sync chart list.
    std::optional<std::uint8_t> slot;
    // The web chart kit's own saved state, kept as the opaque JSON text the page reported.
    std::optional<std::string> zazo;
    bool operator==(ChartPrefs const&) const = default;
};

// The root of chart_state.json.
struct ChartState {
    std::optional<std::string> account;
    ChartPrefs dock;
    std::map<std::uint64_t, ChartPrefs> canvas;
    std::map<std::uint64_t, ChartPrefs> dock_extra;
    // Every other top-level member, as a JSON object in the order read; written after the rest.
    Value other_keys = Value::object();
    bool operator==(ChartState const&) const = default;
};

ChartPrefs default_chart_prefs();
ChartState default_chart_state();

// What a read left out so the rest could be kept: a map entry of "canvas" or "dock_extra", or
// an element of "scripts", "indicators" or "cells", each with the error that made it unreadable
// (its path leads from the record read to the entry).
using DroppedChartItems = DroppedItems;

// The readers give the record or the error that fails it. Items dropped on the way go to
// `dropped` when given, otherwise each is logged as a warning.
ReadResult<ChartState> parse_chart_state(std::string_view text, DroppedChartItems* dropped = nullptr);
// Equal to parse_chart_state on the same JSON (a parsed value has no repeated keys to refuse).
ReadResult<ChartState> chart_state_from_json(Value const& value, DroppedChartItems* dropped = nullptr);
ReadResult<ChartPrefs> chart_prefs_from_json(Value const& value, DroppedChartItems* dropped = nullptr);

// The reader of a ChartPrefs held as a member of another stored record; drops go to `dropped`.
ReadResult<ChartPrefs> read_chart_prefs(Node node, DroppedChartItems& dropped);
// The root of a chart_state.json document parsed before; drops go to `dropped`.
ReadResult<ChartState> read_chart_state(Node node, DroppedChartItems& dropped);

// An object with every entry, in ascending key order.
Value ordered_map_to_json_object(ChartValueMap const& map);

// JSON objects with the keys, order and omissions of the written form.
Value chart_prefs_to_json(ChartPrefs const& prefs);
Value chart_indicator_to_json(ChartIndicator const& indicator);
Value chart_script_to_json(ChartScript const& script);
Value chart_state_to_json(ChartState const& state);

// The indented file form of chart_state.json; nothing follows the closing brace.
std::string write_chart_state(ChartState const& state);

// A copy of cell `cell`: the record itself for 0, an entry of `cells` for 1 and up, the
// default record past the last entry.
ChartPrefs chart_cell_prefs(ChartPrefs const& prefs, std::size_t cell);

// ---- Slots -------------------------------------------------------------------------------------

enum class ChartSlotKind : std::uint8_t { Dock, DockExtra, Canvas };

// Where one chart widget's record lives: the dock chart, a dock-extra tab by instance number,
// or a canvas window by id. `number` means nothing for the dock.
struct ChartSlot {
    ChartSlotKind kind { ChartSlotKind::Dock };
    std::uint64_t number { 0 };
    bool operator==(ChartSlot const&) const = default;
};

inline ChartSlot dock_chart_slot()
{
    return ChartSlot {};
}
inline ChartSlot dock_extra_chart_slot(std::uint64_t instance)
{
    return ChartSlot { ChartSlotKind::DockExtra, instance };
}
inline ChartSlot canvas_chart_slot(std::uint64_t window_id)
{
    return ChartSlot { ChartSlotKind::Canvas, window_id };
}

// "dock", "dockExtra:<n>" or "canvas:<n>", the number without sign or leading zeros.
std::string format_chart_slot_key(ChartSlot slot);

// The chart key back into a slot: exactly "dock", or "dockExtra" or "canvas" (case-sensitive),
// a colon and an unsigned 64-bit decimal number with an optional "+". Anything else is none.
std::optional<ChartSlot> parse_chart_slot_key(std::string_view key);

} // namespace kovex::storage
