// Readers and writers of the chart-state records, the cell accessor and the chart slot keys.
#include <kovex/storage/chart_state/chart_state_records.h>

#include <kovex/core/log.h>
#include <kovex/storage/stored_record.h>

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace kovex::storage {

namespace {

// Converts chart-state records to and from JSON with constant tables that serve both directions. A
// read passes one sink of dropped items down through the nested codecs: a container that loses an
// element records a single item for it, and puts its own index or key in front of the items
// reported by elements it keeps. Chart records contain chart records as cells, so the tables and
// codecs reach each other through read_chart_prefs and chart_prefs_to_json. The text forms of
// chart slots are made and parsed at the end from shared constants.
auto log()
{
    return core::logger("kovex_storage::chart_state");
}

constexpr std::string_view dock_key = "dock";
// Spelled differently from the record's "dock_extra" member: this one is the prefix of a slot key,
// not a member name.
constexpr std::string_view dock_extra_prefix = "dockExtra";
constexpr std::string_view canvas_prefix = "canvas";

std::string index_segment(std::size_t index)
{
    return "[" + std::to_string(index) + "]";
}

// Free-form settings by name, written in ascending key order; left out when empty.
constexpr auto value_map = text_map_of(stored_value, WhenEmpty::LeftOut);

// Free-form settings kept only when they are an object; anything else is no settings.
struct LenientValueMap {
    // Has no sink to report to, so settings lost here leave no dropped item and no log line.
    ReadResult<ChartValueMap> read(Node node) const
    {
        if (node.kind() != ValueKind::Object)
            return ChartValueMap {};
        auto map = value_map.read(node);
        return map ? std::move(*map) : ChartValueMap {};
    }
    std::optional<Value> write(ChartValueMap const& map) const { return value_map.write(map); }
};

// A chart record, whose own lenient members drop what they cannot read.
struct ChartPrefsCodec {
    // Calls the declared function instead of using prefs_record, because that table is defined
    // further down and itself holds this codec for its cells.
    ReadResult<ChartPrefs> read_with_drops(Node node, DroppedItems& dropped) const
    {
        return read_chart_prefs(node, dropped);
    }
    std::optional<Value> write(ChartPrefs const& prefs) const { return chart_prefs_to_json(prefs); }
};

// A list whose unreadable elements are dropped one by one, the rest kept in order; a value
// that is not an array is an empty list; an empty list is left out. Elements are read as the
// generic values they parsed to, so a key repeated inside one element takes its last value.
template<typename Codec>
struct LenientList {
    Codec element;

    auto read_with_drops(Node node, DroppedItems& dropped) const
    {
        using Item = typename decltype(read_through(element, node, dropped))::value_type;
        std::vector<Item> items;
        if (node.kind() != ValueKind::Array)
            return ReadResult<std::vector<Item>>(std::move(items));
        items.reserve(node.size());
        for (std::size_t i = 0; i < node.size(); ++i) {
            Node const item_node(node.element(i).value());
            // Marks where this element's own items begin. If the sink holds 3 items and element 2
            // adds two before failing, the sink is cut back to 3 and gets one item under "[2]", 4
            // in all; had the element been read, its two items would stay and gain the "[2]"
            // segment.
            auto const first = dropped.size();
            auto item = read_through(element, item_node, dropped);
            if (!item) {
                // What was dropped inside the element goes with it.
                dropped.resize(first);
                dropped.push_back(with_path_segment(std::move(item).error(), index_segment(i)));
                continue;
            }
            // Starts at the mark because the items before it belong to earlier elements, which
            // have their index already, or to other parts of the document.
            prefix_dropped(dropped, first, index_segment(i));
            items.push_back(std::move(*item));
        }
        return ReadResult<std::vector<Item>>(std::move(items));
    }
    template<typename T>
    std::optional<Value> write(std::vector<T> const& items) const
    {
        return list_of(element, WhenEmpty::LeftOut).write(items);
    }
};

template<typename Codec>
constexpr LenientList<Codec> lenient_list_of(Codec element)
{
    return { std::move(element) };
}

// "canvas" or "dock_extra": an entry whose key is no integer key or whose record does not
// read is dropped alone. A number given twice keeps the later record.
struct ChartMap {
    // `canvas` keeps this default and is written even when empty, while `dock_extra` asks to be
    // left out.
    WhenEmpty when_empty { WhenEmpty::Written };

    ReadResult<std::map<std::uint64_t, ChartPrefs>> read_with_drops(Node node, DroppedItems& dropped) const
    {
        // Unlike the lenient list, a value of the wrong type is a failure here and not an empty
        // map.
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
            // The same mark as in the lenient list, with the entry's key as the path segment
            // instead of an index.
            auto const first = dropped.size();
            auto record = read_chart_prefs(node.member(i), dropped);
            if (!record) {
                dropped.resize(first);
                dropped.push_back(with_path_segment(std::move(record).error(), key));
                continue;
            }
            prefix_dropped(dropped, first, key);
            // Assigning is what lets the later record win; a plain insert would keep the earlier
            // one. Items dropped inside the replaced record stay in the sink.
            charts.insert_or_assign(*number, std::move(*record));
        }
        return charts;
    }
    std::optional<Value> write(std::map<std::uint64_t, ChartPrefs> const& charts) const
    {
        return integer_map_of<std::uint64_t>(ChartPrefsCodec {}, when_empty).write(charts);
    }
};

// `kind` is required, so an indicator without it does not read, and the lenient list in
// prefs_record then drops that indicator alone.
constexpr auto indicator_record = stored_record<ChartIndicator>("ChartIndicator", ArrayForm::Accepted,
    core::MemberTable(core::member("kind", &ChartIndicator::kind, required(stored_text)),
        core::member("inputs", &ChartIndicator::inputs, value_map),
        core::member("color", &ChartIndicator::color, optional_of(stored_text)),
        core::member("hidden", &ChartIndicator::hidden, stored_flag)));

constexpr auto script_record = stored_record<ChartScript>("ChartScript", ArrayForm::Accepted,
    core::MemberTable(core::member("name", &ChartScript::name, stored_text),
        core::member("script", &ChartScript::script, required(stored_text)),
        core::member("inputs", &ChartScript::inputs, value_map), core::member("props", &ChartScript::props, value_map),
        core::member("hidden", &ChartScript::hidden, stored_flag)));

// The table is recursive through `cells`, whose elements are whole chart records with lenient
// lists of their own. `slot` is read as an 8-bit integer, 0 to 255.
constexpr auto prefs_record = stored_record<ChartPrefs>("ChartPrefs", ArrayForm::Accepted,
    core::MemberTable(core::member("symbol", &ChartPrefs::symbol, optional_of(stored_text)),
        core::member("interval", &ChartPrefs::interval, optional_of(stored_text)),
        core::member("style", &ChartPrefs::style, optional_of(stored_text)),
        core::member("appearance", &ChartPrefs::appearance, LenientValueMap {}),
        core::member("scripts", &ChartPrefs::scripts, lenient_list_of(record_of(script_record))),
        core::member("indicators", &ChartPrefs::indicators, lenient_list_of(record_of(indicator_record))),
        core::member("layout", &ChartPrefs::layout, optional_of(stored_text)),
        core::member("unlinked", &ChartPrefs::unlinked, stored_flag),
        core::member("cells", &ChartPrefs::cells, lenient_list_of(ChartPrefsCodec {})),
        core::member("slot", &ChartPrefs::slot, optional_of(stored_integer<std::uint8_t>)),
        core::member("zazo", &ChartPrefs::zazo, optional_of(stored_text))));

// The only table here that refuses the array form: the top level has to be an object.
constexpr auto state_record = stored_record<ChartState, &ChartState::other_keys>("ChartState", ArrayForm::Refused,
    core::MemberTable(core::member("account", &ChartState::account, optional_of(stored_text)),
        core::member("dock", &ChartState::dock, ChartPrefsCodec {}),
        core::member("canvas", &ChartState::canvas, ChartMap {}),
        core::member("dock_extra", &ChartState::dock_extra, ChartMap { WhenEmpty::LeftOut })));

// Runs `read` with the caller's sink, or with one whose items are logged once the read is done.
template<typename Read>
auto read_with_drops(std::string_view context, DroppedChartItems* dropped, Read read)
{
    // A caller that passes a sink takes over the reporting; nothing is logged in that case.
    if (dropped)
        return read(*dropped);
    DroppedChartItems local;
    auto result = read(local);
    // After a failed read the local items are discarded unlogged, since no record came out of it
    // and the caller gets the error.
    if (result)
        for (auto const& item : local)
            log()->warn("{}: dropped unreadable entry ({})", context, item.to_string());
    return result;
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
        return read_record_text(text, [&](Node node) { return state_record.read(node, sink); });
    });
}

