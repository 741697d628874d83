// The main view as the application state reaches it: what the signed-in window shows, the
// workspace mode and the chat panel's state the title bar marks, and the commands of the main
// window's actions, each run in an update of the main view.
#pragma once

#include <kovex/app/state/app_views.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>

namespace kovex::features {

class MainViewHolder final : public app::MainViewPort {
public:
    explicit MainViewHolder(gui::Entity<MainView> view)
        : m_view(std::move(view))
    {
    }

    gui::Entity<MainView> const& main_view() const { return m_view; }

    std::optional<gui::AnyView> view(gui::App& app) override;
    void on_signed_in(gui::App& app) override;
    void on_signed_out(gui::App& app) override;
    app::WorkspaceMode workspace_mode(gui::App& app) override;
    bool ai_chat_open(gui::App& app) override;
    bool is_signed_in(gui::App& app) override;
    void toggle_ai_chat_panel(gui::App& app) override;
    void reset_workspace_layout(gui::App& app) override;
    void show_dock_widget(gui::App& app, int panel_kind) override;
    void feed_primary_views(gui::App& app, std::string const& symbol) override;
    void feed_primary_symbol(gui::App& app, std::string const& symbol) override;
    void dismiss_widget_searches(gui::App& app) override;
    void route_search_results(
        gui::App& app, std::string const& query, std::vector<net::SymbolSearchResult> const& results) override;
    app::LayoutImportAnswer import_shared_layout(gui::App& app, net::event::LayoutImported const& layout) override;
    void layout_import_failed(gui::App& app) override;
    void apply_shell_state(gui::App& app, bool settings_visible, bool overlay_open) override;
    void redraw(gui::App& app) override;
    void recreate_chart_widgets(gui::App& app) override;
    bool presets_menu_open(gui::App& app) override;
    void open_dock_presets(gui::App& app, bool save) override;
    void toggle_workspace_mode(gui::App& app) override;
    void toggle_pan_tool(gui::App& app) override;
    void open_widget_picker(gui::App& app) override;
    void leave_canvas_tab(gui::App& app) override;
    void set_active_canvas_tab(gui::App& app, std::size_t tab) override;
    std::optional<gui::AnyElement> render_canvas_tabs(gui::Window& window, gui::App& app) override;
    app::CanvasFacts canvas_facts(gui::App& app) override;
    void set_canvas_zoom_and_pan(gui::App& app, float zoom, gui::Point<float> pan) override;
    void save_canvas_layout(gui::App& app) override;
    gui::Subscription subscribe_events(
        gui::App& app, std::function<void(gui::App&, app::MainViewEvent const&)> handler) override;
    void route_order_result(gui::App& app, net::NetEvent const& answer) override;
    void route_chart_http_response(gui::App& app, net::event::ChartHttpResponse const& answer) override;
    void route_option_expiries(gui::App& app, net::event::OptionExpiries const& answer) override;
    void route_option_contracts(gui::App& app, net::event::OptionContracts const& answer) override;
    void route_option_failure(gui::App& app, net::event::OptionRequestFailed const& failure) override;
    void set_active_account(gui::App& app, std::optional<core::AccountSelection> const& account) override;
    void refresh_order_entry_views(gui::App& app) override;
    void apply_order_defaults(gui::App& app, std::uint8_t flags) override;
    bool order_ticket_shown(gui::App& app) override;
    void show_order_ticket(gui::App& app) override;
    void hide_order_ticket(gui::App& app) override;
    void toggle_ticket_floating(gui::App& app) override;
    bool has_order_ticket_window(gui::App& app) override;

private:
    gui::Entity<MainView> m_view;
};

// At sign-in: the workspace is in use, and from now on the dock makes its extra instances.
void activate_workspace(MainView& view, gui::Context<MainView>& cx);
// The kind's primary widget is shown: out of the hidden list when it is there, the shown tab of
// its island; saves and redraws.
void show_dock_tab(MainView& view, core::PanelKind kind, gui::Context<MainView>& cx);
// The same for any dock tab.
void show_dock_tab(MainView& view, core::TabId tab, gui::Context<MainView>& cx);

} // namespace kovex::features
