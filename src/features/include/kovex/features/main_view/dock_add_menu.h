// An island's add menu: the "Add widget" header and one row per widget kind, each adding the
// kind to the island on a click or dragging it like a tab; and the bookkeeping that keeps the
// open menu registered with the kit's dismiss registry.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovex::features {

// The rows' order.
inline constexpr std::array<core::PanelKind, core::panel_kind_count> add_menu_kinds { core::PanelKind::AccountDetails,
    core::PanelKind::Watchlist, core::PanelKind::OptionChain, core::PanelKind::Chart, core::PanelKind::Positions,
    core::PanelKind::OrderHistory, core::PanelKind::ActiveTrader, core::PanelKind::Level2, core::PanelKind::TimeSales,
    core::PanelKind::OrderEntry, core::PanelKind::Tv, core::PanelKind::News };

// Every island's menu is this one registration with the kit's menu keys.
inline constexpr std::string_view add_menu_id = "dock-add-menu";

// "add-7-OptionChain".
std::string add_menu_row_id(std::uint64_t island, core::PanelKind kind);
// The menu id under which an island's menu records a dismissal by an outside press.
std::string add_menu_dismissal_id(std::uint64_t island);

// The open menu's panel, drawn above everything beside the island's add button.
gui::AnyElement render_dock_add_menu(
    MainView& view, std::uint64_t island, gui::Window& window, gui::Context<MainView>& cx);

// At the start of a dock frame: the open add menu is registered under "dock-add-menu" while its
// island exists, and closed when the island went.
void keep_dock_menus_registered(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
