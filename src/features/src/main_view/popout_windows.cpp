// Pop-out windows: opening, the completion, bringing back and the placeholder.
#include <kovex/features/main_view/popout_windows.h>

#include <kovex/core/log.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_web_pages.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/popout_view.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/order_ticket/window_click_watch.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <vector>

namespace kovex::features {

namespace {

// Keeps the main view's record of the widgets that have a window of their own. open_popout stores
// a new token in pending_popouts and spawns a task; once the window has opened, finish_popout_open
// moves the widget from there to popouts, but only if its token is still the current one.
// Otherwise the task closes the window again. Bringing a widget back erases its records first and
// closes the window afterwards, while popout_window_closed only erases the record of a window that
// has gone.
auto log()
{
    return core::logger("kovex::ui::main_view::popouts");
}

// Closes the window after the current update; one already gone is ignored.
void close_window_later(gui::WindowId id, gui::App& app)
{
    // Only the id is captured and the window is looked up when the deferred call runs, so no
    // pointer to a window is held in between.
    app.defer([id](gui::App& a) {
        if (auto* window = a.window(id))
            a.close_window(*window);
    });
}

// Waits a turn (the window is asked for after the update that wants it), opens the window with
// the widget's view in a pop-out view inside the kit's root, and hands the outcome back.
gui::Task<void> run_popout_open(gui::WeakEntity<MainView> main_view, WidgetRef ref, std::uint64_t token,
    gui::WindowOptions options, gui::AnyView widget, std::string title, gui::App& app)
{
    // The parameters other than app are values, so they live in the coroutine's frame and stay
    // valid after open_popout has returned.
    co_await gui::yield_now();
    auto* window = app.open_window(options, [&](gui::Window& w, gui::App& a) {
        auto content = a.new_entity(PopoutView { std::move(title), std::move(widget), gui::FocusHandle {} });
        content.update(a, [&](PopoutView& v, gui::Context<PopoutView>& vcx) {
            // The subscription is stored in the view so that it lasts as long as the view does. It
            // is given the same click_watch field that the press listener in PopoutView::render
            // passes on.
            v.subscriptions.push_back(
                order_ticket::watch_window_activations(w, vcx.weak_entity(), &PopoutView::click_watch));
        });
        return gui::AnyView(kit::window_root(gui::AnyView(content), w, a));
    });
    std::optional<gui::WindowId> opened;
    // From here on only the id is used. A null window leaves opened empty, which
    // finish_popout_open takes as a failed opening.
    if (window)
        opened = window->id();
    // Stays false if the update does not run its callback, so a window that opened without a main
    // view to belong to is closed below.
    bool wanted = false;
    main_view.update(app, [&](MainView& v, gui::Context<MainView>& cx) {
        wanted = finish_popout_open(
            v, ref, token, opened, app.is_quitting() ? "app is quitting" : "window not opened", cx);
    });
    if (opened && !wanted)
        close_window_later(*opened, app);
}

} // namespace

gui::WindowOptions popout_window_options(PopoutRequest const& request, float font_scale)
{
    gui::WindowOptions options;
    options.title = request.title;
    // The bar grows with the text; the widget keeps the size it asked for below it.
    float const bar = popout_title_bar_height * font_scale;
    // If the bar were 30 px high, a scale of 1.5 would make it 45, and a widget asking for 400 px
    // would get a window of 445. The minimum height grows by the same amount, so the smallest
    // window still leaves the widget its own minimum.
    options.size = { request.size.w, request.size.h + bar };
    options.min_size = gui::Size<gui::Pixels> { request.min_size.w, request.min_size.h + bar };
    options.origin = std::nullopt;
    options.display = std::nullopt;
    options.frameless = true;
    options.app_id = "kovex-terminal";
    return options;
}

// An opening still under way counts as popped out, which stops open_popout from starting a second
// window for the same widget.
bool popped_or_popping_out(MainView const& view, WidgetRef const& ref)
{
    return view.popouts.contains(ref) || view.pending_popouts.contains(ref);
}

// Returns before the window exists. A widget that is out or on its way out is left as it is, so
// repeated calls open one window.
void open_popout(MainView& view, PopoutRequest request, gui::Context<MainView>& cx)
{
    if (popped_or_popping_out(view, request.widget))
        return;
    // The token tells this request from a later one for the same widget. If request 4 is brought
    // back while it is opening and the widget is popped out again as 5, the window of 4 finds 5 in
    // the map and is closed, while the window of 5 is kept.
    auto const token = view.next_popout_token++;
    view.pending_popouts[request.widget] = token;
    auto& app = cx.app();
    // The task is detached, so it runs on after this call without anyone holding it. It refers to
    // the main view weakly and reports back through finish_popout_open.
    app.foreground()
        .spawn(run_popout_open(cx.weak_entity(), request.widget, token,
            popout_window_options(request, kit::kit_font_scale(app)), canvas_widget_view(request.view), request.title,
            app))
        .detach();
}

// Builds the request from the widget's view and its current canvas window. An id with no entry in
// canvas_widgets gives no request.
std::optional<PopoutRequest> canvas_popout_request(MainView const& view, std::uint64_t id, gui::App&)
{
    auto const widget = view.canvas_widgets.find(id);
    if (widget == view.canvas_widgets.end())
        return std::nullopt;
    auto const kind = canvas_widget_kind(widget->second);
    float const scale = main_view_font_scale(view);
    auto const& windows = view.canvas.windows;
    // Only the windows in view.canvas.windows are searched; a widget without one there gets the
    // size of a new window of its kind.
    auto const live = std::find_if(windows.begin(), windows.end(), [id](auto const& w) { return w.id == id; });
    // The window keeps its canvas size in pixels whatever the zoom.
    core::CanvasSize const size
        = live != windows.end() ? core::CanvasSize { live->w, live->h } : core::new_window_size(kind, scale);
    return PopoutRequest { widget_ref::Canvas { id }, widget->second, std::string(panel_title(kind)), size,
        core::min_window_size(kind, scale), popout_web_view_of(view, kind) };
}

void popout_canvas_window(MainView& view, std::uint64_t id, gui::Context<MainView>& cx)
{
    WidgetRef const ref = widget_ref::Canvas { id };
    // Comes before the request is built, so the focus is forgotten even if there turns out to be
    // nothing to pop out.
    forget_widget_focus(view, ref);
    auto request = canvas_popout_request(view, id, cx.app());
    if (!request)
        return;
    // The canvas zoom does not apply in a window of its own, so the widget goes back to zoom 1.
    // This and the release of the chart page use request->view, so both must come before the
    // request is moved from.
    canvas_widget_set_zoom(request->view, 1, cx.app());
    release_chart_page_from_canvas(request->view, cx.app());
    open_popout(view, std::move(*request), cx);
    cx.notify();
}

// The result says whether the request was still current, not whether a window opened. False means
// the caller must close any window it got; true with an empty id means the failure has been logged
// and there is nothing to close.
bool finish_popout_open(MainView& view, WidgetRef const& ref, std::uint64_t token,
    std::optional<gui::WindowId> const& opened, std::string const& error, gui::Context<MainView>& cx)
{
    auto const pending = view.pending_popouts.find(ref);
    if (pending == view.pending_popouts.end() || pending->second != token)
        return false;
    // Erased on success and on failure alike, so a failed opening does not block the next
    // open_popout for the same widget.
    view.pending_popouts.erase(pending);
    if (!opened) {
        log()->error("failed to open pop-out window: {}", error);
        return true;
    }
    auto const widget = widget_view_handle(view, ref);
    auto const kind = widget ? canvas_widget_kind(*widget) : core::PanelKind::Watchlist;
    // No widget view built so far carries a native web page, so none moves into the window.
    view.popouts[ref] = PopoutEntry { *opened, PopoutWebView::None, kind };
    log()->debug("pop-out window opened for {}", panel_title(kind));
    cx.notify();
    return true;
}

// Covers both stages of a pop-out. Erasing the pending token makes an opening under way fail its
// check in finish_popout_open, and the task then closes that window itself. A widget with no entry
// in popouts needs nothing more.
void bring_back_popout(MainView& view, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    view.pending_popouts.erase(ref);
    auto const entry = view.popouts.find(ref);
    if (entry == view.popouts.end())
        return;
    // Copied out because the erase below invalidates entry.
    auto const window = entry->second.window;
    log()->debug("pop-out brought back: {}", panel_title(entry->second.kind));
    // The record goes before the window does, so a later popout_window_closed for this id finds no
    // entry and changes nothing.
    view.popouts.erase(entry);
    close_window_later(window, cx.app());
    cx.notify();
}

void bring_back_all_popouts(MainView& view, gui::Context<MainView>& cx)
{
    // The refs are copied first because bring_back_popout erases from both maps, which would
    // invalidate the iterator of a loop running over them.
    std::vector<WidgetRef> all;
    for (auto const& [ref, entry] : view.popouts)
        all.push_back(ref);
    // Openings under way are withdrawn too. The check against popouts keeps a ref from being
    // listed twice.
    for (auto const& [ref, token] : view.pending_popouts)
        if (!view.popouts.contains(ref))
            all.push_back(ref);
    for (auto const& ref : all)
        bring_back_popout(view, ref, cx);
}

// For a window that is already closed, so the record is erased without asking for another close.
// An id that belongs to no pop-out is ignored.
void popout_window_closed(MainView& view, gui::WindowId closed, gui::Context<MainView>& cx)
{
    auto const entry = std::find_if(
        view.popouts.begin(), view.popouts.end(), [closed](auto const& item) { return item.second.window == closed; });
    if (entry == view.popouts.end())
        return;
    log()->debug("pop-out window closed: {}", panel_title(entry->second.kind));
    view.popouts.erase(entry);
    cx.notify();
}

// A widget whose pop-out is still pending counts as being in the main window, since only popouts
// is looked at.
gui::WindowId widget_window(MainView const& view, WidgetRef const& ref)
{
    if (auto const entry = view.popouts.find(ref); entry != view.popouts.end())
        return entry->second.window;
    return view.window;
}

// The click handler captures ref by value because it runs after this call has returned, when the
// reference may no longer be valid.
gui::AnyElement render_popout_placeholder(MainView&, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto button = gui::div();
    button.id("popout-bring-back")
        .flex()
        .flex_row()
        .items_center()
        .gap(gui::px(6))
        .h(gui::px(32))
        .pl(gui::px(12))
        .pr(gui::px(12))
        .border(gui::px(1))
        .border_color(kit::theme_color(&kit::ThemePalette::border, app))
        .rounded(gui::px(4))
        .text_size(gui::px(12))
        .font_weight(500)
        .text_color(kit::theme_color(&kit::ThemePalette::text, app))
        .cursor(gui::CursorStyle::PointingHand)
        .on_click(in_main_view<gui::ClickEvent>(cx.weak_entity(),
            [ref](MainView& v, gui::ClickEvent const&, gui::Window&, gui::Context<MainView>& vcx) {
                bring_back_popout(v, ref, vcx);
            }))
        .child(kit::square_toggle_glyph(true, app))
        .child(std::string("Bring back"));
    button = kit::hover_bg(std::move(button), app);
    return gui::AnyElement(gui::div().size_full().flex().items_center().justify_center().child(std::move(button)));
}

// Gives the dock the same open and bring-back paths as the canvas, as callbacks. The window
// argument goes unused, and open_popout gets its own copy of the request because it takes it by
// value.
DockPopoutActions dock_popout_actions()
{
    DockPopoutActions actions;
    actions.open_popout = [](MainView& view, PopoutRequest const& request, gui::Window&, gui::Context<MainView>& cx) {
        open_popout(view, request, cx);
    };
    actions.bring_back_popout = [](MainView& view, WidgetRef const& ref, gui::Window&, gui::Context<MainView>& cx) {
        bring_back_popout(view, ref, cx);
    };
    return actions;
}

} // namespace kovex::features
