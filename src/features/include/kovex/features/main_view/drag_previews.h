// The views that follow the pointer while a symbol, an option chain column, an option contract,
// a ladder order or an order-entry row is dragged, and the constructors a drag source hands to
// `on_drag` with its value, those of the dock's tab chip (tab_drag_preview.h) among them. Each preview is made once
// when the drag begins and dropped with it; those with a menu key keep their painted area among the open menus' while
// they are shown.
//
// The drag values of the widgets that hand a symbol, a chain column, a contract, a ladder order or an
// order-entry row to a drop target are defined here.
#pragma once

#include <kovex/core/market/option_chain_columns.h>
#include <kovex/features/main_view/dock_drop_target.h>
#include <kovex/features/main_view/tab_drag_preview.h>
#include <kovex/kit/prim/tooltip.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/entity_id.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features {

// ---- Drag values -------------------------------------------------------------------------------

// A symbol taken out of a widget (a Positions row) to drop on another one.
struct DraggedSymbol {
    std::shared_ptr<std::string const> symbol;
    // The view it was taken from.
    gui::EntityId owner;
};

// A column of the option chain grid, on the calls or the puts side of the chain `owner`.
struct ChainColumnDrag {
    core::ChainColumn column { core::ChainColumn::Delta };
    bool puts { false };
    gui::EntityId owner;
};

// An option contract taken from the bid or ask cell of the option chain `owner`.
struct ContractDrag {
    std::shared_ptr<std::string const> symbol;
    std::optional<std::string> underlying;
    gui::EntityId owner;
};

// An order pill of the active trader's ladder: the working orders of one side at one price.
struct LadderOrderDrag {
    // The ladder's entity id (slot index and version, 32 bits each).
    std::uint64_t ladder_id { 0 };
    // The pill's price in cents.
    std::int64_t price_key { 0 };
    // What remains of that side's working orders at that price.
    double quantity { 0 };
    // 0 buy, any other value sell.
    std::uint8_t side { 0 };
};

// A row of the order-entry grid `owner`.
struct EntryRowDrag {
    gui::EntityId owner;
    std::size_t row { 0 };
};

// ---- Preview views -----------------------------------------------------------------------------

struct SymbolDragPreview {
    std::shared_ptr<std::string const> symbol;

    gui::AnyElement render(gui::Window& window, gui::Context<SymbolDragPreview>& cx);
};

struct ChainColumnDragPreview {
    std::string_view label;
    kit::PaintedBoundsKey menu_key;

    gui::AnyElement render(gui::Window& window, gui::Context<ChainColumnDragPreview>& cx);
};

struct ContractDragPreview {
    std::shared_ptr<std::string const> label;
    kit::PaintedBoundsKey menu_key;

    gui::AnyElement render(gui::Window& window, gui::Context<ContractDragPreview>& cx);
};

struct OrderDragPreview {
    std::shared_ptr<std::string const> label;
    kit::PaintedBoundsKey menu_key;
    // 0 buy, any other value sell.
    std::uint8_t side { 0 };

    gui::AnyElement render(gui::Window& window, gui::Context<OrderDragPreview>& cx);
};

struct RowDragPreview {
    std::shared_ptr<std::string const> label;
    kit::PaintedBoundsKey menu_key;

    gui::AnyElement render(gui::Window& window, gui::Context<RowDragPreview>& cx);
};

// ---- Constructors ------------------------------------------------------------------------------

// The title of the chain column as its header shows it ("Δ" for Delta).
std::string_view chain_column_label(core::ChainColumn column);
// "Buy" for side 0, else "Sell", a space and the quantity with grouped digits and no trailing
// zeros ("Sell 1,200").
std::string ladder_order_label(double quantity, std::uint8_t side);
// The (foreground, background) colours of an order side: up and up_bg for buy, down and down_bg
// for sell.
struct OrderSideColors {
    gui::Hsla foreground;
    gui::Hsla background;
};
OrderSideColors order_side_colors(std::uint8_t side, gui::App& app);

// The symbol text shared as it is, an option contract spelled out.
gui::Entity<SymbolDragPreview> symbol_drag_preview(
    DraggedSymbol const& drag, gui::Point<gui::Pixels> offset, gui::Window& window, gui::App& app);
gui::Entity<ChainColumnDragPreview> chain_column_drag_preview(
    ChainColumnDrag const& drag, gui::Point<gui::Pixels> offset, gui::Window& window, gui::App& app);
// The contract spelled out (root, Call or Put, expiry and strike).
gui::Entity<ContractDragPreview> contract_drag_preview(
    ContractDrag const& drag, gui::Point<gui::Pixels> offset, gui::Window& window, gui::App& app);
gui::Entity<OrderDragPreview> order_drag_preview(
    LadderOrderDrag const& drag, gui::Point<gui::Pixels> offset, gui::Window& window, gui::App& app);

// A grid row's constructor, holding the row's label as it was when the row was built.
struct RowDragPreviewConstructor {
    std::shared_ptr<std::string const> label;

    gui::Entity<RowDragPreview> operator()(
        EntryRowDrag const& drag, gui::Point<gui::Pixels> offset, gui::Window& window, gui::App& app) const;
};

// A dock tab's constructor, holding the label the strip showed when it was built (with its
// ordinal, "Chart 2"); it reads nothing of the dragged tab.
struct TabDragPreviewConstructor {
    std::shared_ptr<std::string const> title;

    gui::Entity<TabDragPreview> operator()(
        DraggedTab const& drag, gui::Point<gui::Pixels> offset, gui::Window& window, gui::App& app) const;
};
// An add-menu row's: the short label of the dragged kind ("Chain" for the option chain).
gui::Entity<TabDragPreview> kind_drag_preview(
    DraggedTab const& drag, gui::Point<gui::Pixels> offset, gui::Window& window, gui::App& app);

} // namespace kovex::features
