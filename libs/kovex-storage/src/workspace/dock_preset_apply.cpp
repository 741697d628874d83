// The dock preset snapshot and apply over the chart state, the preferences and layout.json.
#include <kovex/storage/workspace/dock_preset_apply.h>

#include <kovex/core/text.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/workspace/dock_layout_file.h>
#include <kovex/storage/workspace/dock_layout_json.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string>

namespace kovex::storage {

namespace {

PresetError newer_version()
{
    return PresetError { PresetErrorKind::NewerVersion };
}

bool names_known_kind(Value const& tab)
{
    if (!tab.is_string())
        return true;
    auto const& text = tab.get_ref<std::string const&>();
    return core::panel_kind_from_name(std::string_view(text).substr(0, text.find('#'))).has_value();
}

bool tabs_name_known_kinds(Value const* tabs)
{
    return !tabs || !tabs->is_array() || std::ranges::all_of(*tabs, names_known_kind);
}

// Whether every tab name of the layout's tree and hidden list has a kind this build knows: the
// reader drops a tab it cannot read, which would lose a newer build's widget without a word.
// The reader has bounded the tree's depth before this walk.
bool names_only_known_kinds(Value const& node)
{
    if (!node.is_object())
        return true;
    if (!tabs_name_known_kinds(core::json_find(node, "tabs")))
        return false;
    auto const* children = core::json_find(node, "children");
    if (!children || !children->is_array())
        return true;
    return std::ranges::all_of(*children, [](Value const& child) {
        auto const* nested = child.is_object() ? core::json_find(child, "node") : nullptr;
        return !nested || names_only_known_kinds(*nested);
    });
}

} // namespace

PresetContent snapshot_dock_preset(
    core::DockLayout const& layout, std::string_view primary_symbol, DockPresetStores const& stores)
{
    auto tabs = core::dock_all_tabs(layout);
    core::TabId const primary_news { core::PanelKind::News, 0 };
    if (std::ranges::find(tabs, primary_news) == tabs.end())
        tabs.push_back(primary_news);

    PresetContent content;
    ChartPrefs const empty {};
    // The main dock chart always carries its sync number, so its default is the record a fresh
    // chart state gives it.
    auto fresh = default_chart_state();
    normalize_chart_sync_numbers(fresh);
    if (auto dock = chart_prefs_from_store(dock_chart_slot(), stores.charts); !chart_prefs_eq(dock, fresh.dock))
        content.dock_chart = std::move(dock);
    for (auto const tab : tabs) {
        if (tab.kind == core::PanelKind::Chart && tab.instance != 0) {
            auto prefs = chart_prefs_from_store(dock_extra_chart_slot(tab.instance), stores.charts);
            if (!chart_prefs_eq(prefs, empty))
                content.extra_charts.emplace(tab.instance, std::move(prefs));
        } else if (tab.kind == core::PanelKind::News) {
            auto key = news_view_key(tab.instance);
            if (auto symbols = prefs_news_symbols(key, stores.prefs))
                content.news.emplace(std::move(key), std::move(*symbols));
        }
    }
    content.layout = dock_layout_to_json_value(layout);
    if (auto const symbol = core::trim(primary_symbol); !symbol.empty())
        content.symbol = std::string(symbol);
    return content;
}

PresetResult<void> apply_dock_preset(PresetContent const& content, core::DockLayout const& current,
    DockPresetStores const& stores, core::Clock const& clock)
{
    auto read = parse_dock_layout(write_compact(content.layout));
    if (!read)
        return tl::unexpected(newer_version());
    // The older form has no "root" and its reader already refuses an unknown kind.
    auto const* root = core::json_find(content.layout, "root");
    if ((root && !names_only_known_kinds(*root)) || !tabs_name_known_kinds(core::json_find(content.layout, "hidden")))
        return tl::unexpected(newer_version());
    auto layout = std::move(*read);
    layout.next_instance = std::max(layout.next_instance, current.next_instance);

    std::set<std::uint64_t> charts;
    for (auto const tab : core::dock_all_tabs(layout))
        if (tab.kind == core::PanelKind::Chart && tab.instance != 0)
            charts.insert(tab.instance);
    std::map<std::uint64_t, ChartPrefs> kept;
    for (auto const& [instance, prefs] : content.extra_charts)
        if (charts.contains(instance))
            kept.emplace(instance, prefs);
    replace_dock_charts(content.dock_chart.value_or(ChartPrefs {}), std::move(kept), stores.charts);

    for (auto const& [key, symbols] : content.news)
        set_news_symbols(key, symbols, stores.prefs);
    save_dock_layout(layout, stores.channel, clock);
    return {};
}

} // namespace kovex::storage
