// Readers and writers of the chart-state records, the cell accessor and the chart slot keys.
#include <kovex/storage/chart_state/chart_state_records.h>

#include <kovex/core/json.h>
#include <kovex/core/log.h>

#include <array>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace kovex::storage {

namespace {

auto log()
{
    return core::logger("kovex_storage::chart_state");
}

constexpr std::array<std::string_view, 4> state_keys { "account", "dock", "canvas", "dock_extra" };
constexpr std::array<std::string_view, 11> prefs_keys { "symbol", "interval", "style", "appearance", "scripts",
    "indicators", "layout", "unlinked", "cells", "slot", "zazo" };
constexpr std::array<std::string_view, 4> indicator_keys { "kind", "inputs", "color", "hidden" };
constexpr std::array<std::string_view, 5> script_keys { "name", "script", "inputs", "props", "hidden" };

constexpr std::string_view dock_key = "dock";
constexpr std::string_view dock_extra_prefix = "dockExtra";
constexpr std::string_view canvas_prefix = "canvas";

// Puts `segment` in front of the paths of the items dropped since `first`, so each names its
// place from the record being read.
void prefix_dropped(DroppedChartItems& dropped, std::size_t first, std::string_view segment)
{
    for (std::size_t i = first; i < dropped.size(); ++i)
        dropped[i] = with_path_segment(std::move(dropped[i]), segment);
}

std::string index_segment(std::size_t index)
{
    return "[" + std::to_string(index) + "]";
}

ReadResult<ChartValueMap> read_value_map(Node node)
{
    return read_text_map(node, read_value);
}

// Free-form settings kept only when they are an object; anything else is no settings.
ChartValueMap read_lenient_map(Node node)
{
    if (node.kind() != ValueKind::Object)
        return {};
    auto map = read_value_map(node);
    return map ? std::move(*map) : ChartValueMap {};
}

// A list whose unreadable elements are dropped one by one, the rest kept in order; a value
// that is not an array is an empty list. Elements are read as the generic values they parsed
// to, so a key repeated inside one element takes its last value.
template<typename T, typename Read>
std::vector<T> read_lenient_list(Node node, DroppedChartItems& dropped, Read read)
{
    std::vector<T> items;
    if (node.kind() != ValueKind::Array)
        return items;
    items.reserve(node.size());
    for (std::size_t i = 0; i < node.size(); ++i) {
        Node const element(node.element(i).value());
        auto const first = dropped.size();
        auto item = read(element, dropped);
        if (!item) {
            // What was dropped inside the element goes with it.
            dropped.resize(first);
            dropped.push_back(with_path_segment(std::move(item).error(), index_segment(i)));
            continue;
        }
        prefix_dropped(dropped, first, index_segment(i));
        items.push_back(std::move(*item));
    }
    return items;
}

ReadResult<ChartIndicator> read_indicator(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "ChartIndicator", indicator_keys, ArrayForm::Accepted));
    ChartIndicator indicator;
    KX_TRY(reader.read_required("kind", indicator.kind, read_text));
    KX_TRY(reader.read("inputs", indicator.inputs, read_value_map));
    KX_TRY(reader.read_optional("color", indicator.color, read_text));
    KX_TRY(reader.read("hidden", indicator.hidden, read_bool));
    return indicator;
}

ReadResult<ChartScript> read_script(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "ChartScript", script_keys, ArrayForm::Accepted));
    ChartScript script;
    KX_TRY(reader.read("name", script.name, read_text));
    KX_TRY(reader.read_required("script", script.script, read_text));
    KX_TRY(reader.read("inputs", script.inputs, read_value_map));
    KX_TRY(reader.read("props", script.props, read_value_map));
    KX_TRY(reader.read("hidden", script.hidden, read_bool));
    return script;
}

ReadResult<ChartPrefs> read_prefs(Node node, DroppedChartItems& dropped);

// Reads a lenient list member and names the member in the paths of what it dropped.
template<typename T, typename Read>
void read_lenient_member(
    RecordReader const& reader, std::string_view key, std::vector<T>& target, DroppedChartItems& dropped, Read read)
{
    auto member = reader.find(key);
    if (!member)
        return;
    auto const first = dropped.size();
    target = read_lenient_list<T>(*member, dropped, read);
    prefix_dropped(dropped, first, key);
}

