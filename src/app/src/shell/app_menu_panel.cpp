// The panel of the application's menus that the title bar's menu button opens.
#include <kovex/app/actions/app_menus.h>
#include <kovex/app/shell/app_menu_panel.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/prim/scroll/menu_scroll_sign.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

#include <algorithm>
#include <string>
#include <variant>

namespace kovex::app {

namespace {

constexpr std::string_view menu_id = "app-menu";
// The panel hangs below the title bar and stops short of the window's bottom edge; past its
// height its entries scroll.
constexpr float panel_top_px = 40;
constexpr float panel_margin_px = 8;
constexpr float panel_max_height_px = 640;

void close_menu(AppState& state, gui::Context<AppState>& cx)
{
    if (!state.app_menu_open)
        return;
    state.app_menu_open = false;
    cx.notify();
}

// An entry: a click, or Enter while the keys highlight it, closes the menus and dispatches its
// action.
gui::AnyElement menu_row(MenuActionItem const& item, std::size_t menu, std::size_t index, kit::MenuItems& keys,
    gui::WeakEntity<AppState> self, gui::WindowId window, gui::App& app)
{
    auto const hover = kit::theme_color(&kit::ThemePalette::hover_bg, app);
    auto row = gui::div()
                   .id(gui::ElementId("app-menu-item", menu * 100 + index))
                   .flex()
                   .flex_none()
                   .items_center()
                   .h(gui::px(28))
                   .p_x(gui::px(12))
                   .rounded(gui::px(4))
                   .hover(gui::styled().bg(hover))
                   .child(item.label);
    return gui::AnyElement(keys.item(
        std::move(row), [self, window, action = item.action](gui::ClickEvent const&, gui::Window&, gui::App& app) {
            self.update(app, [](AppState& s, gui::Context<AppState>& scx) { close_menu(s, scx); });
            // Delivered after this click, along the window's focus path.
            app.foreground().post([&app, window, action] {
                if (auto* target = app.window(window))
                    target->dispatch_action(action);
            });
        }));
}

} // namespace

void toggle_app_menu(AppState& state, gui::Context<AppState>& cx)
{
    if (!state.app_menu_open && kit::menu_just_dismissed(menu_id, cx))
        return;
    state.app_menu_open = !state.app_menu_open;
    cx.notify();
}

std::optional<gui::AnyElement> render_app_menu_panel(AppState& state, gui::Window& window, gui::Context<AppState>& cx)
{
    gui::App& app = cx.app();
    if (!state.app_menu_open)
        return std::nullopt;
    kit::register_menu(
        menu_id, window, cx, [](AppState const& s) { return s.app_menu_open; },
        [](AppState& s, gui::Context<AppState>& scx) { close_menu(s, scx); });

    // Down, Up, Home and End move a highlight through the entries and Enter chooses it, wherever
    // the pointer is, as in every other open menu.
    kit::MenuItems keys(cx.entity_id(), menu_id, app);
    auto const self = cx.weak_entity();
    auto const muted = kit::theme_color(&kit::ThemePalette::text_muted, app);
    auto const divider = kit::theme_color(&kit::ThemePalette::divider, app);
    // A rule between entries, and between the menus before each caption, as the kit's menus part
    // their sections: room on both sides of a line.
    auto const rule = [&] { return gui::div().flex_none().h(gui::px(1)).m_y(gui::px(4)).bg(divider); };
    auto const room = window.viewport_size().height - panel_top_px - panel_margin_px;
    auto panel = gui::div()
                     .id("app-menu")
                     .w(gui::px(260))
                     .max_h(gui::px(std::max(0.0f, std::min(panel_max_height_px, room))))
                     .overflow_y_scroll()
                     .flex()
                     .flex_col()
                     .p(gui::px(4))
                     .bg(kit::theme_color(&kit::ThemePalette::popover, app))
                     .text_color(kit::theme_color(&kit::ThemePalette::popover_text, app))
                     .border(gui::px(1))
                     .border_color(kit::theme_color(&kit::ThemePalette::border, app))
                     .rounded(gui::px(8))
                     .shadow(kit::shadow_popover(app))
                     .occlude()
                     .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& app) {
                         self.update(app, [](AppState& s, gui::Context<AppState>& scx) {
                             if (!s.app_menu_open)
                                 return;
                             kit::record_menu_dismissal(menu_id, scx);
                             close_menu(s, scx);
                         });
                     });
    auto const& menus = app_menus(cx.app());
    for (std::size_t m = 0; m < menus.size(); ++m) {
        if (m > 0)
            panel.child(rule());
        panel.child(gui::div()
                        .id(gui::ElementId("app-menu-caption", m))
                        .flex_none()
                        .p_x(gui::px(12))
                        .pt(gui::px(4))
                        .pb(gui::px(2))
                        .text_color(muted)
                        .text_size(gui::px(11))
                        .font_weight(500)
                        .child(menus[m].label));
        // A separator only between entries: the system's own menus (Services) have nothing to
        // show on this desktop, so the separators around them would stand together.
        bool entry_before = false;
        bool separator_due = false;
        for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
            auto const& item = menus[m].items[i];
            if (auto const* action = std::get_if<MenuActionItem>(&item)) {
                if (separator_due)
                    panel.child(rule());
                panel.child(menu_row(*action, m, i, keys, self, window.id(), app));
                entry_before = true;
                separator_due = false;
            } else if (std::holds_alternative<MenuSeparator>(item)) {
                separator_due = entry_before;
            }
        }
    }
    // Cut to the window, the entries scroll, and their bar stays drawn to say so.
    auto placed = kit::with_menu_scroll_sign(std::move(panel), gui::ElementId(std::string(menu_id)), window, app);
    placed.absolute().top(gui::px(panel_top_px)).left(gui::px(8));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(placed))).with_priority(1));
}

} // namespace kovex::app
