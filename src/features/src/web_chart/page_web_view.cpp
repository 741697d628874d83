// Building a page's web view and placing it over its box.
#include <kovex/features/web_chart/page_web_view.h>

#include <kovex/features/web_chart/page_assets.h>
#include <kovex/features/web_chart/webview_host.h>

#include <gui/color.h>
#include <gui/elements/bounds_probe.h>
#include <gui/elements/web_view.h>
#include <gui/window.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::web_chart {

namespace {

// Runs `apply` the given number of frames after this one (0: at once): a native web view moves
// a frame after the picture drawn around it.
void after_frames(gui::Window& window, std::uint32_t frames, std::function<void()> apply)
{
    if (frames == 0) {
        apply();
        return;
    }
    window.on_next_frame([frames, apply = std::move(apply)](gui::Window& next, gui::App&) mutable {
        after_frames(next, frames - 1, std::move(apply));
    });
}

} // namespace

gui::WebSchemeHandler page_scheme_handler(std::string host, std::shared_ptr<AssetServer const> assets)
{
    return [host = std::move(host), assets = std::move(assets)](gui::WebRequest const& request) {
        auto const server = request.host == host ? assets : program_page_assets(request.host);
        auto const answer = server ? server->serve(request.path) : not_found_response();
        return gui::WebResponse { answer.status, std::string(answer.content_type),
            std::vector<std::uint8_t>(answer.body.begin(), answer.body.end()) };
    };
}

double canvas_page_zoom(double canvas_zoom)
{
    return std::max(canvas_zoom, 1.0);
}

void apply_page_zoom(double& applied, double zoom, gui::PlatformWebView* view)
{
    if (std::abs(applied - zoom) <= 0.0001)
        return;
    applied = zoom;
    if (view)
        view->set_zoom(zoom);
}

std::shared_ptr<gui::PlatformWebView> build_page_web_view(gui::App& app, gui::Window& window, PageWebViewSpec spec)
{
    // The engine reads its arguments and learns its schemes when it starts, with the first web
    // view.
    static bool const environment_ready = [] {
        prepare_web_engine_environment();
        return true;
    }();
    (void)environment_ready;
    gui::WebViewOptions options;
    options.scheme = std::string(page_scheme);
    options.handler = page_scheme_handler(spec.host, std::move(spec.assets));
    options.url = std::move(spec.url);
    // The engine does not say whether the user started a navigation: a foreign address is
    // never opened from one. New windows need the user's gesture in the engine, so those go
    // to the browser (which takes only http and https).
    options.allow_navigation = [origin = spec.origin](std::string const& url) {
        return navigation_decision(url, origin, false) == NavigationDecision::Allow;
    };
    UrlOpener opener = std::move(spec.open_url);
    if (!opener)
        opener = [&app](std::string const& url) { return app.open_url(url); };
    options.new_window = [origin = spec.origin, opener = std::move(opener)](std::string const& url) {
        if (navigation_decision(url, origin, true) == NavigationDecision::OpenExternally)
            open_external_url(url, opener);
    };
    options.on_message = std::move(spec.on_message);
    options.on_reload = std::move(spec.on_reload);
    options.background = gui::rgb(webview_background_rgb(spec.preset));
    options.profile_folder = std::move(spec.profile_folder);
    return app.create_web_view(window, std::move(options));
}

gui::AnyElement placed_page_web_view(std::shared_ptr<gui::PlatformWebView> view,
    std::shared_ptr<AppliedPlacement> applied, double canvas_zoom, std::function<void(std::string)> evaluate,
    std::function<void(Rect, Rect)> at_paint)
{
    // The page learns its full size, the slice that shows and the zoom split when they change.
    return gui::AnyElement(gui::bounds_probe(gui::AnyElement(gui::web_view(std::move(view)).size_full()),
        [applied = std::move(applied), canvas_zoom, evaluate = std::move(evaluate), at_paint = std::move(at_paint)](
            gui::Bounds bounds, gui::Window& at, gui::App&) {
            Rect const box { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height };
            // The framework places the native view over the part the clip in force shows; the
            // page lays itself out at the full size and shifts its stage by where that part starts.
            auto const mask = at.content_mask();
            auto const shown = mask ? gui::intersect(bounds, *mask) : bounds;
            Rect const slice { shown.origin.x, shown.origin.y, std::max(shown.size.width, 0.0F),
                std::max(shown.size.height, 0.0F) };
            if (at_paint)
                at_paint(box, slice);
            auto update = placement_update(*applied, box, slice, {}, canvas_zoom);
            if (update.script)
                after_frames(at, move_delay(),
                    [evaluate, script = std::move(*update.script)]() mutable { evaluate(std::move(script)); });
        }));
}

} // namespace kovex::features::web_chart
