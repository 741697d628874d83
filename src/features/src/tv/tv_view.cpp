// The live-TV view: its page's messages and the pushes that answer them.
#include <kovex/features/tv/tv_view.h>

#include <kovex/app/actions/default_bindings.h>
#include <kovex/app/program/process_values.h>
#include <kovex/core/log.h>
#include <kovex/features/tv/tv_pushes.h>
#include <kovex/features/web_chart/page_app_key.h>
#include <kovex/features/web_chart/page_log.h>
#include <kovex/features/web_chart/page_pushes.h>
#include <kovex/features/web_chart/page_web_view.h>

#include <nlohmann/json.hpp>

#include <cmath>

namespace kovex::features::tv {

namespace {

// Connects the TV page in a web view to the program. Messages from the page are dispatched by
// type: boot is answered with the full starting state, playback state goes to the preferences, and
// gestures and presses are emitted as events for the widget's owner. The setters record a switch
// at once but push it only after the page has booted, and boot sends those recorded earlier. While
// the view is popped out, canvas zoom and pan are refused and the web view stays visible.
auto& tv_log()
{
    static auto const log = core::logger("kovex::features::chart_view::tv_view");
    return log;
}

storage::TvPrefs tv_prefs(TvView const& view)
{
    return view.sources.prefs ? storage::prefs_tv(*view.sources.prefs) : storage::TvPrefs {};
}

void apply_page_zoom(TvView& view, double zoom)
{
    web_chart::apply_page_zoom(view.page_zoom, zoom, view.web_view.get());
}

void boot(TvView& view, gui::Context<TvView>& cx)
{
    tv_log()->debug("tv page booted");
    // From here on the setters push their changes themselves. What they recorded earlier is sent
    // by the lines below, after the init message.
    view.booted = true;
    // A layout sent before the page loaded (or before a reload) went nowhere: the next paint
    // sends it again.
    view.applied->layout.reset();
    cx.notify();
    auto const prefs = tv_prefs(view);
    // A missing source or address becomes an empty string, so the init message is sent in either
    // case. The preferences store paused where the page expects playing, hence the negation.
    auto url = view.sources.stream_url ? view.sources.stream_url() : std::nullopt;
    view.theme_preset = kit::active_theme_preset(cx.app());
    push_to_tv_page(view,
        tv_init_push({ url.value_or(std::string()), prefs.volume, prefs.muted, !prefs.paused,
            tv_theme_document(view.theme_preset) }));
    // Only a switch that is on is sent. This also restores it after a reload, when the page boots
    // again.
    if (view.pan_mode)
        push_to_tv_page(view, web_chart::switch_push("panMode", true));
    if (view.canvas_pan)
        push_to_tv_page(view, web_chart::switch_push("canvasPan", true));
    auto const keys = view.sources.app_keys ? view.sources.app_keys() : std::vector<std::string> {};
    if (!keys.empty())
        push_to_tv_page(view, web_chart::app_keys_push(keys));
}

// A point of the page (in its box) in window coordinates.
TvPageGesture at_window(TvView const& view, web_chart::PageGesture kind, float x, float y)
{
    // Adds the page box's origin: a point at 10, 20 in a page placed at 300, 100 becomes 310, 120.
    return { kind, x + view.slice_origin->x, y + view.slice_origin->y, 0 };
}

struct Handler {
    TvView& view;
    gui::Context<TvView>& cx;

