// The canvas zoom handed to a data table: a change is stored with one notice, the same scale
// again or a NaN changes nothing.
#include <kovex/features/shared/table_zoom.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kovex::features {
namespace {

class NoRows final : public kit::TableRows {
public:
    std::size_t column_count() const override { return 0; }
    kit::ColumnDef column_def(std::size_t) const override { return {}; }
    std::size_t row_count() const override { return 0; }
    gui::AnyElement render_cell(std::size_t, std::size_t, gui::Window&, gui::App&) override
    {
        return gui::AnyElement(gui::div());
    }
    gui::AnyElement render_empty(gui::Window&, gui::App&) override { return gui::AnyElement(gui::div()); }
};

TEST(TableWidthScale, StoresAChangeOnceAndRefusesANaN)
{
    struct Case {
        float scale;
        float stored;
        int notices; // counted from the start
    };
    gui::TestApp t;
    auto& app = t.app();
    auto table = app.new_entity(kit::new_table_state(std::make_unique<NoRows>()));
    int notices = 0;
    auto const observing = app.observe(table, [&](gui::Entity<kit::TableState>, gui::App&) { ++notices; });
    // The first case gives no notice because a new table already has scale 1. NaN is unequal even
    // to itself, so a bare "has it changed" test would store it and notify each time; it is tried
    // twice for that reason.
    for (auto const& c : std::vector<Case> {
             { 1.0F, 1.0F, 0 },
             { 0.5F, 0.5F, 1 },
             { 0.5F, 0.5F, 1 },
             { std::nanf(""), 0.5F, 1 },
             { std::nanf(""), 0.5F, 1 },
             { 1.2F, 1.2F, 2 },
         }) {
        set_table_width_scale(table, c.scale, app);
        t.run_until_parked();
        EXPECT_EQ(table.read(app).width_scale, c.stored) << c.scale;
        EXPECT_EQ(notices, c.notices) << c.scale;
    }
}

} // namespace
} // namespace kovex::features
