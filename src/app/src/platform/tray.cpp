// Closing the main window to the background, the notification-area icon with its menu, and the
// way back to the windows.
#include <kovex/app/platform/tray.h>

#include <kovex/app/assets/app_assets.h>
#include <kovex/app/platform/single_instance.h>
#include <kovex/app/platform/tray_show_relay.h>
#include <kovex/app/platform/tray_state.h>
#include <kovex/app/program/app_quitting.h>
#include <kovex/core/log.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/image_decode.h>
#include <gui/system.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view background_target = "kovex::platform::background";
constexpr std::string_view tray_target = "kovex::platform::tray_win";
// Rendered large enough for high-density panels; the desktop scales it down.
constexpr gui::Size<int> tray_picture_size { 64, 64 };

// The icon really stands in the notification area: added by us and still shown by the desktop.
bool tray_icon_shown(gui::App& app)
{
    auto* tray = app.tray();
    return tray_state(app).icon_added && tray && tray->is_shown();
}

gui::Image tray_picture()
{
    auto const bytes = load_asset(tray_picture_asset);
    if (!bytes)
        return {};
    auto rendered = gui::render_svg(*bytes, tray_picture_size);
    if (auto* image = std::get_if<gui::Image>(&rendered))
        return std::move(*image);
    return {};
}

// The notice comes once per user: the marker in the configuration folder says it came.
void show_notice_once(gui::App& app)
{
    auto const folder = storage::config_dir();
    if (!folder)
        return;
    auto const marker = *folder / tray_notice_marker_name;
    std::error_code error;
    auto const status = fs::status(marker, error);
    if (!error && fs::exists(status))
        return;
    // Without an icon there is nothing to show the notice from: the marker waits for a later
    // hide with one.
    if (!tray_state(app).icon_added)
        return;
    if (auto* tray = app.tray())
        tray->show_message(
            std::string(tray_notice_title), std::string(tray_notice_text), gui::TrayMessageIcon::Information);
    // A marker that cannot be written only means the notice may come again.
    fs::create_directories(marker.parent_path(), error);
    std::ofstream const created(marker, std::ios::binary | std::ios::trunc);
}

void quit_from_tray(gui::App& app)
{
    set_app_quitting();
    remove_tray_icon(app);
    // The close handler lets the window close now; the program quits when it has closed.
    if (auto const main = main_window_handle_slot(app))
        if (auto* window = app.window(*main))
            window->request_close();
}

void watch_tray_icon(gui::TrayIcon& tray, gui::App& app)
{
    tray.set_menu({
        { tray_menu_open_id, "Open Kovex" },
        { 0, "" },
        { tray_menu_quit_id, "Quit Kovex" },
    });
    // The desktop shows the menu itself on a request for it: only a selection is ours.
    tray.on_activated([&app](gui::TrayActivation how) {
        if (how == gui::TrayActivation::Select)
            show_from_tray(app);
    });
    tray.on_menu_item([&app](int id) {
        if (id == tray_menu_open_id)
            show_from_tray(app);
        else if (id == tray_menu_quit_id)
            quit_from_tray(app);
    });
}

} // namespace

bool main_window_close_handler(gui::Window& window, gui::App& app, storage::PrefsStore* prefs)
{
    if (app_quitting())
        return true;
    bool const keep_running = !prefs || storage::prefs_keep_running_in_background(*prefs);
    if (!keep_running)
        return true;
    auto const log = core::logger(background_target);
    if (tray_icon_shown(app)) {
        log->info("main window closed: Kovex keeps running in the background");
        hide_to_tray(app);
        return false;
    }
    // Hidden windows with no icon to bring them back would leave the program out of reach.
    log->info("main window closed: there is no notification area to keep Kovex in, so its window was minimised");
    window.minimize();
    return false;
}

void hide_to_tray(gui::App& app)
{
    std::vector<gui::WindowId> visible;
    for (auto* window : app.windows())
        if (window->is_visible())
            visible.push_back(window->id());
    auto& hidden = tray_state(app).hidden_windows;
    for (auto const id : visible) {
        if (auto* window = app.window(id))
            window->set_visible(false);
        if (std::ranges::find(hidden, id) == hidden.end())
            hidden.push_back(id);
    }
    show_notice_once(app);
}

void show_from_tray(gui::App& app)
{
    auto const hidden = std::exchange(tray_state(app).hidden_windows, {});
    for (auto const id : hidden)
        if (auto* window = app.window(id))
            window->set_visible(true);
    auto const main = main_window_handle_slot(app);
    if (!main)
        return;
    if (auto* window = app.window(*main)) {
        if (!window->is_visible())
            window->set_visible(true);
        // Restores a minimised window and brings it to the front.
        window->activate();
    }
}

void add_tray_icon(gui::App& app)
{
    auto* tray = app.tray();
    if (tray && tray->show(tray_picture(), std::string(tray_tooltip))) {
        tray_state(app).icon_added = true;
        return;
    }
    core::logger(tray_target)->warn("tray: could not add the notification icon");
}

void remove_tray_icon(gui::App& app)
{
    auto& state = tray_state(app);
    if (!state.icon_added)
        return;
    if (auto* tray = app.tray())
        tray->hide();
    state.icon_added = false;
}

void install_tray_icon(gui::Window& window, gui::App& app, storage::PrefsStore* prefs)
{
    window.on_should_close(
        [prefs](gui::Window& closing, gui::App& owner) { return main_window_close_handler(closing, owner, prefs); });
    main_window_handle_slot(app) = window.id();
    auto* tray = app.tray();
    if (!tray) {
        core::logger(tray_target)->warn("tray: could not watch the main window; no tray icon");
        return;
    }
    watch_tray_icon(*tray, app);
    add_tray_icon(app);
}

void mark_main_window(gui::Window&, gui::App& app, SingleInstance* guard)
{
    if (!guard)
        return;
    auto& state = tray_state(app);
    if (!state.show_relay) {
        state.show_relay = TrayShowRelay::create(app);
        // The guard's thread may outlive the App: from the quit on, its messages reach nothing.
        app.on_quit([relay = state.show_relay](gui::App&) { relay->cut(); });
    }
    guard->listen_for_show([relay = state.show_relay] { relay->post_show(); });
}

} // namespace kovex::app
