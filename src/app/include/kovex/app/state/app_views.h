// What the application state and the event dispatcher ask of the views of the main window: one
// small interface per view, each operation given the App and its payload, and the events the
// views raise. Every interface does nothing by default, so the program runs with any view still
// missing; a view's own feature implements its interface.
#pragma once

#include <kovex/core/accounts/balances.h>
#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/net/events_fwd.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/view.h>
#include <gui/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::app {

// The sign-in screen.
class LoginViewPort {
public:
    virtual ~LoginViewPort() = default;
    virtual void show_sign_in_form(gui::App&) { }
    virtual void show_code_step(gui::App&) { }
    virtual void show_sign_in_error(gui::App&, std::string const& /*message*/) { }
    virtual void reset_login(gui::App&) { }
    // The sign-in is done: what the view still holds of the password goes.
    virtual void signed_in(gui::App&) { }
    // What the window shows of the view; none draws nothing in its place.
    virtual std::optional<gui::AnyView> view(gui::App&) { return std::nullopt; }
};

namespace main_view_event {

struct DockPresetLoaded {
    std::string name;
    std::optional<std::string> primary_symbol;
};
struct ResetSymbolSearch { };

} // namespace main_view_event

using MainViewEvent = std::variant<main_view_event::DockPresetLoaded, main_view_event::ResetSymbolSearch>;

// The import of a shared layout: the success text, or the error text.
using LayoutImportAnswer = net::Answer<std::string>;

// The workspace: its docks or canvas and the widgets in them, as canvas.json keeps it.
using core::WorkspaceMode;

// What the main window's canvas commands read of the canvas.
struct CanvasFacts {
    std::size_t tab_count { 0 };
    std::size_t active_tab { 0 };
    float zoom { 1 };
    gui::Point<float> pan {};
    // The canvas viewport's size, when known.
    std::optional<gui::Size<float>> viewport;
};

class MainViewPort {
public:
    virtual ~MainViewPort() = default;
    virtual void on_signed_in(gui::App&) { }
    virtual void on_signed_out(gui::App&) { }
    virtual void set_active_account(gui::App&, std::optional<core::AccountSelection> const& /*account*/) { }
    virtual void refresh_order_entry_views(gui::App&) { }
    virtual LayoutImportAnswer import_shared_layout(gui::App&, net::event::LayoutImported const& /*layout*/)
    {
        return fail("The layout has no widgets");
    }
    virtual void layout_import_failed(gui::App&) { }
    virtual void route_option_expiries(gui::App&, net::event::OptionExpiries const&) { }
    virtual void route_option_contracts(gui::App&, net::event::OptionContracts const&) { }
    virtual void route_option_failure(gui::App&, net::event::OptionRequestFailed const&) { }
    virtual void route_chart_http_response(gui::App&, net::event::ChartHttpResponse const&) { }
    virtual void route_search_results(
        gui::App&, std::string const& /*query*/, std::vector<net::SymbolSearchResult> const& /*results*/)
    {
    }
    // One of the order answers: preview, placed, replaced, a cancel sent with a request id, or
    // a failed request.
    virtual void route_order_result(gui::App&, net::NetEvent const& /*answer*/) { }
    virtual void feed_primary_views(gui::App&, std::string const& /*symbol*/) { }
    // The order ticket re-applies the order defaults with the flag byte.
    virtual void apply_order_defaults(gui::App&, std::uint8_t /*flags*/) { }
    // The chart widgets are made again for the renderer the preferences now name.
    virtual void recreate_chart_widgets(gui::App&) { }
    virtual void redraw(gui::App&) { }
    virtual void dismiss_widget_searches(gui::App&) { }
    // The order ticket: whether the user is signed in (the ticket opens only then), whether the
    // ticket shows, showing and hiding it, moving it between its own window and the sidebar,
    // and whether it has a window of its own open.
    virtual bool is_signed_in(gui::App&) { return false; }
    virtual bool order_ticket_shown(gui::App&) { return false; }
    virtual void show_order_ticket(gui::App&) { }
    virtual void hide_order_ticket(gui::App&) { }
    virtual void toggle_ticket_floating(gui::App&) { }
    virtual bool has_order_ticket_window(gui::App&) { return false; }

