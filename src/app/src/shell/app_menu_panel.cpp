// The panel of the application's menus that the title bar's menu button opens.
#include <kovex/app/actions/app_menus.h>
#include <kovex/app/shell/app_menu_panel.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

#include <string>
#include <variant>

namespace kovex::app {

namespace {

constexpr std::string_view menu_id = "app-menu";

void close_menu(AppState& state, gui::Context<AppState>& cx)
{
    if (!state.app_menu_open)
        return;
    state.app_menu_open = false;
    cx.notify();
}

gui::AnyElement menu_row(MenuActionItem const& item, std::size_t menu, std::size_t index,
    gui::WeakEntity<AppState> self, gui::WindowId window, gui::App& app)
{
    auto const hover = kit::theme_color(&kit::ThemePalette::hover_bg, app);
    return gui::AnyElement(
        gui::div()
            .id(gui::ElementId("app-menu-item", menu * 100 + index))
            .flex()
            .items_center()
            .h(gui::px(28))
            .p_x(gui::px(12))
            .rounded(gui::px(4))
            .hover(gui::styled().bg(hover))
            .child(item.label)
            .on_click([self, window, action = item.action](gui::ClickEvent const&, gui::Window&, gui::App& app) {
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

    auto const self = cx.weak_entity();
    auto const muted = kit::theme_color(&kit::ThemePalette::text_muted, app);
    auto const divider = kit::theme_color(&kit::ThemePalette::divider, app);
    auto panel = gui::div()
                     .id("app-menu")
                     .absolute()
                     .top(gui::px(40))
                     .left(gui::px(8))
                     .w(gui::px(260))
                     .max_h(gui::px(640))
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
        panel.child(gui::div()
                        .h(gui::px(24))
                        .p_x(gui::px(12))
                        .flex()
                        .items_center()
                        .text_color(muted)
                        .text_size(gui::px(11))
                        .child(menus[m].label));
        for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
            auto const& item = menus[m].items[i];
            // The system's own menus (Services) have nothing to show on this desktop.
            if (auto const* action = std::get_if<MenuActionItem>(&item))
                panel.child(menu_row(*action, m, i, self, window.id(), app));
            else if (std::holds_alternative<MenuSeparator>(item))
                panel.child(gui::div().h(gui::px(1)).m_y(gui::px(4)).bg(divider));
        }
    }
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(panel))).with_priority(1));
}

} // namespace kovex::app
