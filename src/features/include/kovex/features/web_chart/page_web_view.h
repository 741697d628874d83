// A page of the program's own in a native web view, as both the chart and the live TV use one:
// its files served under one host of the program's scheme, the page kept on its own origin
// (an address it opens in a new window goes to the user's browser), its messages handed on as
// they come; and the element the web view lies over, which tells the page its layout when that
// changes.
#pragma once

#include <kovex/features/web_chart/chart_assets.h>
#include <kovex/features/web_chart/webview_placement.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/web_view.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kovex::features::web_chart {

struct PageWebViewSpec {
    std::string host; // of the scheme: "chart", "tv"
    std::string url; // start address
    std::string origin; // the page's own, "kovex://<host>/"
    std::shared_ptr<AssetServer const> assets;
    // Each message text the page posts, on the UI thread inside the web view's callback.
    std::function<void(std::string const&)> on_message;
    // The page's process ended and the page loads again: nothing of it listens until it boots.
    std::function<void()> on_reload;
    // Where web addresses the page opens in a new window go; none: the desktop's opener.
    UrlOpener open_url;
    kit::ThemePreset preset { kit::ThemePreset::Dark };
    // Where the engine keeps the profile; none: in memory, for this view alone.
    std::optional<std::filesystem::path> profile_folder;
};

// The scheme's handler of a view whose page is under `host`. Web views that share a profile
// share its one handler, the first view's, so each answers both pages' hosts: `host` from
// `assets`, the other page's ("chart", "tv") from the program's own files, anything else 404
// "not found".
gui::WebSchemeHandler page_scheme_handler(std::string host, std::shared_ptr<AssetServer const> assets);

// The web view over `window`, the web engine's environment prepared before the first one; none
// when the platform has no web views.
std::shared_ptr<gui::PlatformWebView> build_page_web_view(gui::App& app, gui::Window& window, PageWebViewSpec spec);

// The native zoom a page draws at under a canvas zoom: the canvas zoom, never below 1.0 (a
// canvas zoomed out scales the page's content instead).
double canvas_page_zoom(double canvas_zoom);
// Gives the native view `zoom` when it differs from `applied` by more than 0.0001; `applied`
// then takes it. Smaller steps are not worth a native call.
void apply_page_zoom(double& applied, double zoom, gui::PlatformWebView* view);

// The web view element at the size of its box (none: the box without it, which hides the view).
// At paint time the box's bounds and the part of it the clip in force lets show go to
// `at_paint` (when given), and the page's layout, when it changed, to `evaluate` as a
// `window.setLayout` script, the configured number of frames later.
gui::AnyElement placed_page_web_view(std::shared_ptr<gui::PlatformWebView> view,
    std::shared_ptr<AppliedPlacement> applied, double canvas_zoom, std::function<void(std::string)> evaluate,
    std::function<void(Rect box, Rect shown)> at_paint = {});

} // namespace kovex::features::web_chart