    // The shell: what the window shows of the workspace, its mode, the open panels the title
    // bar marks, the canvas tab strip, and the shell's state (the settings page in the tree, an
    // overlay open somewhere).
    virtual std::optional<gui::AnyView> view(gui::App&) { return std::nullopt; }
    virtual WorkspaceMode workspace_mode(gui::App&) { return WorkspaceMode::Dock; }
    virtual bool ai_chat_open(gui::App&) { return false; }
    virtual bool presets_menu_open(gui::App&) { return false; }
    virtual std::optional<gui::AnyElement> render_canvas_tabs(gui::Window&, gui::App&) { return std::nullopt; }
    virtual void apply_shell_state(gui::App&, bool /*settings_visible*/, bool /*overlay_open*/) { }
    virtual void feed_primary_symbol(gui::App&, std::string const& /*symbol*/) { }

    // The workspace commands of the main window's actions and title bar.
    virtual void reset_workspace_layout(gui::App&) { }
    virtual void toggle_workspace_mode(gui::App&) { }
    virtual void open_dock_presets(gui::App&, bool /*save*/) { }
    virtual void toggle_ai_chat_panel(gui::App&) { }
    virtual void show_dock_widget(gui::App&, int /*panel_kind*/) { }
    virtual void toggle_pan_tool(gui::App&) { }
    virtual void open_widget_picker(gui::App&) { }
    virtual CanvasFacts canvas_facts(gui::App&) { return {}; }
    virtual void leave_canvas_tab(gui::App&) { }
    virtual void set_active_canvas_tab(gui::App&, std::size_t /*tab*/) { }
    virtual void set_canvas_zoom_and_pan(gui::App&, float /*zoom*/, gui::Point<float> /*pan*/) { }
    virtual void save_canvas_layout(gui::App&) { }
    // Hears the view's events until the subscription is dropped.
    virtual gui::Subscription subscribe_events(gui::App&, std::function<void(gui::App&, MainViewEvent const&)>)
    {
        return {};
    }
};

namespace settings_event {

struct Close { };
struct SignOut { };
struct SelectAccount {
    std::string label;
};
struct OrderDefaultsChanged {
    std::uint8_t flags { 0 };
};
struct ChartRendererChanged { };
struct RedrawRequest { };

} // namespace settings_event

using SettingsEvent = std::variant<settings_event::Close, settings_event::SignOut, settings_event::SelectAccount,
    settings_event::OrderDefaultsChanged, settings_event::ChartRendererChanged, settings_event::RedrawRequest>;

// The settings page.
class SettingsViewPort {
public:
    virtual ~SettingsViewPort() = default;
    virtual void set_signed_in_user(
        gui::App&, std::optional<std::string> const& /*role*/, std::optional<std::string> const& /*email*/)
    {
    }
    virtual void set_accounts(
        gui::App&, std::vector<core::AccountListEntry> /*accounts*/, std::optional<std::string> const& /*selected*/)
    {
    }
    virtual gui::Subscription subscribe_events(gui::App&, std::function<void(gui::App&, SettingsEvent const&)>)
    {
        return {};
    }
    // Reads its fields from the stored preferences again, and takes the keyboard focus.
    virtual void sync_settings_from_prefs(gui::App&) { }
    virtual void focus(gui::Window&, gui::App&) { }
    virtual std::optional<gui::AnyView> view(gui::App&) { return std::nullopt; }
};

