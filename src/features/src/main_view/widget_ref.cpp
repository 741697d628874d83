// The conversions between dock tabs and widget references.
#include <kovex/features/main_view/widget_ref.h>

namespace kovex::features {

// Converts between dock tabs and widget references, and derives a panel kind and a readable text
// from a reference. Instance 0 of a kind stands for its primary widget, so the directions agree:
// tab {Chart, 0} becomes Primary {Chart}, which dock_tab_of turns back into {Chart, 0}.
WidgetRef widget_ref_of_tab(core::TabId tab)
{
    if (tab.instance == 0)
        return widget_ref::Primary { tab.kind };
    return widget_ref::Dock { tab };
}

std::optional<core::TabId> dock_tab_of(WidgetRef const& ref)
{
    if (auto const* primary = std::get_if<widget_ref::Primary>(&ref))
        return core::TabId { primary->kind, 0 };
    if (auto const* dock = std::get_if<widget_ref::Dock>(&ref))
        return dock->tab;
    return std::nullopt;
}

std::optional<core::PanelKind> widget_ref_kind(WidgetRef const& ref)
{
    if (auto const tab = dock_tab_of(ref))
        return tab->kind;
    // A canvas reference has no dock tab and holds just a window id, so its kind has to come from
    // the window record.
    return std::nullopt;
}

std::string widget_ref_text(WidgetRef const& ref)
{
    if (auto const* primary = std::get_if<widget_ref::Primary>(&ref))
        return "main(" + std::string(core::panel_kind_name(primary->kind)) + ")";
    if (auto const* dock = std::get_if<widget_ref::Dock>(&ref))
        return "dock(" + core::tab_id_text(dock->tab) + ")";
    return "canvas(" + std::to_string(std::get<widget_ref::Canvas>(ref).window) + ")";
}

} // namespace kovex::features
