// The main window root's own actions and the title bar's commands.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/platform/tray.h>
#include <kovex/app/shell/main_window_actions.h>
#include <kovex/storage/stores.h>

#include <algorithm>

namespace kovex::app {

namespace {

// Panel kinds of the widgets the Show actions open.
constexpr int watchlist_kind = 0;
constexpr int active_trader_kind = 5;
constexpr int time_sales_kind = 6;

using StateHandler = std::function<void(AppState&, gui::Window&, gui::Context<AppState>&)>;

// Wraps a handler on AppState as an action listener on the root. The listener holds the state
// weakly, so the element tree does not keep it alive.
template<typename A>
gui::Div on_state_action(gui::Div root, gui::WeakEntity<AppState> state, StateHandler handler)
{
    return std::move(root).on_action<A>(
        [state = std::move(state), handler = std::move(handler)](A const&, gui::Window& window, gui::App& app) {
            state.update(app, [&](AppState& s, gui::Context<AppState>& cx) { handler(s, window, cx); });
        });
}

} // namespace

// Divides by the current zoom, which must not be zero. At a limit the step changes nothing:
// zooming in at 1.2 gives back the same zoom and the same pan.
CanvasZoom canvas_zoom_step(CanvasFacts const& canvas, bool zoom_in)
{
    float const z = canvas.zoom;
    float const factor = zoom_in ? 1.2f : 1.0f / 1.2f;
    float const next = std::clamp(z * factor, 0.2f, 1.2f);
    gui::Point<float> half {};
    if (canvas.viewport)
        half = { canvas.viewport->width / 2, canvas.viewport->height / 2 };
    CanvasZoom zoom;
    zoom.zoom = next;
    // Pan is the canvas point at the viewport's top left, so pan + half / zoom is the point in the
    // middle, and this keeps it there. With a width of 1200, pan 0 and zoom 1 to 1.2, the new pan
    // is 600 - 500 = 100, and the middle is still 100 + 500 = 600. Without a viewport half is zero
    // and the top left corner stays put instead.
    zoom.pan = { canvas.pan.x + half.x / z - half.x / next, canvas.pan.y + half.y / z - half.y / next };
    return zoom;
}

void toggle_settings_page(AppState& state, gui::Window& window, gui::Context<AppState>& cx)
{
    state.settings_open = !state.settings_open;
    if (state.settings_open) {
        // Only on opening, and before the focus moves in, so that the page shows the current prefs
        // rather than what it held when last closed.
        state.views.settings_view->sync_settings_from_prefs(cx.app());
        state.views.settings_view->focus(window, cx.app());
    }
    cx.notify();
}

// The number has two meanings: in dock mode it is the widget's kind, otherwise the index of a
// canvas tab.
void show_widget_or_tab(AppState& state, int panel_kind, gui::Context<AppState>& cx)
{
    auto& main_view = *state.views.main_view;
    auto& app = cx.app();
    if (main_view.workspace_mode(app) == WorkspaceMode::Dock) {
        main_view.show_dock_widget(app, panel_kind);
        return;
    }
    auto const canvas = main_view.canvas_facts(app);
    auto const tab = static_cast<std::size_t>(panel_kind);
    // A canvas with too few tabs ignores the request. A negative kind ends here too, as the cast
    // turns it into a huge index.
    if (canvas.tab_count <= tab || canvas.active_tab == tab)
        return;
    // The order matters: the old tab is left while it is still the active one, and the layout is
    // saved once the new index is set.
    main_view.leave_canvas_tab(app);
    main_view.set_active_canvas_tab(app, tab);
    main_view.save_canvas_layout(app);
    main_view.redraw(app);
}

void close_main_window(gui::Window& window, gui::App& app, storage::PrefsStore* prefs)
{
    // The handler has the last word: the close is requested only when it returns true.
    if (main_window_close_handler(window, app, prefs))
        window.request_close();
}

// Takes the root by value and passes it through each registration, so every result must be
// assigned back to root. The prefs pointer is captured as it is and has to stay valid for as long
// as the close action can fire.
gui::Div with_main_window_actions(gui::Div root, gui::WeakEntity<AppState> state, storage::PrefsStore* prefs)
{
    using namespace actions;
    auto zoom = [](bool in) {
        return [in](AppState& s, gui::Window&, gui::Context<AppState>& cx) {
            auto& main_view = *s.views.main_view;
            // Zooming does nothing outside canvas mode. The canvas facts are read anew on each
            // action, so repeated steps build on one another.
            if (main_view.workspace_mode(cx.app()) != WorkspaceMode::Canvas)
                return;
            auto const step = canvas_zoom_step(main_view.canvas_facts(cx.app()), in);
            main_view.set_canvas_zoom_and_pan(cx.app(), step.zoom, step.pan);
            main_view.save_canvas_layout(cx.app());
            main_view.redraw(cx.app());
        };
    };
    auto main = [](std::function<void(MainViewPort&, gui::App&)> fn, bool only_signed_in = false) {
        return [fn = std::move(fn), only_signed_in](AppState& s, gui::Window&, gui::Context<AppState>& cx) {
            // Checked when the action fires, not when it is registered, so signing in or out takes
            // effect without building the root again.
            if (only_signed_in && !s.signed_in)
                return;
            fn(*s.views.main_view, cx.app());
        };
    };
    auto tab = [](int kind) {
        return [kind](AppState& s, gui::Window&, gui::Context<AppState>& cx) { show_widget_or_tab(s, kind, cx); };
    };
    // Unlike tab, this asks for the dock widget whatever the workspace mode is, and never switches
    // canvas tabs.
    auto dock = [](int kind) {
        return [kind](AppState& s, gui::Window&, gui::Context<AppState>& cx) {
            s.views.main_view->show_dock_widget(cx.app(), kind);
        };
    };

    // These four need only the window, so they are registered directly, without going through
    // AppState.
    root.on_action<Minimize>([](Minimize const&, gui::Window& w, gui::App&) { w.minimize(); })
        .on_action<Zoom>([](Zoom const&, gui::Window& w, gui::App&) { w.toggle_maximize(); })
        .on_action<ToggleFullScreen>([](ToggleFullScreen const&, gui::Window& w, gui::App&) { w.toggle_fullscreen(); })
        .on_action<CloseWindow>(
            [prefs](CloseWindow const&, gui::Window& w, gui::App& app) { close_main_window(w, app, prefs); });
    root = on_state_action<ResetLayout>(
        std::move(root), state, main([](MainViewPort& v, gui::App& a) { v.reset_workspace_layout(a); }));
    root = on_state_action<SaveDockPreset>(
        std::move(root), state, main([](MainViewPort& v, gui::App& a) { v.open_dock_presets(a, true); }, true));
    root = on_state_action<ShowDockPresets>(
        std::move(root), state, main([](MainViewPort& v, gui::App& a) { v.open_dock_presets(a, false); }, true));
    root = on_state_action<ToggleAiChat>(
        std::move(root), state, main([](MainViewPort& v, gui::App& a) { v.toggle_ai_chat_panel(a); }, true));
    // Kinds 0 to 4 serve as canvas tab indexes as well, so the canvas tabs must keep this order.
    root = on_state_action<ShowWatchlist>(std::move(root), state, tab(watchlist_kind));
    root = on_state_action<ShowOptionChain>(std::move(root), state, tab(1));
    root = on_state_action<ShowChart>(std::move(root), state, tab(2));
    root = on_state_action<ShowPositions>(std::move(root), state, tab(3));
    root = on_state_action<ShowOrderHistory>(std::move(root), state, tab(4));
    root = on_state_action<ShowActiveTrader>(std::move(root), state, dock(active_trader_kind));
    root = on_state_action<ShowTimeSales>(std::move(root), state, dock(time_sales_kind));
    root = on_state_action<FocusSymbolSearch>(
        std::move(root), state, [](AppState& s, gui::Window&, gui::Context<AppState>& cx) {
            s.views.symbol_search->focus_symbol_search(cx.app());
        });
    root = on_state_action<ZoomIn>(std::move(root), state, zoom(true));
    root = on_state_action<ZoomOut>(std::move(root), state, zoom(false));
    root = on_state_action<TogglePanTool>(
        std::move(root), state, main([](MainViewPort& v, gui::App& a) { v.toggle_pan_tool(a); }));
    root
        = on_state_action<AddWidget>(std::move(root), state, [](AppState& s, gui::Window&, gui::Context<AppState>& cx) {
              // The picker does not open while the settings page is showing.
              if (!s.settings_open)
                  s.views.main_view->open_widget_picker(cx.app());
          });
    // A toggle: the same action closes the page when it is already open.
    root = on_state_action<ShowSettings>(std::move(root), state, toggle_settings_page);
    return root;
}

} // namespace kovex::app