ReadResult<ChartPrefs> read_prefs(Node node, DroppedChartItems& dropped)
{
    auto reader = KX_TRY(RecordReader::open(node, "ChartPrefs", prefs_keys, ArrayForm::Accepted));
    ChartPrefs prefs;
    KX_TRY(reader.read_optional("symbol", prefs.symbol, read_text));
    KX_TRY(reader.read_optional("interval", prefs.interval, read_text));
    KX_TRY(reader.read_optional("style", prefs.style, read_text));
    if (auto appearance = reader.find("appearance"))
        prefs.appearance = read_lenient_map(*appearance);
    read_lenient_member(reader, "scripts", prefs.scripts, dropped,
        [](Node element, DroppedChartItems&) { return read_script(element); });
    read_lenient_member(reader, "indicators", prefs.indicators, dropped,
        [](Node element, DroppedChartItems&) { return read_indicator(element); });
    KX_TRY(reader.read_optional("layout", prefs.layout, read_text));
    KX_TRY(reader.read("unlinked", prefs.unlinked, read_bool));
    read_lenient_member(reader, "cells", prefs.cells, dropped,
        [](Node element, DroppedChartItems& inner) { return read_prefs(element, inner); });
    KX_TRY(reader.read_optional("slot", prefs.slot, read_integer<std::uint8_t>));
    KX_TRY(reader.read_optional("zazo", prefs.zazo, read_text));
    return prefs;
}

// "canvas" or "dock_extra": an entry whose key is no integer key or whose record does not
// read is dropped alone. A number given twice keeps the later record.
ReadResult<std::map<std::uint64_t, ChartPrefs>> read_chart_map(Node node, DroppedChartItems& dropped)
{
    if (node.kind() != ValueKind::Object)
        return read_failure(node.wrong_type("an object"));
    std::map<std::uint64_t, ChartPrefs> charts;
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto const& key = node.key(i);
        auto number = read_integer_key(node, i, std::numeric_limits<std::uint64_t>::max());
        if (!number) {
            dropped.push_back(with_path_segment(std::move(number).error(), key));
            continue;
        }
        auto const first = dropped.size();
        auto record = read_prefs(node.member(i), dropped);
        if (!record) {
            dropped.resize(first);
            dropped.push_back(with_path_segment(std::move(record).error(), key));
            continue;
        }
        prefix_dropped(dropped, first, key);
        charts.insert_or_assign(*number, std::move(*record));
    }
    return charts;
}

ReadResult<ChartState> read_state(Node node, DroppedChartItems& dropped)
{
    auto reader = KX_TRY(RecordReader::open(node, "ChartState", state_keys, ArrayForm::Refused));
    ChartState state;
    KX_TRY(reader.read_optional("account", state.account, read_text));
    auto read_part = [&](std::string_view key, auto& target, auto read) -> ReadResult<void> {
        auto member = reader.find(key);
        if (!member)
            return {};
        auto const first = dropped.size();
        auto value = read(*member, dropped);
        if (!value)
            return read_failure(with_path_segment(std::move(value).error(), key));
        prefix_dropped(dropped, first, key);
        target = std::move(*value);
        return {};
    };
    KX_TRY(read_part("dock", state.dock, read_prefs));
    KX_TRY(read_part("canvas", state.canvas, read_chart_map));
    KX_TRY(read_part("dock_extra", state.dock_extra, read_chart_map));
    state.other_keys = reader.unknown_members();
    return state;
}

// Runs `read` with the caller's sink, or with one whose items are logged once the read is done.
template<typename Read>
auto read_with_drops(std::string_view context, DroppedChartItems* dropped, Read read)
{
    if (dropped)
        return read(*dropped);
    DroppedChartItems local;
    auto result = read(local);
    if (result)
        for (auto const& item : local)
            log()->warn("{}: dropped unreadable entry ({})", context, item.to_string());
    return result;
}

Value chart_map_json(std::map<std::uint64_t, ChartPrefs> const& charts)
{
    Value object = Value::object();
    for (auto const& [number, prefs] : charts)
        core::json_append_new_member(object, std::to_string(number), chart_prefs_to_json(prefs));
    return object;
}

template<typename T, typename Write>
Value list_json(std::vector<T> const& items, Write write)
{
    Value array = Value::array();
    for (auto const& item : items)
        array.push_back(write(item));
    return array;
}

} // namespace

ChartPrefs default_chart_prefs()
{
    return ChartPrefs {};
}

ChartState default_chart_state()
{
    return ChartState {};
}

ReadResult<ChartState> parse_chart_state(std::string_view text, DroppedChartItems* dropped)
{
    return read_with_drops("chart_state.json", dropped, [&](DroppedChartItems& sink) {
        return read_record_text(text, [&](Node node) { return read_state(node, sink); });
    });
}

ReadResult<ChartState> chart_state_from_json(Value const& value, DroppedChartItems* dropped)
{
    return read_with_drops(
        "chart_state.json", dropped, [&](DroppedChartItems& sink) { return read_state(Node(value), sink); });
}

