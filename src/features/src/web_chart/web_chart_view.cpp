// The web chart's header and body.
#include <kovex/features/web_chart/web_chart_view.h>

#include <kovex/core/format.h>
#include <kovex/core/log.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/shared/widget_search.h>
#include <kovex/features/web_chart/page_web_view.h>
#include <kovex/features/web_chart/web_chart_widget.h>
#include <kovex/features/web_chart/webview_host.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <nlohmann/json.hpp>

namespace kovex::features::web_chart {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Draws the chart widget as a header row over a body that holds the page's native web view. Each
// render first makes sure the page is built, then pushes the theme if the preset changed, then
// creates the header's search when one is wanted, and last lays out header and body. Choices made
// in the header leave as events on the view or go through the same symbol path as fed symbols. The
// body's paint callback writes the page's window origin and tells the cover where the page lies,
// which other code reads between paints.
Json theme_push(Json document)
{
    Json push = Json::object();
    push["t"] = "theme";
    push["theme"] = std::move(document);
    return push;
}

namespace {

// Runs on each render, so the preset comparison keeps an unchanged theme from being sent again
// with every frame.
void follow_theme(WebChartView& view, gui::App& app)
{
    auto const preset = kit::active_theme_preset(app);
    if (view.theme_sent == preset)
        return;
    view.theme_sent = preset;
    // The native background is set apart from the page's own theme, because it is the colour
    // behind the document and the script below does not reach it.
    if (auto const& web_view = view.page->web_view())
        web_view->set_background(gui::rgb(webview_background_rgb(preset)));
    view.page->evaluate(push_script(theme_push(view.page->theme_document())));
    // Draft lines are coloured by the theme.
    view.page->push_draft_lines();
}

gui::AnyElement fullscreen_button(gui::WeakEntity<WebChartView> self, gui::App& app)
{
    auto button = kit::fixed(gui::div());
    button.id("chart-fullscreen")
        .flex()
        .items_center()
        .justify_center()
        .w(design_px(24))
        .h(design_px(24))
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand)
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .hover(gui::styled()
                   .bg(theme_color(&ThemePalette::hover_bg, app))
                   .text_color(theme_color(&ThemePalette::text, app)))
        .on_click([self = std::move(self)](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            // The button changes nothing itself: it emits a request, and whoever listens to the
            // view decides what fullscreen means. The weak handle keeps the click handler from
            // holding the view alive.
            self.update(a, [](WebChartView&, gui::Context<WebChartView>& cx) {
                cx.emit(WebChartEvent { WebChartFullscreenRequested {} });
            });
        })
        .child(kit::new_icon(kit::IconName::Maximize).w(design_px(14)).h(design_px(14)).into_element())
        .relative()
        .child(position_log_probe("kovex::features::web_chart", "web chart fullscreen button"));
    return button;
}

// The header's search, made once outside a canvas window; its choice becomes the chart's symbol
// and a dismissal resets it.
void ensure_header_search(WebChartView& view, gui::Window& window, gui::Context<WebChartView>& cx)
{
    // Called on each render, so an existing search ends it here. Without a network port there is
    // nothing to build the search from.
    if (view.search || view.in_canvas_window || !view.net)
        return;
    auto search = new_widget_search(*view.net, window, cx.app());
    view.search_events.push_back(cx.subscribe(search,
        [](WebChartView& v, gui::Entity<WidgetSearch> chosen_in, WidgetSearchEvent const& event,
            gui::Context<WebChartView>& vcx) {
            // The chosen symbol takes the fed-symbol path, which also clears search_open; a
            // dismissal has to clear it by itself below.
            if (auto const* chosen = std::get_if<widget_search_event::Chosen>(&event)) {
                apply_fed_symbol_to_chart(v, chosen->symbol, vcx);
            } else if (std::holds_alternative<widget_search_event::Dismissed>(event)) {
                // Later in this cycle: the search is never updated inside its own event.
                vcx.app().defer([weak = chosen_in.downgrade()](gui::App& a) {
                    weak.update(
                        a, [](WidgetSearch& s, gui::Context<WidgetSearch>& scx) { reset_widget_search(s, scx); });
                });
                if (v.search_open) {
                    v.search_open = false;
                    vcx.notify();
                }
            }
        }));
    view.search = std::move(search);
}

// Builds the header from the session's current symbol and its quote. A missing quote leaves the
// last price to the formatter's empty form and drops the change cell entirely.
gui::AnyElement header(WebChartView const& view, gui::WeakEntity<WebChartView> self, gui::App& app)
{
    auto const& symbol = view.page->session().symbol();
    auto const quote = view.page->quote(symbol);
    auto const last = quote ? quote->last : std::nullopt;
    auto const change = quote ? quote->net_change : std::nullopt;
    auto row = kit::fixed(kit::row_box());
    row.w_full()
        .h(design_px(28))
        .p_x(design_px(12))
        .gap(design_px(8))
        .items_center()
        .border_b(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(design_px(12))
        .child(kit::fixed(gui::div())
                   .id("chart-symbol")
                   .font_weight(600)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(core::display_symbol(symbol)))
        .child(kit::fixed(gui::div())
                   .id("chart-last")
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(core::format_opt_fixed(last, 2)));
    if (change) {
        row.child(kit::fixed(gui::div())
                      .id("chart-change")
                      .text_color(gui::rgb(kit::signed_change_color(change, app)))
                      .child(core::format_opt_signed(change, 2)));
    }
    // An empty cell that takes the spare width, pushing the search and the fullscreen button to
    // the right edge. The zero minimum lets it shrink away in a narrow window.
    row.child(gui::div().flex_1().min_w(gui::px(0)));
    if (view.search && !view.in_canvas_window)
        row.child(gui::AnyView(*view.search));
    row.child(fullscreen_button(std::move(self), app));
    return row;
}

} // namespace

gui::AnyElement WebChartView::render(gui::Window& window, gui::Context<WebChartView>& cx)
{
    auto& app = cx.app();
    // This has to come before the theme and the body, which both use the web view. It returns at
    // once after the first attempt, so calling it on each render is cheap.
    build_web_chart_page(*this, window, app);
    auto root = kit::column_box();
    root.id("web-chart").relative().size_full().bg(theme_color(&ThemePalette::surface, app));
    if (!page)
        return root;
    follow_theme(*this, app);
    ensure_header_search(*this, window, cx);
    root.child(header(*this, cx.weak_entity(), app));
    auto body = gui::div();
    body.id("chart-body").relative().w_full().flex_1().min_h(design_px(0)).bg(theme_color(&ThemePalette::surface, app));
    // With no web view the header still draws, over an empty body in the surface colour.
    if (auto const& web_view = page->web_view()) {
        // The picture is added before the web view element, so it lies beneath it in the body's
        // drawing order.
        if (auto picture = cover_picture_element(*cover, window.id()))
            body.child(std::move(*picture));
        // While covered the body draws without the web view, which hides it.
        body.child(placed_page_web_view(
            cover->hides_web_view(window.id()) ? nullptr : web_view, applied, canvas_zoom,
            [weak = std::weak_ptr(page)](std::string script) {
                // The script may run some frames after this paint, so the callback holds the page
                // weakly and drops the script if the page has gone.
                if (auto live = weak.lock())
                    live->evaluate(std::move(script));
            },
            [origin = page_origin, applied = applied, cover = cover](Rect box, Rect shown) {
                // The native view starts where the slice that shows does: page points count from there.
                *origin = { static_cast<gui::Pixels>(shown.x), static_cast<gui::Pixels>(shown.y) };
                // The cover gets both the full box and the visible slice: for a 400 wide page
                // clipped to its right 300, box.x stays at the page's left edge while shown.x lies
                // 100 further right.
                cover->painted(box, shown);
                // Where the page lies, for the end-to-end tests that point at its controls; the
                // placement still holds the slice of the paint before.
                if (applied->bounds != shown)
                    core::logger("kovex::features::web_chart")
                        ->debug("web chart page placed at {:.0f},{:.0f} size {:.0f}x{:.0f}", box.x, box.y, box.width,
                            box.height);
            }));
    }
    root.child(std::move(body));
    return root;
}

} // namespace kovex::features::web_chart
