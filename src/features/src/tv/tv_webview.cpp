// The live-TV view's web view: built with the view's first frame, its messages carried out one
// at a time after the callback that brought them, and the widget drawn around it.
#include <kovex/features/tv/tv_view.h>

#include <kovex/features/tv/tv_pushes.h>
#include <kovex/features/web_chart/page_assets.h>
#include <kovex/features/web_chart/page_web_view.h>
#include <kovex/features/web_chart/web_chart_view.h>
#include <kovex/features/web_chart/webview_host.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/color.h>
#include <gui/elements/div.h>

#include <utility>

namespace kovex::features::tv {

namespace {

void build(TvView& view, gui::Window& window, gui::Context<TvView>& cx)
{
    view.build_tried = true;
    auto* const app = &cx.app();
    web_chart::PageWebViewSpec spec;
    spec.host = "tv";
    spec.url = std::string(tv_page_url);
    spec.origin = std::string(tv_page_origin);
    spec.assets = view.sources.assets ? view.sources.assets : web_chart::program_tv_assets();
    // Parsed in the callback, carried out in a later turn of the UI thread, in the order posted.
    spec.on_message = [weak = cx.weak_entity(), app](std::string const& text) {
        auto message = parse_tv_page_message(text);
        if (!message)
            return;
        app->foreground().post([weak, app, message = std::move(*message)] {
            weak.update(*app, [&](TvView& v, gui::Context<TvView>& vcx) { handle_tv_page_message(v, message, vcx); });
        });
    };
    spec.on_reload = [weak = cx.weak_entity(), app] {
        app->foreground().post(
            [weak, app] { weak.update(*app, [](TvView& v, gui::Context<TvView>&) { v.booted = false; }); });
    };
    spec.open_url = view.sources.open_url;
    spec.preset = kit::active_theme_preset(cx.app());
    spec.profile_folder = web_chart::webview_profile_folder();
    view.web_view = web_chart::build_page_web_view(cx.app(), window, std::move(spec));
    if (!view.web_view)
        return;
    // A zoom given before the page existed.
    double const zoom = std::exchange(view.page_zoom, 1.0);
    web_chart::apply_page_zoom(view.page_zoom, zoom, view.web_view.get());
}

void follow_theme(TvView& view, gui::App& app)
{
    auto const preset = kit::active_theme_preset(app);
    if (preset == view.theme_preset)
        return;
    view.theme_preset = preset;
    if (!view.web_view)
        return;
    view.web_view->set_background(gui::rgb(web_chart::webview_background_rgb(preset)));
    if (view.booted)
        push_to_tv_page(view, web_chart::theme_push(tv_theme_document(preset)));
}

} // namespace

gui::AnyElement TvView::render(gui::Window& window, gui::Context<TvView>& cx)
{
    auto& app = cx.app();
    if (!build_tried)
        build(*this, window, cx);
    follow_theme(*this, app);
    auto root = gui::div();
    root.id("tv-view").relative().size_full().bg(kit::theme_color(&kit::ThemePalette::surface, app));
    if (web_view) {
        // The frame shows the page where the element lands, unless the cover hides it.
        bool const hidden = cover->hides_web_view(window.id());
        applied_visible = !hidden;
        shown_in_main = !popped_out;
        if (auto picture = web_chart::cover_picture_element(*cover, window.id()))
            root.child(std::move(*picture));
        root.child(web_chart::placed_page_web_view(
            hidden ? nullptr : web_view, applied, canvas_zoom,
            // Nothing of the page listens before its first boot, which has the layout sent again.
            [weak = std::weak_ptr(web_view), booted = booted](std::string script) {
                if (!booted)
                    return;
                if (auto live = weak.lock())
                    live->evaluate_script(script, {});
            },
            [origin = slice_origin, cover = cover](web_chart::Rect box, web_chart::Rect shown) {
                *origin = { static_cast<gui::Pixels>(shown.x), static_cast<gui::Pixels>(shown.y) };
                cover->painted(box, shown);
            }));
    }
    return root;
}

} // namespace kovex::features::tv
