// The main window's own symbol search, in its title bar: a widget search that belongs to the
// window as a whole. Its field reads "Search symbol…  Ctrl+L"; the symbol the user chooses goes
// to the application state, which feeds it to the primary widgets.
#pragma once

#include <kovex/app/state/app_views.h>
#include <kovex/features/shared/widget_search.h>

#include <gui/app.h>
#include <gui/window.h>

#include <memory>

namespace kovex::features {

inline constexpr std::string_view symbol_search_view_placeholder = "Search symbol\u2026  Ctrl+L";

class SymbolSearchHolder final : public app::SymbolSearchPort {
public:
    SymbolSearchHolder(gui::Entity<WidgetSearch> search, gui::WindowId window)
        : m_search(std::move(search))
        , m_window(window)
    {
    }

    gui::Entity<WidgetSearch> const& search() const { return m_search; }

    void set_search_results(
        gui::App& app, std::string const& query, std::vector<net::SymbolSearchResult> const& results) override;
    void reset_symbol_search(gui::App& app) override;
    bool symbol_search_open(gui::App& app) override;
    void focus_symbol_search(gui::App& app) override;
    std::optional<gui::AnyView> view(gui::App& app) override;
    gui::Subscription subscribe_chosen(gui::App& app, std::function<void(gui::App&, std::string const&)> fn) override;

private:
    gui::Entity<WidgetSearch> m_search;
    gui::WindowId m_window;
};

// The title bar's search of the window, on the network service's handle.
std::shared_ptr<SymbolSearchHolder> new_symbol_search_view(app::NetworkPort net, gui::Window& window, gui::App& app);

} // namespace kovex::features
