// A data table over one of the test row types in a rooted window of the headless harness, with
// the events the table emitted, the table density of a preferences store of its own, and
// readings of the last frame by element id.
#pragma once

#include "../layer_probes.h"
#include "test_tables.h"

#include <kovex/kit/table/data_table.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit::testing {

inline std::string event_name(TableEvent const& event)
{
    static constexpr char const* names[] = { "RowDoubleClicked", "RowActionClicked", "RowContextMenu",
        "RowToggleClicked", "RowSelectClicked", "CellClicked", "EndReached", "ColumnMoved", "ColumnsMenuClicked" };
    return names[event.index()];
}

class TableView {
public:
    explicit TableView(storage::TableDensity density = storage::TableDensity::Standard)
    {
        load_fonts_and_icons(t);
        prefs.install(t.app());
        set_table_density(density, t.app());
    }

    gui::Window& open(std::unique_ptr<TestRows> rows, gui::Size<gui::Pixels> size = { 600, 300 })
    {
        state = t.app().new_entity(new_table_state(std::move(rows)));
        table = new_data_table(*state, t.app());
        subscription
            = t.app().subscribe(*state, [this](gui::Entity<TableState> const&, TableEvent const& event, gui::App&) {
                  if (record_end_reached || !std::holds_alternative<table_event::EndReached>(event))
                      events.push_back(event);
              });
        // Through the view cache, as the widgets hold it: the table renders again only when it
        // notifies.
        window = &open_rooted_window(
            t, size, [view = *table](gui::Window&, gui::App&) { return gui::AnyView(view).cached().into_element(); });
        return *window;
    }

    // Changes the row type between frames, as an owning view does, and lets the table redraw.
    template<typename F>
    void change_rows(F&& change)
    {
        state->update(t.app(), [&](TableState& s, gui::Context<TableState>& cx) {
            change(s.rows_as<TestRows>());
            cx.notify();
        });
        t.run_until_parked();
    }

    TableState const& table_state() { return state->read(t.app()); }

    gui::RenderedElement const* element(gui::ElementId const& id) const { return window->rendered(id); }
    gui::Bounds bounds(gui::ElementId const& id) const
    {
        auto const* found = element(id);
        EXPECT_TRUE(found) << id.to_string();
        return found ? found->bounds : gui::Bounds {};
    }
    bool has(gui::ElementId const& id) const { return element(id) != nullptr; }
    // The element with this id inside the element `within` (a row: "table-row", 3).
    gui::RenderedElement const* element_in(gui::ElementId const& within, gui::ElementId const& id) const
    {
        for (auto const* found : window->rendered_all(id)) {
            if (std::ranges::find(found->id.path, within) != found->id.path.end())
                return found;
        }
        return nullptr;
    }
    std::optional<gui::Hsla> background(gui::ElementId const& id) const { return background_of(element(id)); }

    static gui::Point<gui::Pixels> middle(gui::Bounds bounds)
    {
        return { bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2 };
    }
    void hover(gui::ElementId const& id) { t.mouse_move(*window, middle(bounds(id))); }
    void double_click(gui::Point<gui::Pixels> at)
    {
        t.click(*window, at);
        t.click(*window, at);
    }

    std::vector<std::string> event_names() const
    {
        std::vector<std::string> names;
        for (auto const& event : events)
            names.push_back(event_name(event));
        return names;
    }

    ThemeGuard theme;
    TestPrefs prefs;
    gui::TestApp t;
    std::optional<gui::Entity<TableState>> state;
    std::optional<gui::Entity<DataTable>> table;
    std::vector<TableEvent> events;
    // Order tables ask for the next page in every frame near their end; most tests look past it.
    bool record_end_reached { false };
    gui::Subscription subscription;
    gui::Window* window { nullptr };
};

inline gui::Hsla role(std::uint32_t ThemePalette::*member, gui::App& app)
{
    return theme_color(member, app);
}

} // namespace kovex::kit::testing
