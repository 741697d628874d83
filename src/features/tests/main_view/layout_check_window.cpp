/*
 * Brings up a signed-in workspace for a given screen, theme, font scale and dock layout, and lists
 * the text and controls that are badly laid out in it. The constructor runs the window to a
 * settled frame, and open_side_panel can then add a docked ticket or the chat. The fault search
 * reads what the window has drawn, so any change of state needs a redraw before it.
 */
#include "layout_check_window.h"

#include "layout_check.h"
#include "trading_day.h"
#include "workspace_harness.h"

#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace kovex::features::testing {

// Dividing by the scale gives logical size, and the casts drop fractions: 2880 by 1800 at scale 2
// becomes "1440x900@2".
std::string screen_name(Screen screen)
{
    return std::to_string(static_cast<int>(screen.width / screen.scale)) + "x"
        + std::to_string(static_cast<int>(screen.height / screen.scale)) + "@"
        + std::to_string(static_cast<int>(screen.scale));
}

MainWindow::MainWindow(Screen screen, kit::ThemePreset theme, float font_scale, std::optional<core::DockLayout> dock)
    : w(WorkspaceOptions { .dock = std::move(dock),
        .size = { screen.width / screen.scale, screen.height / screen.scale },
        .seed = [font_scale](storage::Stores& files) { storage::set_font_scale(font_scale, files.prefs_store()); } })
{
    w.window().set_scale_factor(screen.scale);
    kit::set_theme_preset(theme, w.app());
    w.sign_in();
    deliver_trading_day(*w.harness);
    w.redraw();
    // The workspace fades in after signing in.
    w.test().advance_clock(std::chrono::seconds(2));
    // Draws again because moving the clock alone leaves the last frame as it was, part way through
    // the fade.
    w.redraw();
}

bool MainWindow::dock_ticket_in_sidebar()
{
    // The preference is written before staging, so the ticket is staged with floating already off.
    storage::set_ticket_floating(false, w.files->prefs_store());
    stage_from_watchlist(w, "AAPL", false);
    // The sidebar's spring runs to rest frame by frame.
    for (int frame = 0; frame < 90; ++frame) {
        // Ninety steps of 17 ms cover 1530 ms, with a redraw after each so the spring sees every
        // frame.
        w.test().advance_clock(std::chrono::milliseconds(17));
        w.redraw();
    }
    return w.shows("order-sidebar-slot");
}

std::vector<std::string> MainWindow::faults(
    std::optional<gui::ElementId> const& sideways, TableEdge scrollable, std::vector<gui::Bounds> const& within)
{
    GlyphReader const reader(w.app());
    auto texts = drawn_texts(w.window(), w.app(), reader);
    // An empty list means the whole window. Otherwise a text is kept if the centre of its clip, or
    // of its box when unclipped, lies in one of the areas.
    if (!within.empty())
        std::erase_if(texts, [&](DrawnText const& text) {
            auto const place = text.clip ? text.clip->center() : text.box.center();
            return std::ranges::none_of(within, [&](gui::Bounds area) { return area.contains(place); });
        });
    // Tells scrolling from a real cut. With an area ending at 800, text reaching 830 and clipped
    // at 800 is merely scrolled out of view; clipped at 700, it was cut by something inside the
    // area and stays in the list.
    auto const at_edge = [&](float edge, float clip_edge) { return std::abs(edge - clip_edge) <= layout_slack; };
    auto const cut_at = [&](DrawnText const& text, gui::Bounds area, bool left, bool right) {
        return text.clip
            && ((right && at_edge(area.right(), text.clip->right()) && text.box.right() > area.right())
                || (left && at_edge(area.left(), text.clip->left()) && text.box.left() < area.left()));
    };
    if (auto const area = sideways ? w.bounds(*sideways) : std::nullopt)
        std::erase_if(texts, [&](DrawnText const& text) { return cut_at(text, *area, true, true); });
    auto const tables = sideways_areas();
    // Tables are excused on one edge only, so text cut at the opposite edge is still reported.
    std::erase_if(texts, [&](DrawnText const& text) {
        return std::ranges::any_of(tables, [&](gui::RenderedElement const* table) {
            return cut_at(text, table->bounds, scrollable == TableEdge::Left, scrollable == TableEdge::Right);
        });
    });
    auto faults = text_faults(w.window(), texts);
    std::vector<gui::ElementId> controls { "app-menu-toggle", "toggle-mode", "oet-toggle", "ai-chat-toggle",
        "settings-toggle", "dock-presets-toggle", "prim-select-trigger" };
    for (int island = 1; island <= 8; ++island)
        controls.emplace_back("island-" + std::to_string(island) + "-popout");
    std::array<gui::ElementId, 3> const scopes { "title-bar-right", "workspace", "dock-root" };
    for (auto& fault : control_faults(w.window(), controls, scopes))
        faults.push_back(std::move(fault));
    return faults;
}

std::vector<gui::RenderedElement const*> MainWindow::sideways_areas()
{
    auto areas = w.window().rendered_all("table-h-scroll");
    for (auto const* quotes : w.window().rendered_all("wl-table-h"))
        areas.push_back(quotes);
    return areas;
}

std::string side_panel_name(SidePanel panel)
{
    switch (panel) {
    case SidePanel::None: return "";
    case SidePanel::SidebarTicket: return "SidebarTicket";
    case SidePanel::Assistant: return "Assistant";
    }
    // Reached only for a value outside the enumerators above.
    return "";
}

// ASSERT_TRUE needs a void function and returns from this one alone, so after a failure the final
// redraw is skipped and the caller carries on unless it checks for it.
void open_side_panel(MainWindow& main, SidePanel panel)
{
    if (panel == SidePanel::SidebarTicket) {
        ASSERT_TRUE(main.dock_ticket_in_sidebar()) << "the ticket is docked in the sidebar";
    } else if (panel == SidePanel::Assistant) {
        open_chat_with_terms(main.w);
        ASSERT_TRUE(main.w.view().chat_open) << "the assistant is open";
    }
    main.w.redraw();
}

} // namespace kovex::features::testing
