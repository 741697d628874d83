// Opening, closing and answering a widget's own symbol search from the workspace.
#include <kovex/features/main_view/widget_symbol_search.h>

#include <kovex/features/main_view/canvas_widget_views.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/shared/widget_search.h>

#include <string>

namespace kovex::features {

namespace {

// Gives widgets a symbol search: two adapters wrap a WidgetSearch entity for the news view and the
// order ticket, and the free functions toggle, close, reset and draw searches for the main view.
// Toggling and closing resolve the reference first, then try the search the widget's own view has,
// and fall back on a held PendingSearch. A held search is built on its first opening and kept, and
// its open flag decides whether its card is drawn. A chosen symbol closes the search, then goes to
// the widget and on to its link group.
class NewsWidgetSearch final : public news::NewsSymbolSearch {
public:
    NewsWidgetSearch(gui::Entity<news::NewsView> const& news, app::NetworkPort net, gui::Window& window, gui::App& app)
        : m_news(news.downgrade())
        , m_search(new_widget_search(std::move(net), window, app))
    {
        m_search.update(app, [](WidgetSearch& s, gui::Context<WidgetSearch>&) { s.inline_mode = true; });
        // The listener captures a copy of the weak handle and not the adapter itself, so it
        // neither keeps the news view alive nor depends on this object's address.
        m_events = app.subscribe(
            m_search, [news = m_news](gui::Entity<WidgetSearch>, WidgetSearchEvent const& event, gui::App& a) {
                news.update(a, [&](news::NewsView& v, gui::Context<news::NewsView>& ncx) {
                    if (auto const* chosen = std::get_if<widget_search_event::Chosen>(&event)) {
                        // A choice with an empty symbol is ignored here, and this branch leaves
                        // the view's open flag alone.
                        if (!chosen->symbol.empty())
                            news::choose_news_search_symbol(v, chosen->symbol, ncx);
                    } else if (std::holds_alternative<widget_search_event::Dismissed>(event)) {
                        v.symbol_search_open = false;
                        ncx.notify();
                    }
                });
            });
    }

    void set_placeholder(std::string placeholder, gui::App& app) override
    {
        // The text goes to two places: the search's own state and the input, which is touched
        // through the helper that compares first.
        m_search.update(app, [&](WidgetSearch& s, gui::Context<WidgetSearch>&) {
            s.placeholder = placeholder;
            s.input.update(app, [&](kit::InputState& input, gui::Context<kit::InputState>& icx) {
                kit::set_placeholder_if_changed(input, placeholder, icx);
            });
        });
    }
    void focus(gui::Window& window, gui::App& app) override
    {
        focus_widget_search_input(m_search.read(app), window, app);
    }
    void set_results(std::string query, std::vector<net::SymbolSearchResult> results, gui::App& app) override
    {
        m_search.update(app, [&](WidgetSearch& s, gui::Context<WidgetSearch>& cx) {
            set_widget_search_results(s, query, std::move(results), cx);
        });
    }
    gui::AnyElement render(gui::Window&, gui::App& app) override
    {
        // When the news view is gone the owner falls back to a default id, so a card can still be
        // built.
        auto const owner = m_news.upgrade() ? m_news.upgrade()->id() : gui::EntityId {};
        return widget_search_card(
            m_search, owner,
            [news = m_news](gui::Window&, gui::App& a) {
                news.update(a, [](news::NewsView& v, gui::Context<news::NewsView>& ncx) {
                    v.symbol_search_open = false;
                    ncx.notify();
                });
            },
            app);
    }

private:
    gui::WeakEntity<news::NewsView> m_news;
    gui::Entity<WidgetSearch> m_search;
    gui::Subscription m_events;
};

// Adapts a WidgetSearch to the order ticket's child contract search. It translates the search's
// events into the ticket's own event type, so the ticket's listener handles no WidgetSearch types.
// Unlike the news adapter it draws the search entity itself, not a card around it.
class ChildWidgetSearch final : public order_ticket::ChildContractSearch {
public:
    ChildWidgetSearch(app::NetworkPort net, gui::Window& window, gui::App& app)
        : m_search(new_widget_search(std::move(net), window, app))
    {
        m_search.update(app, [&](WidgetSearch& s, gui::Context<WidgetSearch>&) {
            s.inline_mode = true;
            s.flat = true;
            // Escape on the closed list cancels the search, not the ticket's window.
            s.consume_escape = true;
            s.placeholder = std::string(child_contract_search_placeholder);
            s.input.update(app, [&](kit::InputState& input, gui::Context<kit::InputState>& icx) {
                kit::set_placeholder_if_changed(input, s.placeholder, icx);
            });
        });
    }

