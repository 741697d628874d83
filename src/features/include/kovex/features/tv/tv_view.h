// The live-TV widget: the program's own video page in a native web view. The view carries the
// page's messages into the program (player choices kept in the preferences, keys run as the
// application's actions, gestures and presses handed to the window around it, log lines) and
// the program's pushes into the page (the start values on every boot, the theme, the canvas
// hand tool and wheel-pan state, the application's keys).
#pragma once

#include <kovex/features/tv/tv_page_messages.h>
#include <kovex/features/web_chart/chart_assets.h>
#include <kovex/features/web_chart/cover_host.h>
#include <kovex/features/web_chart/page_log.h>
#include <kovex/features/web_chart/page_session.h>
#include <kovex/features/web_chart/webview_placement.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/web_view.h>
#include <gui/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::tv {

inline constexpr std::string_view tv_page_url = "kovex://tv/index.html";
inline constexpr std::string_view tv_page_origin = "kovex://tv/";

// The gestures and presses the page hands back, as the chart page's.
using TvPageGesture = web_chart::PageCanvasGesture;
using TvPagePressed = web_chart::PagePressed;
using TvEvent = std::variant<TvPageGesture, TvPagePressed>;

// What the view reads of the program and runs in it; an empty function reads as nothing.
struct TvSources {
    // The player's choices; none: the defaults, and nothing is kept.
    storage::PrefsStore* prefs { nullptr };
    // The stream address; none or empty: the page says the channel is not set up.
    std::function<std::optional<std::string>()> stream_url;
    // The key texts the page hands back, and running the action bound to one.
    std::function<std::vector<std::string>()> app_keys;
    std::function<void(std::string const&)> run_app_key;
    // The page's files; none: the program's own.
    std::shared_ptr<web_chart::AssetServer const> assets;
    web_chart::UrlOpener open_url;
};

struct TvView {
    using Event = TvEvent;

    TvSources sources;
    std::shared_ptr<gui::PlatformWebView> web_view;
    bool build_tried { false };
    // The preset whose colours the page last received.
    kit::ThemePreset theme_preset { kit::ThemePreset::Dark };
    bool booted { false };
    bool pan_mode { false };
    bool canvas_pan { false };
    bool popped_out { false };
    // Whether the main window drew the page in the last frame that placed or parked it, and the
    // visibility the native view was last given (a frame that draws the page shows it).
    bool shown_in_main { false };
    bool applied_visible { false };
    // The canvas zoom (1 in a dock) and the native zoom of the page, never below 1.
    float canvas_zoom { 1 };
    double page_zoom { 1 };
    // What the page was last told of its layout, and where its box starts in the window;
    // written at paint time.
    std::shared_ptr<web_chart::AppliedPlacement> applied = std::make_shared<web_chart::AppliedPlacement>();
    std::shared_ptr<gui::Point<gui::Pixels>> slice_origin = std::make_shared<gui::Point<gui::Pixels>>();
    // The picture of the page that stands in for the web view while floating interface covers it.
    std::shared_ptr<web_chart::CoverHost> cover = std::make_shared<web_chart::CoverHost>();
    // The page's log messages, held to a bounded rate.
    core::LogRate log_rate { web_chart::page_log_lines_per_second };

    gui::AnyElement render(gui::Window& window, gui::Context<TvView>& cx);
};

// The view with the program's stream address, keys and files, ready for the page's first boot.
gui::Entity<TvView> new_tv_view(TvSources sources, gui::App& app);
// The same sources filled from the program: the stream address of the build configuration,
// the application's page keys and their actions, the program's files.
TvSources program_tv_sources(storage::PrefsStore* prefs);

// Drops the push while there is no web view.
void push_to_tv_page(TvView const& view, Json const& message);
void handle_tv_page_message(TvView& view, TvPageMessage const& message, gui::Context<TvView>& cx);

// The canvas hand tool; never turned on while popped out. Pushed on change once booted.
void set_tv_pan_mode(TvView& view, bool on);
// The canvas is in a wheel-pan gesture. Pushed on change once booted.
void set_tv_canvas_pan(TvView& view, bool on);
// The canvas zoom the page is drawn at (kept while popped out): the page lays out for it and its
// native zoom follows at or above 1 (applied only when it moved by more than 0.0001).
void set_tv_canvas_zoom(TvView& view, float canvas_zoom, gui::Context<TvView>& cx);
// On the canvas, each frame: the canvas zoom as above, and the hand tool is mirrored.
void place_tv_on_canvas(TvView& view, float canvas_zoom, bool pan_tool, gui::Context<TvView>& cx);
void set_tv_popped_out(TvView& view, bool popped_out, gui::Context<TvView>& cx);
// What covers the widget this frame, as for a chart; nothing while popped out, where the page
// always shows.
void sync_tv_webview_bounds(
    TvView& view, web_chart::Covering const& covering, gui::Window& window, gui::Context<TvView>& cx);
// The main window does not draw the page this frame: it hides unless it lives in a pop-out
// window. Only a change of visibility reaches the native view.
void park_tv_view(TvView& view);

} // namespace kovex::features::tv