ReadResult<ChartPrefs> chart_prefs_from_json(Value const& value, DroppedChartItems* dropped)
{
    return read_with_drops(
        "chart record", dropped, [&](DroppedChartItems& sink) { return read_prefs(Node(value), sink); });
}

ReadResult<ChartIndicator> chart_indicator_from_json(Value const& value)
{
    return read_indicator(Node(value));
}

ReadResult<ChartScript> chart_script_from_json(Value const& value)
{
    return read_script(Node(value));
}

ReadResult<ChartPrefs> read_chart_prefs(Node node, DroppedChartItems& dropped)
{
    return read_prefs(node, dropped);
}

Value chart_indicator_to_json(ChartIndicator const& indicator)
{
    Value object = Value::object();
    object["kind"] = indicator.kind;
    if (!indicator.inputs.empty())
        object["inputs"] = ordered_map_to_json_object(indicator.inputs);
    if (indicator.color)
        object["color"] = *indicator.color;
    if (indicator.hidden)
        object["hidden"] = true;
    return object;
}

Value chart_script_to_json(ChartScript const& script)
{
    Value object = Value::object();
    object["name"] = script.name;
    object["script"] = script.script;
    if (!script.inputs.empty())
        object["inputs"] = ordered_map_to_json_object(script.inputs);
    if (!script.props.empty())
        object["props"] = ordered_map_to_json_object(script.props);
    if (script.hidden)
        object["hidden"] = true;
    return object;
}

Value ordered_map_to_json_object(ChartValueMap const& map)
{
    Value object = Value::object();
    for (auto const& [key, value] : map)
        core::json_append_new_member(object, key, value);
    return object;
}

Value chart_prefs_to_json(ChartPrefs const& prefs)
{
    Value object = Value::object();
    if (prefs.symbol)
        object["symbol"] = *prefs.symbol;
    if (prefs.interval)
        object["interval"] = *prefs.interval;
    if (prefs.style)
        object["style"] = *prefs.style;
    if (!prefs.appearance.empty())
        object["appearance"] = ordered_map_to_json_object(prefs.appearance);
    if (!prefs.scripts.empty())
        object["scripts"] = list_json(prefs.scripts, chart_script_to_json);
    if (!prefs.indicators.empty())
        object["indicators"] = list_json(prefs.indicators, chart_indicator_to_json);
    if (prefs.layout)
        object["layout"] = *prefs.layout;
    if (prefs.unlinked)
        object["unlinked"] = true;
    if (!prefs.cells.empty())
        object["cells"] = list_json(prefs.cells, chart_prefs_to_json);
    if (prefs.slot)
        object["slot"] = static_cast<std::uint64_t>(*prefs.slot);
    if (prefs.zazo)
        object["zazo"] = *prefs.zazo;
    return object;
}

Value chart_state_to_json(ChartState const& state)
{
    Value object = Value::object();
    if (state.account)
        object["account"] = *state.account;
    object["dock"] = chart_prefs_to_json(state.dock);
    object["canvas"] = chart_map_json(state.canvas);
    if (!state.dock_extra.empty())
        object["dock_extra"] = chart_map_json(state.dock_extra);
    if (state.other_keys.is_object())
        for (auto const& [key, value] : state.other_keys.items())
            // A kept key never overrides a record member of the same name.
            if (!object.contains(key) && key != "account" && key != "dock_extra")
                object[key] = value;
    return object;
}

std::string write_chart_state(ChartState const& state)
{
    return write_indented(chart_state_to_json(state));
}

ChartPrefs chart_cell_prefs(ChartPrefs const& prefs, std::size_t cell)
{
    if (cell == 0)
        return prefs;
    if (cell <= prefs.cells.size())
        return prefs.cells[cell - 1];
    return default_chart_prefs();
}

std::string format_chart_slot_key(ChartSlot slot)
{
    switch (slot.kind) {
    case ChartSlotKind::Dock: return std::string(dock_key);
    case ChartSlotKind::DockExtra: return std::string(dock_extra_prefix) + ":" + std::to_string(slot.number);
    case ChartSlotKind::Canvas: return std::string(canvas_prefix) + ":" + std::to_string(slot.number);
    }
    return std::string(dock_key);
}

std::optional<ChartSlot> parse_chart_slot_key(std::string_view key)
{
    if (key == dock_key)
        return dock_chart_slot();
    auto const colon = key.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto const prefix = key.substr(0, colon);
    auto digits = key.substr(colon + 1);
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    for (char const c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::uint64_t number = 0;
    auto const [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (prefix == dock_extra_prefix)
        return dock_extra_chart_slot(number);
    if (prefix == canvas_prefix)
        return canvas_chart_slot(number);
    return std::nullopt;
}

} // namespace kovex::storage