    void set_results(std::string query, std::vector<net::SymbolSearchResult> results, gui::App& app) override
    {
        m_search.update(app, [&](WidgetSearch& s, gui::Context<WidgetSearch>& cx) {
            set_widget_search_results(s, query, std::move(results), cx);
        });
    }
    void rebuild_input(gui::Window& window, gui::App& app) override
    {
        m_search.update(
            app, [&](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { rebuild_widget_search_input(s, window, cx); });
    }
    // Looked up on each call and not cached, so the handle belongs to whatever input the search
    // holds at that moment, also after rebuild_input.
    gui::FocusHandle input_focus(gui::App& app) const override
    {
        return kit::input_focus_handle(m_search.read(app).input.read(app));
    }
    // Passes on two events: Picked becomes Pick with the symbol and its type, and Dismissed
    // becomes Close. Other events, Chosen among them, are dropped. The subscription is handed to
    // the caller and no copy is kept here.
    gui::Subscription subscribe(
        gui::App& app, std::function<void(gui::App&, order_ticket::ChildSearchEvent const&)> listener) override
    {
        return app.subscribe(m_search,
            [listener = std::move(listener)](gui::Entity<WidgetSearch>, WidgetSearchEvent const& event, gui::App& a) {
                if (auto const* picked = std::get_if<widget_search_event::Picked>(&event))
                    listener(a, order_ticket::child_search_event::Pick { picked->symbol, picked->type });
                else if (std::holds_alternative<widget_search_event::Dismissed>(event))
                    listener(a, order_ticket::child_search_event::Close {});
            });
    }
    gui::AnyElement render(gui::Window&, gui::App&) override { return gui::AnyElement(gui::AnyView(m_search)); }

private:
    gui::Entity<WidgetSearch> m_search;
};

// Tests the reference as well as the view, so a docked or primary chart gives false. A true result
// therefore also tells callers that the reference holds a Canvas, which they rely on when they
// take its window id.
bool canvas_chart(CanvasWidget const& widget, WidgetRef const& ref)
{
    return std::holds_alternative<widget_ref::Canvas>(ref)
        && (std::holds_alternative<gui::Entity<native_chart::NativeChartView>>(widget)
            || std::holds_alternative<gui::Entity<web_chart::WebChartView>>(widget));
}

// The search the main view holds for a widget whose view has none of its own: a pending
// widget's, or a canvas window's chart's once its title bar first opened it.
std::shared_ptr<PendingSearch> held_search_of(MainView const& view, WidgetRef const& ref)
{
    auto const widget = widget_view_handle(view, ref);
    if (!widget)
        return nullptr;
    if (auto const* pending = std::get_if<PendingWidget>(&*widget))
        return pending->search;
    // This check must stay ahead of the std::get below, which throws for a reference that is not a
    // Canvas.
    if (!canvas_chart(*widget, ref))
        return nullptr;
    // Looks the entry up without creating it. A chart window whose search was never toggled has no
    // entry and gives nullptr.
    auto const found = view.canvas_held_searches.find(std::get<widget_ref::Canvas>(ref).window);
    return found == view.canvas_held_searches.end() ? nullptr : found->second;
}

void on_search_event(MainView& view, WidgetRef const& ref, WidgetSearchEvent const& event, gui::Context<MainView>& cx)
{
    if (auto const* chosen = std::get_if<widget_search_event::Chosen>(&event)) {
        // Closing comes before the test for an empty symbol, so an empty choice still closes the
        // card but leaves the widget and its link group unchanged.
        close_widget_symbol_search(view, ref, cx);
        if (chosen->symbol.empty())
            return;
        set_widget_symbol(view, ref, chosen->symbol, cx.app());
        propagate_widget_symbol(view, ref, chosen->symbol, cx);
        cx.notify();
    } else if (std::holds_alternative<widget_search_event::Dismissed>(event)) {
        close_widget_symbol_search(view, ref, cx);
    }
}

} // namespace

// The cases run in a fixed order: the news view, a card that was just dismissed, the widget's own
// search, then the held one. A reference that resolves to no widget does nothing.
void toggle_widget_symbol_search(MainView& view, WidgetRef const& ref, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const widget = widget_view_handle(view, ref);
    if (!widget)
        return;
    if (auto const* news = std::get_if<gui::Entity<news::NewsView>>(&*widget)) {
        news->update(app,
            [&](news::NewsView& v, gui::Context<news::NewsView>& ncx) { news::toggle_symbol_search(v, window, ncx); });
        return;
    }
    // The press that closed the card from outside was on this button.
    if (widget_search_card_just_dismissed(canvas_widget_view(*widget).entity_id(), app))
        return;
    if (auto const own = canvas_widget_own_search(*widget, app)) {
        if (own->open)
            canvas_widget_close_search(*widget, app);
        else
            canvas_widget_open_search(*widget, window, app);
        cx.notify();
        return;
    }
    // A canvas chart gets its entry on the first toggle. try_emplace leaves an existing entry in
    // place, so a search built earlier keeps its entity and its subscription over later openings.
    if (canvas_chart(*widget, ref))
        view.canvas_held_searches.try_emplace(
            std::get<widget_ref::Canvas>(ref).window, std::make_shared<PendingSearch>());
    auto const held = held_search_of(view, ref);
    if (!held)
        return;
    if (held->open) {
        close_widget_symbol_search(view, ref, cx);
        return;
    }
    // Built on the first opening only. Later openings find the entity here and skip both the
    // construction and a second subscription, which would handle each event twice.
    if (!held->search) {
        auto search = new_widget_search(view.net, window, app);
        search.update(app, [](WidgetSearch& s, gui::Context<WidgetSearch>&) { s.inline_mode = true; });
        // The reference is captured by value, because the caller's object may be gone when an
        // event arrives.
        held->events = cx.subscribe(search,
            [ref](MainView& v, gui::Entity<WidgetSearch>, WidgetSearchEvent const& event, gui::Context<MainView>& vcx) {
                on_search_event(v, ref, event, vcx);
            });
        held->search = std::move(search);
    }
    // The flag must be set for widget_symbol_search_card to return a card, and the notify below
    // asks for the render that draws it.
    held->open = true;
    focus_widget_search_input(held->search->read(app), window, app);
    cx.notify();
}

void close_widget_symbol_search(MainView& view, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    // A true result means the widget's own search took the close, so the held search is not looked
    // at.
    if (auto const widget = widget_view_handle(view, ref); widget && canvas_widget_close_search(*widget, cx.app())) {
        cx.notify();
        return;
    }
    auto const held = held_search_of(view, ref);
    if (!held || !held->open)
        return;
    // The search is reset but not destroyed, so the next opening reuses it. One that is already
    // closed returned above without a notify.
    held->open = false;
    if (held->search)
        held->search->update(
            cx.app(), [](WidgetSearch& search, gui::Context<WidgetSearch>& scx) { reset_widget_search(search, scx); });
    cx.notify();
}

// Closes and resets the searches of the primary, canvas and dock widgets, whatever their reference
// state. Unlike close_widget_symbol_search it also resets held searches that are not open, and it
// notifies once at the end.
void reset_all_widget_searches(MainView& view, gui::Context<MainView>& cx)
{
    auto reset_held = [&](std::shared_ptr<PendingSearch> const& held) {
        // A holder without a search entity has nothing to reset yet.
        if (!held || !held->search)
            return;
        held->open = false;
        held->search->update(
            cx.app(), [](WidgetSearch& search, gui::Context<WidgetSearch>& scx) { reset_widget_search(search, scx); });
    };
    auto reset = [&](CanvasWidget const& widget) {
        if (canvas_widget_close_search(widget, cx.app()))
            return;
        if (auto const* pending = std::get_if<PendingWidget>(&widget))
            reset_held(pending->search);
    };
    for (auto const& [kind, widget] : view.primaries)
        reset(widget);
    for (auto const& [id, widget] : view.canvas_widgets)
        reset(widget);
    for (auto const& [tab, widget] : view.dock_instances)
        reset(widget);
    // The charts' held searches are keyed by window id and cannot be reached from the widgets
    // above, so they need a pass of their own.
    for (auto const& [id, held] : view.canvas_held_searches)
        reset_held(held);
    cx.notify();
}

// Asks in the same order as the toggle, news first, then the widget's own search, then the held
// one, so that both agree on which search counts.
bool widget_symbol_search_open(MainView const& view, WidgetRef const& ref, gui::App& app)
{
    auto const widget = widget_view_handle(view, ref);
    if (!widget)
        return false;
    if (auto const* news = std::get_if<gui::Entity<news::NewsView>>(&*widget))
        return news->read(app).symbol_search_open;
    if (auto const own = canvas_widget_own_search(*widget, app))
        return own->open;
    auto const held = held_search_of(view, ref);
    return held && held->open;
}

// Gives a card only for a held search that is open and already built. A news widget gets nullopt
// here even while its search is open.
std::optional<gui::AnyElement> widget_symbol_search_card(
    MainView const& view, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    auto const widget = widget_view_handle(view, ref);
    auto const held = held_search_of(view, ref);
    if (!widget || !held || !held->open || !held->search)
        return std::nullopt;
    // This must be the id that toggle_widget_symbol_search passes to
    // widget_search_card_just_dismissed, or a press on the button could not be matched to the card
    // it closed.
    auto const owner = canvas_widget_view(*widget).entity_id();
    // The close callback can run after this call has returned, so it holds a weak main view and
    // its own copy of the reference.
    return widget_search_card(
        *held->search, owner,
        [self = cx.weak_entity(), ref](gui::Window&, gui::App& app) {
            self.update(
                app, [&](MainView& v, gui::Context<MainView>& vcx) { close_widget_symbol_search(v, ref, vcx); });
        },
        cx.app());
}

std::shared_ptr<news::NewsSymbolSearch> new_news_widget_search(
    gui::Entity<news::NewsView> const& news, app::NetworkPort net, gui::Window& window, gui::App& app)
{
    return std::make_shared<NewsWidgetSearch>(news, std::move(net), window, app);
}

std::shared_ptr<order_ticket::ChildContractSearch> new_child_contract_search(
    app::NetworkPort net, gui::Window& window, gui::App& app)
{
    return std::make_shared<ChildWidgetSearch>(std::move(net), window, app);
}

} // namespace kovex::features
