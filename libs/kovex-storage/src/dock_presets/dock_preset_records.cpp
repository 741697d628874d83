// The records of dock_presets.json, each described once by its member table.
#include <kovex/storage/dock_presets/dock_preset_records.h>

#include <kovex/core/market/outside_symbol.h>
#include <kovex/storage/stored_record.h>

#include <cstdint>
#include <nlohmann/json.hpp>

namespace kovex::storage {

namespace {

ReadResult<ChartPrefs> read_chart_prefs_member(Node node)
{
    return chart_prefs_from_json(node.value());
}

constexpr auto chart_prefs = via(read_chart_prefs_member, chart_prefs_to_json);

constexpr auto file_record = stored_record<File>(
    "File", ArrayForm::Accepted, core::MemberTable(core::member("presets", &File::presets, list_of(stored_value))));

// The preset's own members; its content's members stand beside them in the same object.
constexpr auto preset_record = stored_record<DockPreset>("DockPreset", ArrayForm::Refused,
    core::MemberTable(core::member("id", &DockPreset::id, required(stored_text)),
        core::member("name", &DockPreset::name, required(stored_text)),
        core::member("createdAt", &DockPreset::created, stored_integer<std::int64_t>),
        core::member("updatedAt", &DockPreset::updated, stored_integer<std::int64_t>)));

constexpr auto content_record = stored_record<PresetContent>("PresetContent", ArrayForm::Refused,
    core::MemberTable(core::member("layout", &PresetContent::layout, required(stored_value)),
        core::member("dockChart", &PresetContent::dock_chart, optional_of(chart_prefs)),
        core::member("extraCharts", &PresetContent::extra_charts,
            integer_map_of<std::uint64_t>(chart_prefs, WhenEmpty::LeftOut)),
        core::member("news", &PresetContent::news, text_map_of(list_of(stored_text), WhenEmpty::LeftOut)),
        core::member("symbol", &PresetContent::symbol, optional_of(stored_text))));

} // namespace

ReadResult<File> read_presets_file(std::string_view text)
{
    return read_record_text(text, read_presets_root);
}

ReadResult<File> read_presets_root(Node root)
{
    return file_record.read(root);
}

ReadResult<DockPreset> read_dock_preset(Value const& value)
{
    // The preset's own members are read first, in the order of the object; its content then
    // reads the same object, where the preset's members are keys it does not know.
    auto preset = KX_TRY(preset_record.read(Node(value)));
    preset.content = KX_TRY(read_preset_content(value));
    return preset;
}

ReadResult<PresetContent> read_preset_content(Value const& members)
{
    auto content = KX_TRY(content_record.read(Node(members)));
    // The preset's symbol passes the rule every outside symbol passes (presets come from cloud
    // sync too); one that is no symbol is left out.
    if (content.symbol)
        content.symbol = core::normalize_outside_symbol(*content.symbol);
    return content;
}

Value dock_preset_to_json(DockPreset const& preset)
{
    auto object = preset_record.value(preset);
    content_record.write_members(preset.content, object);
    return object;
}

std::string write_presets_file(std::vector<Value> const& presets)
{
    return write_indented(file_record.value(File { presets }));
}

} // namespace kovex::storage
