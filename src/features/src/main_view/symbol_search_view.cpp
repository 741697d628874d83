// The title bar's symbol search as the application state holds it.
#include <kovex/features/main_view/symbol_search_view.h>

#include <kovex/core/log.h>

namespace kovex::features {

// Wraps the title bar's symbol search so that its owner can drive it with only a gui::App at hand.
// The holder keeps the search entity and the id of its window: answers and resets go in as updates
// of the entity, and choices come back through subscribe_chosen. new_symbol_search_view marks the
// search as app-wide and sets its placeholder before the holder is made.
void SymbolSearchHolder::set_search_results(
    gui::App& app, std::string const& query, std::vector<net::SymbolSearchResult> const& results)
{
    m_search.update(app, [&](WidgetSearch& search, gui::Context<WidgetSearch>& cx) {
        set_widget_search_results(search, query, results, cx);
    });
}

void SymbolSearchHolder::reset_symbol_search(gui::App& app)
{
    m_search.update(app, [](WidgetSearch& search, gui::Context<WidgetSearch>& cx) { reset_widget_search(search, cx); });
}

bool SymbolSearchHolder::symbol_search_open(gui::App& app)
{
    return m_search.read(app).open;
}

void SymbolSearchHolder::focus_symbol_search(gui::App& app)
{
    // The window is looked up by id on each call, so a request that comes after the window has
    // gone does nothing.
    if (auto* window = app.window(m_window)) {
        focus_widget_search_input(m_search.read(app), *window, app);
        core::logger("kovex::features::main_view")->debug("title bar symbol search focused");
    }
}

std::optional<gui::AnyView> SymbolSearchHolder::view(gui::App&)
{
    return gui::AnyView(m_search);
}

gui::Subscription SymbolSearchHolder::subscribe_chosen(
    gui::App& app, std::function<void(gui::App&, std::string const&)> fn)
{
    return app.subscribe(
        m_search, [fn = std::move(fn)](gui::Entity<WidgetSearch>, WidgetSearchEvent const& event, gui::App& a) {
            // Other search events are dropped here, so the callback runs only for a real choice
            // and gets just its symbol.
            if (auto const* chosen = std::get_if<widget_search_event::Chosen>(&event))
                fn(a, chosen->symbol);
        });
}

std::shared_ptr<SymbolSearchHolder> new_symbol_search_view(app::NetworkPort net, gui::Window& window, gui::App& app)
{
    auto search = new_widget_search(std::move(net), window, app);
    search.update(app, [&](WidgetSearch& s, gui::Context<WidgetSearch>&) {
        s.app_wide = true;
        s.placeholder = std::string(symbol_search_view_placeholder);
        // The input is an entity of its own and needs its own update; it takes the text from
        // s.placeholder, so the assignment above has to come first.
        s.input.update(app, [&](kit::InputState& input, gui::Context<kit::InputState>& icx) {
            kit::set_placeholder_if_changed(input, s.placeholder, icx);
        });
    });
    return std::make_shared<SymbolSearchHolder>(std::move(search), window.id());
}

} // namespace kovex::features
