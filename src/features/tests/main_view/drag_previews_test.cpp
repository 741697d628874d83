// Tests of the drag previews: what each constructor takes from its drag value, and each preview
// drawn under the pointer while its value is dragged, holding its painted area among the open
// menus' until the drag ends.
#include <kovex/features/main_view/drag_previews.h>

#include "../shared/drawn_text.h"
#include "kit_harness.h"

#include <kovex/app/inter_fonts.h>
#include <kovex/core/option_symbol.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace kovex::features {
namespace {

using kit::ThemePalette;

// Wraps a text in the shared pointer the drag values hold. A test that keeps the returned pointer
// can compare it with the preview's and so tell a shared text from an equal copy.
std::shared_ptr<std::string const> shared(std::string text)
{
    return std::make_shared<std::string const>(std::move(text));
}

// Bit 63 alone. The constructor test expects it set in each menu key it collects.
constexpr std::uint64_t TOP_BIT = std::uint64_t { 1 } << 63;

// Each test gets its own app with the Inter fonts registered before any window is opened. Members
// are built in declaration order, so the theme guard is there before the app and is destroyed
// after it.
class DragPreviewsTest : public ::testing::Test {
protected:
    DragPreviewsTest() { app::register_inter_fonts(t.app()); }

    kit::testing::ThemeGuard theme;
    gui::TestApp t;
};

// Calls the constructors directly, with an empty pointer position and no drag under way, and reads
// the resulting entities. Nothing needs to be drawn for these checks.
TEST_F(DragPreviewsTest, ConstructorsTakeTheirTextsFromTheValue)
{
    auto& window = kit::testing::open_rooted_window(t, { 200, 100 });
    auto& app = t.app();

    auto const symbol = shared("AAPL");
    auto const symbol_preview = symbol_drag_preview(DraggedSymbol { symbol, {} }, {}, window, app);
    // Compares addresses, so a preview holding an equal string in an allocation of its own would
    // fail here.
    EXPECT_EQ(symbol_preview.read(app).symbol.get(), symbol.get()) << "the shared text itself, not a copy";

    auto const tab_title = shared("Chart 2");
    // The title is given to the constructor object and the dragged tab only to its call. The
    // result must be "Chart 2", not the "Chart" that the tab's kind would give through
    // kind_drag_preview.
    auto const tab_preview
        = TabDragPreviewConstructor { tab_title }(DraggedTab { 5, core::PanelKind::Chart, false }, {}, window, app);
    EXPECT_EQ(tab_preview.read(app).title.get(), tab_title.get()) << "the strip's label, shared";
    struct Kind {
        core::PanelKind kind;
        std::string_view label;
    };
    // The array's length is the number of panel kinds. A kind added without a row here leaves a
    // value-initialised entry whose label is empty, so the loop covers it with a label that has to
    // be filled in.
    for (auto const [kind, label] : std::array<Kind, core::panel_kind_count> { {
             { core::PanelKind::Watchlist, "Watchlist" },
             { core::PanelKind::OptionChain, "Chain" },
             { core::PanelKind::Chart, "Chart" },
             { core::PanelKind::Positions, "Positions" },
             { core::PanelKind::OrderHistory, "Orders" },
             { core::PanelKind::ActiveTrader, "Trader" },
             { core::PanelKind::TimeSales, "T&S" },
             { core::PanelKind::Level2, "L2" },
             { core::PanelKind::AccountDetails, "Account" },
             { core::PanelKind::OrderEntry, "Entry" },
             { core::PanelKind::Tv, "TV" },
             { core::PanelKind::News, "News" },
         } })
        EXPECT_EQ(*kind_drag_preview(DraggedTab { 0, kind, true }, {}, window, app).read(app).title, label) << label;

    auto const row_label = shared("Buy 100 AAPL");
    // As with tabs, the label travels in the constructor object; the drag value carries no text of
    // its own here.
    auto const row_preview = RowDragPreviewConstructor { row_label }(EntryRowDrag { {}, 3 }, {}, window, app);
    EXPECT_EQ(row_preview.read(app).label.get(), row_label.get());

    struct Column {
        core::ChainColumn column;
        std::string_view label;
    };
    for (auto const [column, label] : std::array<Column, 7> { {
             { core::ChainColumn::Delta, "\u0394" },
             { core::ChainColumn::Iv, "IV" },
             { core::ChainColumn::OpenInterest, "OI" },
             { core::ChainColumn::Volume, "VOL" },
             { core::ChainColumn::Last, "LAST" },
             { core::ChainColumn::Bid, "BID" },
             { core::ChainColumn::Ask, "ASK" },
         } })
        EXPECT_EQ(
            chain_column_drag_preview(ChainColumnDrag { column, false, {} }, {}, window, app).read(app).label, label);

    struct Order {
        double quantity;
        std::uint8_t side;
        std::string label;
    };
    // Side 0 reads "Buy", while both 1 and 7 read "Sell". Quantities are grouped by thousands and
    // keep their fraction: 1200 gives "1,200", 2500000 gives "2,500,000" and 1.5 stays "1.5".
    for (auto const& [quantity, side, label] : std::array<Order, 4> { {
             { 1200, 1, "Sell 1,200" },
             { 50, 0, "Buy 50" },
             { 1.5, 7, "Sell 1.5" },
             { 2500000, 0, "Buy 2,500,000" },
         } }) {
        auto const preview = order_drag_preview(LadderOrderDrag { 9, 15025, quantity, side }, {}, window, app);
        EXPECT_EQ(*preview.read(app).label, label);
        // The side is kept as it came: 7 stays 7 although its label is the same as for 1.
        EXPECT_EQ(preview.read(app).side, side);
    }

    // The expected label comes from the same formatting function, so this loop alone would also
    // pass if that function returned its input; the inequality after the loop rules that out for
    // the option symbol.
    for (std::string const contract : { "AAPL240315C00150000", "SPY" }) {
        auto const preview = contract_drag_preview(ContractDrag { shared(contract), "AAPL", {} }, {}, window, app);
        EXPECT_EQ(*preview.read(app).label, core::display_symbol(contract));
    }
    EXPECT_NE(core::display_symbol("AAPL240315C00150000"), "AAPL240315C00150000") << "an option is spelled out";

    // Each preview with a key takes a new one of the registry's own.
    std::set<std::uint64_t> keys;
    // The first preview's key is read three times and must not change, adding one entry to the
    // set. The three previews made in the loop add one each, which makes 1 + 3 = 4. A repeated key
    // would give fewer, a key that changed between reads more.
    for (int i = 0; i < 3; ++i) {
        keys.insert(row_preview.read(app).menu_key.key());
        keys.insert(RowDragPreviewConstructor { row_label }({}, {}, window, app).read(app).menu_key.key());
    }
    EXPECT_EQ(keys.size(), 4u);
    for (auto const key : keys)
        EXPECT_NE(key & TOP_BIT, 0u) << key;
}

// One drag source per preview, 200 x 30 each in a column, recording the preview each drag made.
struct Sources {
    // What the latest drag made. The key is empty for a preview type without a menu key, and the
    // aliveness check is an empty function until a first drag has begun, so it may be called only
    // after one.
    struct Made {
        std::optional<std::uint64_t> key;
        std::function<bool()> alive;
    };
    Made made;