    void operator()(page::Boot const&) { boot(view, cx); }
    void operator()(TvState const& state)
    {
        // The preferences are the only place this state is kept, and the next boot reads it back
        // from there. Playing is stored inverted, as paused.
        if (view.sources.prefs)
            storage::set_tv({ state.volume, state.muted, !state.playing }, *view.sources.prefs);
    }
    void operator()(page::Log const& log)
    {
        auto& app = cx.app();
        // Limits how many page messages reach the log. The first one left out schedules a single
        // summary for the end of that second, and later ones add no further task.
        switch (view.log_rate.admit(app.clock().now())) {
        case core::LogAdmission::Write:
            if (log.level == "error")
                tv_log()->error("tv page: {}", log.msg);
            else
                tv_log()->warn("tv page: {}", log.msg);
            break;
        case core::LogAdmission::FirstLeftOut:
            // The weak handle lets the task pass over a view that is gone by then.
            app.foreground().schedule_at(view.log_rate.second_end(), [weak = cx.weak_entity(), &app] {
                weak.update(app, [](TvView& v, gui::Context<TvView>&) {
                    web_chart::log_left_out_page_messages(v.log_rate, *tv_log(), "tv page");
                });
            });
            break;
        case core::LogAdmission::LeftOut: break;
        }
    }
    void operator()(page::AppKey const& key)
    {
        if (!view.sources.run_app_key)
            return;
        // After the current update: the action may reach this view again.
        cx.app().foreground().post([run = view.sources.run_app_key, text = key.key] { run(text); });
    }
    void operator()(page::Pan const& pan)
    {
        cx.emit(TvEvent { TvPageGesture { web_chart::PageGesture::Pan, pan.dx, pan.dy, 0 } });
    }
    void operator()(page::Zoom const& zoom)
    {
        auto const point = at_window(view, web_chart::PageGesture::Zoom, zoom.x, zoom.y);
        // A zoom puts the wheel distance first and the window point after it, unlike a drag, whose
        // point comes first. The point's a and b are its window x and y.
        cx.emit(TvEvent { TvPageGesture { web_chart::PageGesture::Zoom, zoom.dy, point.a, point.b } });
    }
    void operator()(page::DragStart const& drag)
    {
        cx.emit(TvEvent { at_window(view, web_chart::PageGesture::DragStart, drag.x, drag.y) });
    }
    void operator()(page::DragMove const& drag)
    {
        cx.emit(TvEvent { at_window(view, web_chart::PageGesture::DragMove, drag.x, drag.y) });
    }
    void operator()(page::DragEnd const&) { cx.emit(TvEvent { TvPageGesture { web_chart::PageGesture::DragEnd } }); }
    void operator()(page::Press const&) { cx.emit(TvEvent { TvPagePressed {} }); }
};

} // namespace

TvSources program_tv_sources(storage::PrefsStore* prefs)
{
    TvSources sources;
    sources.prefs = prefs;
    sources.stream_url = [] { return app::tv_stream_url(); };
    sources.app_keys = [] { return app::app_bindings_for_page(); };
    return sources;
}

gui::Entity<TvView> new_tv_view(TvSources sources, gui::App& app)
{
    // Only fills a gap, so a caller's own handler is kept. The default holds a pointer to the app,
    // which must stay valid as long as the view can call it.
    if (!sources.run_app_key)
        sources.run_app_key = [a = &app](std::string const& text) { web_chart::run_page_app_key(*a, text); };
    return app.new_entity<TvView>([&](gui::Context<TvView>& cx) {
        TvView view;
        view.sources = std::move(sources);
        view.theme_preset = kit::active_theme_preset(cx.app());
        // A capture that answers or takes too long draws the widget again.
        view.cover->redraw = [weak = cx.weak_entity()](gui::App& a) {
            weak.update(a, [](TvView&, gui::Context<TvView>& vcx) { vcx.notify(); });
        };
        return view;
    });
}

// Without a web view the message is dropped and not queued. State that must survive that has to be
// kept in the view and sent by boot.
void push_to_tv_page(TvView const& view, Json const& message)
{
    if (view.web_view)
        view.web_view->evaluate_script(tv_push_script(message), {});
}

void handle_tv_page_message(TvView& view, TvPageMessage const& message, gui::Context<TvView>& cx)
{
    std::visit(Handler { view, cx }, message);
}

void set_tv_pan_mode(TvView& view, bool on)
{
    // Pan mode cannot be turned on while popped out, but turning it off is allowed, which popping
    // out relies on.
    if ((on && view.popped_out) || on == view.pan_mode)
        return;
    view.pan_mode = on;
    if (view.booted)
        push_to_tv_page(view, web_chart::switch_push("panMode", on));
}

void set_tv_canvas_pan(TvView& view, bool on)
{
    if (on == view.canvas_pan)
        return;
    view.canvas_pan = on;
    if (view.booted)
        push_to_tv_page(view, web_chart::switch_push("canvasPan", on));
}

void set_tv_canvas_zoom(TvView& view, float canvas_zoom, gui::Context<TvView>& cx)
{
    if (view.popped_out)
        return;
    // Zero, negative, infinite and NaN zooms are ignored and the last good value stays. The page
    // zoom below is applied in any case, from the stored value.
    if (std::isfinite(canvas_zoom) && canvas_zoom > 0 && canvas_zoom != view.canvas_zoom) {
        view.canvas_zoom = canvas_zoom;
        cx.notify(); // the page's layout follows at the next paint
    }
    apply_page_zoom(view, web_chart::canvas_page_zoom(view.canvas_zoom));
}

// Safe to call with unchanged values on each placement: the pan switch returns early and an equal
// zoom asks for no repaint.
void place_tv_on_canvas(TvView& view, float canvas_zoom, bool pan_tool, gui::Context<TvView>& cx)
{
    set_tv_canvas_zoom(view, canvas_zoom, cx);
    set_tv_pan_mode(view, pan_tool);
}

void set_tv_popped_out(TvView& view, bool popped_out, gui::Context<TvView>& cx)
{
    if (popped_out == view.popped_out)
        return;
    // Set before pan mode is turned off below, and from here canvas zoom calls are refused until
    // the view returns to the canvas.
    view.popped_out = popped_out;
    // Its own window shows it whatever covers the main window.
    view.cover->reset();
    if (popped_out) {
        set_tv_pan_mode(view, false);
        // A pop-out window shows the page whole, at zoom 1.
        view.canvas_zoom = 1.0F;
        apply_page_zoom(view, 1.0);
    }
    cx.notify();
}

void sync_tv_webview_bounds(
    TvView& view, web_chart::Covering const& covering, gui::Window& window, gui::Context<TvView>& cx)
{
    if (view.popped_out)
        return;
    // A true result asks for another paint. A popped-out view never gets this far, since its
    // window is not covered by the main one.
    if (view.cover->sync(covering, view.web_view.get(), window, cx.app()))
        cx.notify();
}

// Hides the page when the main window stops showing the widget, unless it is popped out. The
// wanted visibility therefore equals popped_out, and the web view is called only when that differs
// from the last value applied.
void park_tv_view(TvView& view)
{
    view.shown_in_main = false;
    if (view.applied_visible == view.popped_out)
        return;
    view.applied_visible = view.popped_out;
    if (view.web_view)
        view.web_view->set_visible(view.popped_out);
}

} // namespace kovex::features::tv