ReadResult<ChartState> chart_state_from_json(Value const& value, DroppedChartItems* dropped)
{
    return read_with_drops(
        "chart_state.json", dropped, [&](DroppedChartItems& sink) { return state_record.read(Node(value), sink); });
}

ReadResult<ChartPrefs> chart_prefs_from_json(Value const& value, DroppedChartItems* dropped)
{
    return read_with_drops(
        "chart record", dropped, [&](DroppedChartItems& sink) { return read_chart_prefs(Node(value), sink); });
}

ReadResult<ChartPrefs> read_chart_prefs(Node node, DroppedChartItems& dropped)
{
    return prefs_record.read(node, dropped);
}

ReadResult<ChartState> read_chart_state(Node node, DroppedChartItems& dropped)
{
    return state_record.read(node, dropped);
}

Value chart_indicator_to_json(ChartIndicator const& indicator)
{
    return indicator_record.value(indicator);
}

Value chart_script_to_json(ChartScript const& script)
{
    return script_record.value(script);
}

Value ordered_map_to_json_object(ChartValueMap const& map)
{
    // value_map would not do here: it leaves an empty map out, and there would be no value to
    // dereference.
    return *text_map_of(stored_value).write(map);
}

Value chart_prefs_to_json(ChartPrefs const& prefs)
{
    return prefs_record.value(prefs);
}