    // Only the preview type is named by the caller; the value and maker types are deduced, so a
    // free function and a constructor object both fit. The callback holds a pointer to this
    // object, which therefore has to stay in place while a drag can start.
    template<typename Preview, typename Value, typename Make>
    gui::Div source(char const* id, Value value, Make make)
    {
        auto element = gui::div();
        element.id(id)
            .w(gui::px(200))
            .h(gui::px(30))
            .on_drag(std::move(value),
                [this, make](Value const& dragged, gui::Point<gui::Pixels> at, gui::Window& window, gui::App& app) {
                    gui::Entity<Preview> preview = make(dragged, at, window, app);
                    // Held weakly, so that recording the preview does not keep it alive. A strong
                    // handle here would make the check after the drag's end fail.
                    made.alive = [weak = preview.downgrade()] { return weak.is_alive(); };
                    if constexpr (requires { preview.read(app).menu_key; })
                        made.key = preview.read(app).menu_key.key();
                    else
                        made.key.reset();
                    return preview;
                });
        return element;
    }

    // Eight sources of 30 px make a column 240 px high, which leaves room below the last one in
    // the test's 400 px window. The sources draw no text, so a text found during a drag comes from
    // the preview.
    gui::AnyElement build()
    {
        auto column = gui::div();
        column.flex().flex_col();
        column.child(
            source<SymbolDragPreview>("src-symbol", DraggedSymbol { shared("MSFT"), {} }, symbol_drag_preview));
        column.child(source<ChainColumnDragPreview>(
            "src-column", ChainColumnDrag { core::ChainColumn::Delta, false, {} }, chain_column_drag_preview));
        column.child(source<ContractDragPreview>(
            "src-contract", ContractDrag { shared("AAPL240315C00150000"), "AAPL", {} }, contract_drag_preview));
        column.child(source<OrderDragPreview>("src-sell", LadderOrderDrag { 1, 15025, 1200, 1 }, order_drag_preview));
        column.child(source<OrderDragPreview>("src-buy", LadderOrderDrag { 1, 15000, 300, 0 }, order_drag_preview));
        column.child(
            source<RowDragPreview>("src-row", EntryRowDrag { {}, 0 }, RowDragPreviewConstructor { shared("Row 1") }));
        column.child(source<TabDragPreview>("src-tab", DraggedTab { 5, core::PanelKind::Chart, false },
            TabDragPreviewConstructor { shared("Chart 2") }));
        column.child(source<TabDragPreview>(
            "src-add-row", DraggedTab { 0, core::PanelKind::OptionChain, true }, kind_drag_preview));
        return gui::AnyElement(std::move(column));
    }
};

// All eight drags run in one window, one after another, so each must clean up before the next.
// Sources that share a preview id depend on this.
TEST_F(DragPreviewsTest, EachPreviewFollowsItsDragAndLeavesTheMenuAreaWithIt)
{
    Sources sources;
    auto& window = kit::testing::open_rooted_window(
        t, { 600, 400 }, [&sources](gui::Window&, gui::App&) { return sources.build(); });
    struct Case {
        char const* source;
        char const* preview;
        std::string text;
    };
    for (auto const& [source, preview, text] : std::array<Case, 8> { {
             { "src-symbol", "symbol-drag-preview", "MSFT" },
             { "src-column", "chain-column-drag-preview", "\u0394" },
             { "src-contract", "contract-drag-preview", core::display_symbol("AAPL240315C00150000") },
             { "src-sell", "order-drag-preview", "Sell 1,200" },
             { "src-buy", "order-drag-preview", "Buy 300" },
             { "src-row", "row-drag-preview", "Row 1" },
             { "src-tab", "tab-drag-preview", "Chart 2" },
             { "src-add-row", "tab-drag-preview", "Chain" },
         } }) {
        SCOPED_TRACE(source);
        auto const from = t.bounds(window, source)->center();
        t.mouse_down(window, from);
        // The pointer ends 50 px beyond the right edge of the 200 px wide source, 150 px from its
        // centre, with the left button still held.
        t.mouse_move(window, { from.x + 150, from.y + 20 }, gui::MouseButton::Left);
        auto const shown = t.bounds(window, preview);
        // Stops the test when nothing is drawn, as the bounds are dereferenced below.
        ASSERT_TRUE(shown);
        EXPECT_TRUE(testing::drew_text(window, t.app(), text));
        if (sources.made.key) {
            // The area is looked up by key and window together. A chip 80 x 24 at (260, 40) has to
            // be registered as 78 x 22 at (261, 41).
            auto const registered = kit::menu_bounds_of(*sources.made.key, window.id());
            ASSERT_TRUE(registered) << "the preview's area counts among the open menus'";
            // The probe records the chip inside its 1 px border.
            EXPECT_EQ(*registered,
                (gui::Bounds {
                    { shown->origin.x + 1, shown->origin.y + 1 }, { shown->size.width - 2, shown->size.height - 2 } }));
        }
        // The release ends the drag. After it the chip must no longer be drawn, its entity must be
        // gone and its registered area removed.
        t.mouse_up(window, { from.x + 150, from.y + 20 });
        EXPECT_FALSE(t.bounds(window, preview));
        EXPECT_FALSE(sources.made.alive()) << "the preview goes with the drag";
        if (sources.made.key) {
            EXPECT_FALSE(kit::menu_bounds_of(*sources.made.key, window.id()));
        }
    }
}

TEST_F(DragPreviewsTest, OrderPillTakesItsSidesColours)
{
    // The colours are named by pointers to palette members and resolved against the app's theme
    // when compared, so no colour value is written down here.
    struct Case {
        std::uint8_t side;
        std::uint32_t ThemePalette::*foreground;
        std::uint32_t ThemePalette::*background;
    };
    // Side 2 shows that a side other than 0 and 1 takes the same colours as a sale.
    for (auto const [side, foreground, background] : std::array<Case, 3> { {
             { 0, &ThemePalette::up, &ThemePalette::up_bg },
             { 1, &ThemePalette::down, &ThemePalette::down_bg },
             { 2, &ThemePalette::down, &ThemePalette::down_bg },
         } }) {
        auto& app = t.app();
        // Made once: each preview takes a new menu key, which a fresh one at every frame would
        // keep asking the window to draw again.
        auto& maker = kit::testing::open_rooted_window(t, { 100, 100 });
        gui::AnyView const preview(order_drag_preview(LadderOrderDrag { 1, 100, 5, side }, {}, maker, app));
        // Draws the one preview made above in a second window; the view is captured by value, so
        // each frame shows the same entity.
        auto& window = kit::testing::open_rooted_window(
            t, { 300, 100 }, [preview](gui::Window&, gui::App&) { return preview.into_element(); });
        auto const* pill = t.element(window, "order-drag-preview");
        ASSERT_TRUE(pill) << int(side);
        EXPECT_EQ(pill->style.border_color, kit::theme_color(foreground, app)) << int(side);
        EXPECT_EQ(pill->text_style.color, kit::theme_color(foreground, app)) << int(side);
        // The background is optional and is dereferenced next; std::get then throws unless it
        // holds a plain colour.
        ASSERT_TRUE(pill->style.background);
        EXPECT_EQ(std::get<gui::Hsla>(*pill->style.background), kit::theme_color(background, app)) << int(side);
        // The helper that gives a side's colours must agree with what the pill was drawn with.
        auto const colors = order_side_colors(side, app);
        EXPECT_EQ(colors.foreground, kit::theme_color(foreground, app));
        EXPECT_EQ(colors.background, kit::theme_color(background, app));
        // The app is shared by the three cases, so both windows are closed and pending work is run
        // before the next side opens its own.
        app.close_window(window);
        app.close_window(maker);
        t.run_until_parked();
    }
}

} // namespace
} // namespace kovex::features
