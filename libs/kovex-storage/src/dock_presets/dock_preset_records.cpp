// Reading and writing the records of dock_presets.json with the stored-record codec.
#include <kovex/storage/dock_presets/dock_preset_records.h>

#include <array>
#include <nlohmann/json.hpp>

namespace kovex::storage {

namespace {

constexpr std::array<std::string_view, 1> file_keys { "presets" };
constexpr std::array<std::string_view, 4> preset_keys { "id", "name", "createdAt", "updatedAt" };
constexpr std::array<std::string_view, 5> content_keys { "layout", "dockChart", "extraCharts", "news", "symbol" };

bool is_preset_key(std::string_view key)
{
    for (auto own : preset_keys)
        if (own == key)
            return true;
    return false;
}

ReadResult<ChartPrefs> read_chart_prefs_member(Node node)
{
    return chart_prefs_from_json(node.value());
}

ReadResult<std::vector<std::string>> read_text_list(Node node)
{
    return read_list(node, read_text);
}

} // namespace

ReadResult<File> read_presets_file(std::string_view text)
{
    return read_record_text(text, [](Node root) -> ReadResult<File> {
        auto reader = KX_TRY(RecordReader::open(root, "File", file_keys, ArrayForm::Accepted));
        File file;
        KX_TRY(reader.read("presets", file.presets, [](Node node) { return read_list(node, read_value); }));
        return file;
    });
}

ReadResult<DockPreset> read_dock_preset(Value const& value)
{
    Node const node(value);
    auto reader = KX_TRY(RecordReader::open(node, "DockPreset", preset_keys, ArrayForm::Refused));
    DockPreset preset;
    auto content_members = Value::object();
    // Type errors are found in member order; missing members are looked at afterwards.
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto const& key = node.key(i);
        auto member = node.member(i);
        if (!is_preset_key(key)) {
            content_members[key] = member.value();
            continue;
        }
        auto read_member = [&]() -> ReadResult<void> {
            if (key == "id")
                preset.id = KX_TRY(read_text(member));
            else if (key == "name")
                preset.name = KX_TRY(read_text(member));
            else if (key == "createdAt")
                preset.created = KX_TRY(read_integer<std::int64_t>(member));
            else
                preset.updated = KX_TRY(read_integer<std::int64_t>(member));
            return {};
        };
        if (auto read = read_member(); !read)
            return read_failure(with_path_segment(std::move(read).error(), key));
    }
    KX_TRY(reader.required("id"));
    KX_TRY(reader.required("name"));
    preset.content = KX_TRY(read_preset_content(content_members));
    return preset;
}

ReadResult<PresetContent> read_preset_content(Value const& members)
{
    Node const node(members);
    auto reader = KX_TRY(RecordReader::open(node, "PresetContent", content_keys, ArrayForm::Refused));
    PresetContent content;
    KX_TRY(reader.read_required("layout", content.layout, read_value));
    KX_TRY(reader.read_optional("dockChart", content.dock_chart, read_chart_prefs_member));
    KX_TRY(reader.read("extraCharts", content.extra_charts,
        [](Node map) { return read_integer_map<std::uint64_t>(map, read_chart_prefs_member); }));
    KX_TRY(reader.read("news", content.news, [](Node map) { return read_text_map(map, read_text_list); }));
    KX_TRY(reader.read_optional("symbol", content.symbol, read_text));
    return content;
}

Value dock_preset_to_json(DockPreset const& preset)
{
    auto object = Value::object();
    object["id"] = preset.id;
    object["name"] = preset.name;
    object["createdAt"] = preset.created;
    object["updatedAt"] = preset.updated;
    auto const& content = preset.content;
    object["layout"] = content.layout;
    if (content.dock_chart)
        object["dockChart"] = chart_prefs_to_json(*content.dock_chart);
    if (!content.extra_charts.empty()) {
        auto charts = Value::object();
        for (auto const& [instance, prefs] : content.extra_charts)
            charts[std::to_string(instance)] = chart_prefs_to_json(prefs);
        object["extraCharts"] = std::move(charts);
    }
    if (!content.news.empty()) {
        auto news = Value::object();
        for (auto const& [key, symbols] : content.news)
            news[key] = symbols;
        object["news"] = std::move(news);
    }
    if (content.symbol)
        object["symbol"] = *content.symbol;
    return object;
}

std::string write_presets_file(std::vector<Value> const& presets)
{
    auto root = Value::object();
    root["presets"] = Value::array();
    for (auto const& preset : presets)
        root["presets"].push_back(preset);
    return write_indented(root);
}

} // namespace kovex::storage
