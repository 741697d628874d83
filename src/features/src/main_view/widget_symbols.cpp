// The widgets' symbols kept with the layouts and given back when the main view starts.
#include <kovex/features/main_view/widget_symbols.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/canvas_widget_views.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/storage/stores.h>

#include <algorithm>
#include <vector>

namespace kovex::features {

namespace {

using core::PanelKind;

std::optional<std::string> chart_state_symbol(MainView const& view, WidgetRef const& ref)
{
    if (!view.files)
        return std::nullopt;
    auto slot = storage::dock_chart_slot();
    if (auto const* dock = std::get_if<widget_ref::Dock>(&ref))
        slot = storage::dock_extra_chart_slot(dock->tab.instance);
    else if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
        slot = storage::canvas_chart_slot(canvas->window);
    return view.files->chart_state_store().chart_prefs(slot).symbol;
}

// The dock's and the canvas's members of the colour, in the order the link groups take them.
std::vector<WidgetRef> colour_members(MainView const& view, std::uint8_t colour)
{
    std::vector<WidgetRef> members;
    for (auto const& [tab, index] : view.dock.links)
        if (index == colour && core::panel_kind_linkable(tab.kind))
            members.push_back(widget_ref_of_tab(tab));
    std::vector<std::uint64_t> windows;
    for (auto const& window : view.canvas.windows)
        if (window.group && core::link_color_index(*window.group) == colour && core::panel_kind_linkable(window.kind))
            windows.push_back(window.id);
    std::sort(windows.begin(), windows.end());
    for (auto const id : windows)
        members.push_back(widget_ref::Canvas { id });
    return members;
}

} // namespace

bool dock_records_symbol(PanelKind kind)
{
    return core::panel_kind_linkable(kind) && kind != PanelKind::Chart && kind != PanelKind::News;
}

bool note_dock_widget_symbol(MainView& view, core::TabId tab, gui::App& app)
{
    if (!dock_records_symbol(tab.kind))
        return false;
    // A widget that shows no symbol now keeps its record.
    auto symbol = widget_current_symbol(view, widget_ref_of_tab(tab), app);
    if (!symbol)
        return false;
    // Upper case, as the symbols are written everywhere: a symbol typed in small letters is the
    // same symbol.
    auto upper = core::ascii_upper(*symbol);
    auto& recorded = view.dock.symbols[tab];
    if (recorded == upper)
        return false;
    recorded = std::move(upper);
    return true;
}

void record_dock_symbols(MainView& view, gui::App& app)
{
    bool changed = false;
    for (auto const& [kind, widget] : view.primaries)
        changed = note_dock_widget_symbol(view, { kind, 0 }, app) || changed;
    for (auto const& [tab, widget] : view.dock_instances)
        changed = note_dock_widget_symbol(view, tab, app) || changed;
    if (changed)
        save_dock(view);
}

std::optional<std::string> stored_widget_symbol(MainView const& view, WidgetRef const& ref)
{
    auto const kind = widget_kind(view, ref);
    if (!kind || *kind == PanelKind::News)
        return std::nullopt;
    if (*kind == PanelKind::Chart)
        return chart_state_symbol(view, ref);
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref)) {
        auto const found = view.canvas.symbols.find(canvas->window);
        return found == view.canvas.symbols.end() ? std::nullopt : std::optional(found->second);
    }
    auto const found = view.dock.symbols.find(*dock_tab_of(ref));
    return found == view.dock.symbols.end() ? std::nullopt : std::optional(found->second);
}

void restore_widget_symbols(MainView& view, gui::App& app)
{
    for (auto const& [kind, widget] : view.primaries)
        if (dock_records_symbol(kind))
            if (auto const symbol = stored_widget_symbol(view, widget_ref::Primary { kind }))
                canvas_widget_set_symbol(widget, *symbol, app);

    for (std::uint8_t colour = 0; colour < core::link_color_count; ++colour) {
        auto members = colour_members(view, colour);
        std::stable_partition(
            members.begin(), members.end(), [&](WidgetRef const& member) { return link_member_shown(view, member); });
        std::vector<LinkMember> facts;
        for (auto const& member : members)
            facts.push_back({ stored_widget_symbol(view, member), link_member_shown(view, member) });
        auto const symbol = choose_group_symbol(std::nullopt, facts);
        if (!symbol)
            continue;
        view.link_symbols[colour] = *symbol;
        // The extra dock instances and the canvas windows start on it when their views are made.
        for (auto const& member : members)
            if (std::holds_alternative<widget_ref::Primary>(member)
                && core::underlying_root(widget_current_symbol(view, member, app).value_or("")) != *symbol)
                set_widget_symbol(view, member, *symbol, app);
    }
    // What the primary widgets start on is their record from now on: only a later change of one
    // writes the layout.
    for (auto const& [kind, widget] : view.primaries)
        note_dock_widget_symbol(view, { kind, 0 }, app);
}

} // namespace kovex::features
