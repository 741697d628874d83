// The workspace's live-TV widgets.
#include <kovex/features/main_view/tv_widgets.h>

#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/canvas_web_pages.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/web_page_press.h>
#include <kovex/storage/stores.h>

#include <algorithm>

namespace kovex::features {

namespace {

// Builds, finds and releases the live-TV widgets kept among the primaries, the dock instances and
// the canvas widgets. A TV is stored as a PendingWidget, and canvas_widget_tv is the one way its
// entity is taken out again. sync_tv_webview_visibility creates or drops the primary TV by the
// state of its dock tab and pop-out, then has follow_tv_popouts mark the TVs that live in their
// own window. Presses and gestures in a page travel back to the main view through follow_tv.
constexpr core::TabId primary_tv_tab { core::PanelKind::Tv, 0 };

void add_tvs(TvViews& out, auto const& widgets)
{
    // Widgets that are no TV add nothing, so the entries added here are all set.
    for (auto const& [key, widget] : widgets)
        if (auto tv = canvas_widget_tv(widget))
            out.push_back(std::move(tv));
}

// Parks the TV before erasing it, because erasing drops only this map's handle and another holder
// may keep the entity alive.
void release_primary_tv(MainView& view, gui::App& app)
{
    view.primary_tv_subscription.reset();
    auto const found = view.primaries.find(core::PanelKind::Tv);
    if (found == view.primaries.end())
        return;
    if (auto const tv = canvas_widget_tv(found->second))
        tv->update(app, [](tv::TvView& v, gui::Context<tv::TvView>&) { tv::park_tv_view(v); });
    view.primaries.erase(found);
}

} // namespace

PendingWidget new_tv_widget(MainView const& view, gui::App& app)
{
    auto tv = tv::new_tv_view(tv::program_tv_sources(view.files ? &view.files->prefs_store() : nullptr), app);
    // The drawable view and widget.tv refer to the same entity, so the view has to be made before
    // tv is moved away.
    PendingWidget widget { core::PanelKind::Tv, gui::AnyView(tv) };
    widget.tv = std::move(tv);
    return widget;
}

// The ref is captured by value, as the handler outlives this call; it tells the main view which
// widget the page belongs to.
gui::Subscription follow_tv(gui::Entity<tv::TvView> const& tv, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    return cx.subscribe(
        tv, [ref](MainView& view, gui::Entity<tv::TvView>, tv::TvEvent const& event, gui::Context<MainView>& vcx) {
            if (std::holds_alternative<tv::TvPagePressed>(event))
                on_web_page_press(view, ref, vcx);
            else if (auto const* gesture = std::get_if<tv::TvPageGesture>(&event);
                     gesture && page_gestures_reach_canvas(view, ref))
                apply_page_canvas_gesture(view, *gesture, vcx);
        });
}

// Empty for the other kinds of widget, and for a pending widget whose tv is not set.
std::optional<gui::Entity<tv::TvView>> canvas_widget_tv(CanvasWidget const& widget)
{
    if (auto const* pending = std::get_if<PendingWidget>(&widget))
        return pending->tv;
    return std::nullopt;
}

void sync_tv_webview_visibility(MainView& view, bool in_dock, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    WidgetRef const primary = widget_ref::Primary { core::PanelKind::Tv };
    // Shown means in the dock and absent from its hidden list; whether another tab lies in front
    // is not asked.
    bool const dock_shows_tab = in_dock
        && std::find(view.dock.hidden.begin(), view.dock.hidden.end(), primary_tv_tab) == view.dock.hidden.end();
    // A popped-out TV survives both a hidden tab and a switch away from the dock. It is released
    // only when neither place needs it, and built again on the next pass that does.
    if (!popped_or_popping_out(view, primary) && !dock_shows_tab)
        release_primary_tv(view, app);
    else if (!view.primaries.contains(core::PanelKind::Tv)) {
        auto tv = new_tv_widget(view, app);
        // Uses tv.tv before the widget is moved into the map. The subscription is kept on the view
        // so that release_primary_tv can end it.
        view.primary_tv_subscription = follow_tv(*tv.tv, primary, cx);
        view.primaries.emplace(core::PanelKind::Tv, std::move(tv));
    }
    // Comes after the create or release step, so a TV built just now gets its pop-out mark in the
    // same pass.
    follow_tv_popouts(view, app);
}

// A TV page that lives in a pop-out window is never parked by the main window's frames.
void follow_tv_popouts(MainView const& view, gui::App& app)
{
    auto mark = [&](CanvasWidget const& widget, WidgetRef const& ref) {
        if (auto const tv = canvas_widget_tv(widget))
            tv->update(app, [popped = popped_or_popping_out(view, ref)](tv::TvView& v, gui::Context<tv::TvView>& tcx) {
                tv::set_tv_popped_out(v, popped, tcx);
            });
    };
    if (auto const found = view.primaries.find(core::PanelKind::Tv); found != view.primaries.end())
        mark(found->second, widget_ref::Primary { core::PanelKind::Tv });
    for (auto const& [tab, widget] : view.dock_instances)
        mark(widget, widget_ref::Dock { tab });
    for (auto const& [id, widget] : view.canvas_widgets)
        mark(widget, widget_ref::Canvas { id });
}

void park_tv_views(TvViews const& views, gui::App& app)
{
    for (auto const& tv : views) {
        if (!tv)
            return;
        tv->update(app, [](tv::TvView& v, gui::Context<tv::TvView>&) { tv::park_tv_view(v); });
    }
}

TvViews primary_and_dock_tv_views(MainView const& view)
{
    TvViews out;
    if (auto const found = view.primaries.find(core::PanelKind::Tv); found != view.primaries.end())
        if (auto tv = canvas_widget_tv(found->second))
            out.push_back(std::move(tv));
    add_tvs(out, view.dock_instances);
    return out;
}

TvViews canvas_tv_views(MainView const& view)
{
    TvViews out;
    add_tvs(out, view.canvas_widgets);
    return out;
}

// Lists the primary TV first, then those of the dock, then those of the canvas.
TvViews all_tv_views(MainView const& view)
{
    auto out = primary_and_dock_tv_views(view);
    add_tvs(out, view.canvas_widgets);
    return out;
}

} // namespace kovex::features
