// The drag previews: chips on the popover fill inside an accent border (the ladder's order pill
// in its side's colours), each with its label fixed when the drag began.
#include <kovex/features/main_view/drag_previews.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features {

namespace {

using kit::ThemePalette;

// The chip every preview but the order pill draws: popover fill, 1 px accent border, semibold
// text in the text colour.
gui::Div preview_chip(char const* id, gui::App& app)
{
    auto chip = gui::div();
    chip.id(id)
        .bg(kit::theme_color(&ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(kit::theme_color(&ThemePalette::accent, app))
        .font_weight(600)
        .text_color(kit::theme_color(&ThemePalette::text, app));
    return chip;
}

// The option chain's chips: 0.5 by 0.25 rem of padding, 4 px corners, 12 px text.
gui::AnyElement chain_chip(char const* id, std::string text, std::uint64_t menu_key, gui::App& app)
{
    // Sizes mix units: the padding follows the root font size, while the corners and the text keep
    // fixed pixels. The probe gets the preview's own key, so its bounds are kept apart from those
    // of other previews.
    auto chip = preview_chip(id, app);
    chip.p_x(gui::rems(0.5F))
        .p_y(gui::rems(0.25F))
        .rounded(gui::px(4))
        .text_size(gui::px(12))
        .child(std::move(text))
        .child(kit::menu_bounds_probe(menu_key));
    return gui::AnyElement(std::move(chip));
}

// A missing text becomes an empty one, so a preview without a label draws an empty chip instead of
// dereferencing null.
std::string text_of(std::shared_ptr<std::string const> const& text)
{
    return text ? *text : std::string();
}

} // namespace

// The text is 11/14 rem, which is 11 px at a root size of 14 px and grows with it.
gui::AnyElement SymbolDragPreview::render(gui::Window&, gui::Context<SymbolDragPreview>& cx)
{
    auto chip = preview_chip("symbol-drag-preview", cx.app());
    chip.p_x(gui::rems(0.5F)).p_y(gui::rems(0.25F)).rounded(gui::px(4)).text_size(gui::rems(11.0F / 14.0F));
    // A drag without a symbol still draws the chip, only with no text.
    if (symbol)
        chip.child(*symbol);
    return gui::AnyElement(std::move(chip));
}

gui::AnyElement ChainColumnDragPreview::render(gui::Window&, gui::Context<ChainColumnDragPreview>& cx)
{
    return chain_chip("chain-column-drag-preview", std::string(label), menu_key.key(), cx.app());
}

gui::AnyElement ContractDragPreview::render(gui::Window&, gui::Context<ContractDragPreview>& cx)
{
    return chain_chip("contract-drag-preview", text_of(label), menu_key.key(), cx.app());
}

// Does not start from preview_chip, because fill, border and text all follow the order's side. The
// radius of 9999 px exceeds half of any real height, which rounds the ends fully.
gui::AnyElement OrderDragPreview::render(gui::Window&, gui::Context<OrderDragPreview>& cx)
{
    auto const colors = order_side_colors(side, cx.app());
    auto pill = gui::div();
    pill.id("order-drag-preview")
        .rounded(gui::px(9999))
        .p_x(gui::px(8))
        .p_y(gui::px(2))
        .bg(colors.background)
        .border(gui::px(1))
        .border_color(colors.foreground)
        .text_size(gui::px(11))
        .font_weight(600)
        .text_color(colors.foreground)
        .child(text_of(label))
        .child(kit::menu_bounds_probe(menu_key.key()));
    return gui::AnyElement(std::move(pill));
}

// Padding, corners and text are all given in fourteenths of a rem, so the whole chip scales with
// the root font size: at 14 px they come to 8 and 4 px of padding, 4 px corners and 12 px text.
gui::AnyElement RowDragPreview::render(gui::Window&, gui::Context<RowDragPreview>& cx)
{
    auto& app = cx.app();
    auto chip = preview_chip("row-drag-preview", app);
    chip.p_x(gui::rems(8.0F / 14.0F))
        .p_y(gui::rems(4.0F / 14.0F))
        .rounded(gui::rems(4.0F / 14.0F))
        .shadow(kit::shadow_popover(app))
        .text_size(gui::rems(12.0F / 14.0F))
        .child(text_of(label))
        .child(kit::menu_bounds_probe(menu_key.key()));
    return gui::AnyElement(std::move(chip));
}

// Returns a view and not a string of its own, so the text must outlive its users; the preview's
// render copies it into a string for the element.
std::string_view chain_column_label(core::ChainColumn column)
{
    return core::column_title(column, core::chain_column_vocabulary);
}

// Side 0 is a buy and every other value a sell. order_side_colors makes the same test, so the word
// and the colours agree; a change to one needs the other.
std::string ladder_order_label(double quantity, std::uint8_t side)
{
    return std::string(side == 0 ? "Buy" : "Sell") + " " + core::format_opt_trimmed(quantity);
}

// Pairs a strong colour for text and border with a matching background: the up colours for side 0,
// the down colours otherwise.
OrderSideColors order_side_colors(std::uint8_t side, gui::App& app)
{
    if (side == 0)
        return { kit::theme_color(&ThemePalette::up, app), kit::theme_color(&ThemePalette::up_bg, app) };
    return { kit::theme_color(&ThemePalette::down, app), kit::theme_color(&ThemePalette::down_bg, app) };
}

// An option symbol is replaced by its display form in a new string, while any other symbol shares
// the drag's own pointer.
gui::Entity<SymbolDragPreview> symbol_drag_preview(
    DraggedSymbol const& drag, gui::Point<gui::Pixels>, gui::Window&, gui::App& app)
{
    // The null test has to come first, as the second dereferences the symbol. A null symbol falls
    // through to the last line and gives an empty chip.
    if (drag.symbol && core::is_option_symbol(*drag.symbol))
        return app.new_entity(
            SymbolDragPreview { std::make_shared<std::string const>(core::display_symbol(*drag.symbol)) });
    return app.new_entity(SymbolDragPreview { drag.symbol });
}

// The key is taken here, when the preview is created, and kept in the entity, so every repaint of
// the same drag reports under the same key.
gui::Entity<ChainColumnDragPreview> chain_column_drag_preview(
    ChainColumnDrag const& drag, gui::Point<gui::Pixels>, gui::Window&, gui::App& app)
{
    return app.new_entity(
        ChainColumnDragPreview { chain_column_label(drag.column), kit::PaintedBoundsKey(kit::next_registry_key()) });
}

gui::Entity<ContractDragPreview> contract_drag_preview(
    ContractDrag const& drag, gui::Point<gui::Pixels>, gui::Window&, gui::App& app)
{
    // text_of stands between, so a missing symbol reaches display_symbol as an empty string. The
    // display form is asked for every contract, with no option test as in symbol_drag_preview.
    auto label = std::make_shared<std::string const>(core::display_symbol(text_of(drag.symbol)));
    return app.new_entity(ContractDragPreview { std::move(label), kit::PaintedBoundsKey(kit::next_registry_key()) });
}

// The label is composed once from the quantity and side of the drag. The side travels along as
// well, because the colours are looked up at each render and so follow a change of theme.
gui::Entity<OrderDragPreview> order_drag_preview(
    LadderOrderDrag const& drag, gui::Point<gui::Pixels>, gui::Window&, gui::App& app)
{
    auto label = std::make_shared<std::string const>(ladder_order_label(drag.quantity, drag.side));
    return app.new_entity(
        OrderDragPreview { std::move(label), kit::PaintedBoundsKey(kit::next_registry_key()), drag.side });
}

// The label comes from this constructor object, which was given it when the row was built; the
// dragged row itself is not consulted.
gui::Entity<RowDragPreview> RowDragPreviewConstructor::operator()(
    EntryRowDrag const&, gui::Point<gui::Pixels>, gui::Window&, gui::App& app) const
{
    return app.new_entity(RowDragPreview { label, kit::PaintedBoundsKey(kit::next_registry_key()) });
}

// Shows the title stored by the tab that is dragged. render_dock_tab passes its label there, so
// the preview carries the tab's number too.
gui::Entity<TabDragPreview> TabDragPreviewConstructor::operator()(
    DraggedTab const&, gui::Point<gui::Pixels>, gui::Window&, gui::App& app) const
{
    return app.new_entity(TabDragPreview { title });
}

// For a drag that stands for a kind of panel: the text is the kind's short label, with no number,
// since no layout is asked for one.
gui::Entity<TabDragPreview> kind_drag_preview(
    DraggedTab const& drag, gui::Point<gui::Pixels>, gui::Window&, gui::App& app)
{
    return app.new_entity(TabDragPreview { std::make_shared<std::string const>(panel_short_label(drag.kind)) });
}

} // namespace kovex::features