// The title bar's symbol search; it reports the symbol the user chose.
class SymbolSearchPort {
public:
    virtual ~SymbolSearchPort() = default;
    virtual void set_search_results(
        gui::App&, std::string const& /*query*/, std::vector<net::SymbolSearchResult> const& /*results*/)
    {
    }
    virtual void reset_symbol_search(gui::App&) { }
    // Whether its result list is open.
    virtual bool symbol_search_open(gui::App&) { return false; }
    virtual void focus_symbol_search(gui::App&) { }
    virtual std::optional<gui::AnyView> view(gui::App&) { return std::nullopt; }
    virtual gui::Subscription subscribe_chosen(gui::App&, std::function<void(gui::App&, std::string const&)>)
    {
        return {};
    }
};

// The title bar's network state and market session pill; the state only holds them.
class ConnectionIndicatorPort {
public:
    virtual ~ConnectionIndicatorPort() = default;
    virtual std::optional<gui::AnyView> view(gui::App&) { return std::nullopt; }
};
class MarketStatusPillPort {
public:
    virtual ~MarketStatusPillPort() = default;
    virtual std::optional<gui::AnyView> view(gui::App&) { return std::nullopt; }
};

// The assistant's panel, registered by the chat feature as ChatPanelGlobal.
class ChatPanelPort {
public:
    virtual ~ChatPanelPort() = default;
    virtual void on_terms_status(gui::App&, net::event::AiTermsStatus const&) { }
    virtual void on_terms_accepted(gui::App&, net::event::AiTermsAccepted const&) { }
    virtual void on_chat_stream_event(gui::App&, net::event::ChatStreamEvent const&) { }
    virtual void on_chat_list_page(gui::App&, net::event::ChatListPage const&) { }
    virtual void on_chat_messages_page(gui::App&, net::event::ChatMessagesPage const&) { }
    virtual void on_chat_deleted(gui::App&, net::event::ChatDeleted const&) { }
    virtual void reset_chat_for_sign_out(gui::App&) { }
};

// The application-wide order-flow store, reached as FlowStoreGlobal.
class FlowStorePort {
public:
    virtual ~FlowStorePort() = default;
    virtual void add_flow_prints(
        gui::App&, std::string const& /*symbol*/, std::vector<net::TradePrint> const& /*prints*/)
    {
    }
};

// Absent until the chat feature registers its panel; chat events are dropped meanwhile.
struct ChatPanelGlobal {
    std::shared_ptr<ChatPanelPort> panel;
};

// Made empty on first use when no flow store was registered.
struct FlowStoreGlobal {
    std::shared_ptr<FlowStorePort> store;
};

// The updater as the title bar reads it: the version of an update that is ready to install,
// and the restart that installs it.
struct ReadyVersion {
    std::uint64_t major { 0 };
    std::uint64_t minor { 0 };
    std::uint64_t patch { 0 };
    std::string pre_release;
    std::string build;
};
class UpdaterPort {
public:
    virtual ~UpdaterPort() = default;
    virtual std::optional<ReadyVersion> ready_version(gui::App&) { return std::nullopt; }
    virtual void restart_to_update(gui::App&) { }
};

// The views the application state holds for its whole life.
struct AppViews {
    std::shared_ptr<LoginViewPort> login_view;
    std::shared_ptr<MainViewPort> main_view;
    std::shared_ptr<SymbolSearchPort> symbol_search;
    std::shared_ptr<ConnectionIndicatorPort> connection_indicator;
    std::shared_ptr<MarketStatusPillPort> market_status_pill;
    std::shared_ptr<SettingsViewPort> settings_view;
    // None until the program has an updater.
    std::shared_ptr<UpdaterPort> updater;
};

// Hears every press inside the main window before anything else (the web views' activation
// clicks); registered by the web chart when it exists.
struct ActivationPressGlobal {
    std::function<void(gui::MouseDownEvent const&, gui::Window&, gui::App&)> note;
};

// Reached by the application-level action handlers without the application state.
struct MainViewGlobal {
    std::weak_ptr<MainViewPort> main_view;
};

} // namespace kovex::app
