// The native chart widget's symbol search and where its picks go.
#include <kovex/features/native_chart/chart_widget_search.h>

#include <kovex/features/shared/widget_search.h>

namespace kovex::features::native_chart {

namespace {

// Later in this update cycle, so that the search is never updated inside its own event.
template<typename F>
void later_on_search(NativeChartView const& view, gui::App& app, F fn)
{
    if (!view.search)
        return;
    // The weak handle means a queued call does not keep the search alive.
    app.defer([weak = view.search->downgrade(), fn = std::move(fn)](gui::App& a) {
        weak.update(a, [&](WidgetSearch& search, gui::Context<WidgetSearch>& scx) { fn(search, scx); });
    });
}

// A cell's calls run on its primary chart, later in the same update cycle.
template<typename F>
bool on_primary(NativeChartView const& view, gui::Window& window, gui::App& app, F fn)
{
    // False tells the caller that this view is no cell and that it must do the work itself. True
    // means the call has been queued for the primary chart, so the caller has to return at once or
    // the work would be done twice.
    if (!view.is_cell())
        return false;
    // The window is captured by id and looked up again when the call runs, since a reference could
    // outlive it. If the window has gone by then, the call is dropped.
    app.defer([host = view.host, id = window.id(), fn = std::move(fn)](gui::App& a) {
        auto* w = a.window(id);
        if (!w)
            return;
        host.update(a, [&](NativeChartView& primary, gui::Context<NativeChartView>& pcx) { fn(primary, *w, pcx); });
    });
    return true;
}

// The reset is queued even when the card is already hidden, but a redraw is asked for only if it
// was showing.
void close_search(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    later_on_search(
        view, cx.app(), [](WidgetSearch& s, gui::Context<WidgetSearch>& scx) { reset_widget_search(s, scx); });
    if (!view.search_open)
        return;
    view.search_open = false;
    cx.notify();
}

} // namespace

// Can be called before each use: an existing search is kept. A cell or a view without a network
// gets none, so callers must test view.search afterwards.
void ensure_native_chart_search(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    if (view.search || view.is_cell() || !view.net)
        return;
    auto search = new_widget_search(*view.net, window, cx.app());
    search.update(cx.app(), [](WidgetSearch& s, gui::Context<WidgetSearch>&) {
        // The card holds the results under its field, as a press outside the card closes it.
        s.inline_mode = true;
        s.consume_escape = true;
    });
    // The subscription is kept in the view's observers, next to the search it listens to. Events
    // other than a choice or a dismissal are ignored.
    view.observers.push_back(cx.subscribe(search,
        [](NativeChartView& v, gui::Entity<WidgetSearch>, WidgetSearchEvent const& event,
            gui::Context<NativeChartView>& vcx) {
            if (auto const* chosen = std::get_if<widget_search_event::Chosen>(&event))
                apply_widget_search_pick(v, chosen->symbol, vcx);
            else if (std::holds_alternative<widget_search_event::Dismissed>(event))
                dismiss_native_chart_widget_search(v, vcx);
        }));
    view.search = std::move(search);
}

// Returns false, with nothing opened, when no search could be created.
bool show_native_chart_search(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    ensure_native_chart_search(view, window, cx);
    if (!view.search)
        return false;
    view.search_open = true;
    focus_widget_search_input(view.search->read(cx.app()), window, cx.app());
    cx.notify();
    return true;
}

// The function passes itself on, so a cell's call starts again from the top on the primary chart,
// where the open flag is then tested.
void toggle_native_chart_widget_search(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    if (on_primary(view, window, cx.app(), toggle_native_chart_widget_search))
        return;
    if (view.search_open) {
        close_search(view, cx);
        return;
    }
    open_native_chart_widget_search(view, window, cx);
}

void open_native_chart_widget_search(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    if (on_primary(view, window, cx.app(), open_native_chart_widget_search))
        return;
    show_native_chart_search(view, window, cx);
}

// The character is captured by copy because both steps may run after this call has returned.
void forward_key_to_widget_search(
    NativeChartView& view, std::string character, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    if (on_primary(view, window, cx.app(), [character](NativeChartView& p, gui::Window& w, auto& pcx) {
            forward_key_to_widget_search(p, character, w, pcx);
        }))
        return;
    if (!show_native_chart_search(view, window, cx))
        return;
    // The text is set and the query started in a later step, once the search exists and its field
    // has been focused.
    later_on_search(view, cx.app(), [character](WidgetSearch& s, gui::Context<WidgetSearch>& scx) {
        s.input.update(scx.app(), [&](kit::InputState& input, gui::Context<kit::InputState>& icx) {
            kit::set_input_text_if_changed(input, character, icx);
        });
        start_widget_search_query(s, scx);
    });
}

// The search closes on every pick, even an empty symbol, which then changes no chart.
void apply_widget_search_pick(NativeChartView& view, std::string symbol, gui::Context<NativeChartView>& cx)
{
    close_search(view, cx);
    if (symbol.empty())
        return;
    // focused_cell counts from one, and 0 is this chart itself. With three unlinked cells and
    // focused_cell 2 the pick goes to cells[1]. Linked charts, or a number beyond the cells, send
    // it to this chart.
    if (view.focused_cell == 0 || view.linked || view.focused_cell > view.cells.size()) {
        // The symbol is copied here first, because the event below moves it away.
        set_native_chart_view_symbol(view, symbol, cx);
        cx.emit(NativeChartEvent { NativeChartSymbolChosen { std::move(symbol) } });
        return;
    }
    // An unlinked cell takes the symbol alone, and this view emits no event for it.
    view.cells[view.focused_cell - 1].update(cx.app(), [&](NativeChartView& cell, gui::Context<NativeChartView>& ccx) {
        set_native_chart_view_symbol(cell, std::move(symbol), ccx);
    });
}

void dismiss_native_chart_widget_search(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    close_search(view, cx);
}

std::optional<gui::AnyElement> render_native_chart_search(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (!view.search_open || !view.search)
        return std::nullopt;
    return widget_search_card(
        *view.search, cx.entity_id(),
        [self = cx.weak_entity()](gui::Window&, gui::App& a) {
            self.update(a, [](NativeChartView& v, gui::Context<NativeChartView>& vcx) {
                // Already hidden means nothing to change, so no redraw is asked for.
                if (!v.search_open)
                    return;
                v.search_open = false;
                vcx.notify();
            });
        },
        cx.app());
}

} // namespace kovex::features::native_chart