Value chart_state_to_json(ChartState const& state)
{
    return state_record.value(state);
}

std::string write_chart_state(ChartState const& state)
{
    return write_indented(chart_state_to_json(state));
}

// Cell 0 is the record itself and the others are counted from 1. With three entries in `cells`,
// cell 3 is cells[2] and cell 4 gets a default record. The result is a copy, so changing it does
// not change `prefs`.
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
    // Reached only by a kind outside the three enumerators, which is then treated as the dock.
    return std::string(dock_key);
}

std::optional<ChartSlot> parse_chart_slot_key(std::string_view key)
{
    // The dock has no number, so only the bare word matches; "dock:3" goes on to the prefix checks
    // and is refused there.
    if (key == dock_key)
        return dock_chart_slot();
    auto const colon = key.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto const prefix = key.substr(0, colon);
    auto digits = key.substr(colon + 1);
    // One leading plus is tolerated because std::from_chars would not take it: "canvas:+7" is slot
    // 7, and is formatted back as "canvas:7".
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    // Also refuses a second sign or colon, as in "canvas:++7" or "canvas:1:2". Leading zeros pass,
    // so "canvas:007" and "canvas:7" name the same slot.
    for (char const c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::uint64_t number = 0;
    auto const [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // A number beyond 64 bits, such as 18446744073709551616, is reported as out of range and
    // refused instead of wrapping to another slot.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (prefix == dock_extra_prefix)
        return dock_extra_chart_slot(number);
    if (prefix == canvas_prefix)
        return canvas_chart_slot(number);
    return std::nullopt;
}

} // namespace kovex::storage
