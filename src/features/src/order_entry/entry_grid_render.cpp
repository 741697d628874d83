// The order entry's grid body: the notices, the header, one line per staged row with its cells,
// the draft row, the problem notes, and the problems kept between builds of the send plan.
#include <kovex/features/order_entry/entry_render.h>

#include <kovex/features/order_entry/entry_cell_editors.h>
#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_grid_layout.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_texts.h>
#include <kovex/features/order_entry/entry_typed_cells.h>
#include <kovex/features/order_ticket/order_chip_items.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/shared/typing_filter.h>

#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/core/format.h>
#include <kovex/core/order_entry/order_chip_row.h>
#include <kovex/core/order_entry/order_entry_multileg.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/order_entry/quote_book.h>
#include <kovex/core/text.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/scroll/scroll_area.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

#include <algorithm>

namespace kovex::features::order_entry {

namespace {

using core::EntryCell;
using core::EntryOrderType;
using core::Grouping;
using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The draft row is never lower than this, even at the compact density.
constexpr float draft_min_height = 24;
// Where the cells tell the debug log their place, for the end-to-end tests.
constexpr std::string_view probe_target = "kovex::features::order_entry::grid";

// The fallback name is right only because text_cell asks for a probe name for the quantity, symbol
// and order price cells alone. Another cell given a probe needs its own case, or it would be
// logged as a quantity.
std::string cell_probe_name(EntryCell cell)
{
    switch (cell) {
    case EntryCell::Symbol: return "oe-symbol";
    case EntryCell::OrderPrice: return "oe-price";
    default: return "oe-qty";
    }
}

// Paired with the row's id, the name makes the cell's element id, and with "-refused" added the id
// of its refusal note. The fallback stands for the order price. Unlike cell_probe_name, the stop
// price has a name of its own here.
std::string cell_element_name(EntryCell cell)
{
    switch (cell) {
    case EntryCell::Quantity: return "oe-qty";
    case EntryCell::Symbol: return "oe-symbol";
    case EntryCell::StopPrice: return "oe-aux";
    default: return "oe-price";
    }
}

// The dragged row, what a row drag carries.
struct RowDragPreview {
    RowId row_id { 0 };
    // The grid the drag began in. Row ids mean something only inside their own view, so can_drop
    // compares this with the receiving view and turns away rows from another order entry.
    gui::EntityId view {};
    std::string label;

    gui::AnyElement render(gui::Window&, gui::Context<RowDragPreview>& cx)
    {
        auto& app = cx.app();
        return gui::AnyElement(gui::div()
                                   .relative()
                                   .p_x(design_px(8))
                                   .p_y(design_px(4))
                                   .rounded(design_px(4))
                                   .bg(theme_color(&ThemePalette::popover, app))
                                   .border(design_px(1))
                                   .border_color(theme_color(&ThemePalette::accent, app))
                                   .text_size(design_px(12))
                                   .font_weight(600)
                                   .text_color(theme_color(&ThemePalette::text, app))
                                   .whitespace_nowrap()
                                   .child(label));
    }
};

// One row's share of the problems, gathered by render_entry_grid for each frame. Both vectors grow
// together, one entry per problem, so a cell appears twice in cells when two problems point at it;
// marks only asks whether it appears at all.
struct RowProblems {
    std::vector<std::string> messages;
    std::vector<EntryCell> cells;

    bool marks(EntryCell cell) const { return std::find(cells.begin(), cells.end(), cell) != cells.end(); }
};

// What the legs share, worked out once per frame before the rows are drawn. Each part can be
// absent: without ratios the rows get no leg labels.
struct MultiLegContext {
    std::optional<LegNetQuote> net;
    std::optional<core::LegRatios> ratios;
};

// Everything one row needs while it is being built. It is mostly references, some of them to
// locals of the loop in render_entry_grid, so it must not outlive the call to render_entry_row.
// Event handlers run later and therefore capture a weak view handle and copied ids, never this
// struct or a reference out of it.
struct RowDraw {
    OrderEntryView& view;
    core::EntryRow const& row;
    std::size_t index;
    RowProblems const& problems;
    PriceContext const& prices;
    // Null unless the grouping is MultiLeg. multi_leg_cells dereferences it without a check, so it
    // may be called only when this is set.
    MultiLegContext const* multi_leg;
    gui::Window& window;
    gui::Context<OrderEntryView>& cx;
};

// Looks up a theme colour; it has nothing to do with the grid's Role column.
gui::Hsla role(std::uint32_t ThemePalette::*color, gui::App& app)
{
    return theme_color(color, app);
}

// Builds an editable cell in one of three forms: the live text field when this cell is being
// edited, plain text that takes the focus on a press when rows can be edited, and plain text
// without a press handler otherwise. A width of 0 means the cell fills what its parent has left,
// as the stop price does beside its menu. The optional trailing element follows the text.
gui::AnyElement text_cell(RowDraw const& d, EntryCell cell, float width, bool has_problem,
    std::optional<gui::AnyElement> trailing = std::nullopt)
{
    auto& app = d.cx.app();
    auto box = width > 0 ? muted_cell_box(width, app) : kit::row_box().flex_1().min_w(design_px(0)).h(gui::full());
    auto const editor = entry_cell_editor(d.view, d.row.id, cell);
    // Everything below reads through the editor, so a cell without one stays a bare box that still
    // holds its column's place.
    if (!editor)
        return gui::AnyElement(std::move(box));
    box.id(gui::ElementId(cell_element_name(cell), d.row.id))
        .relative()
        .border(design_px(1))
        .border_color(has_problem ? role(&ThemePalette::down, app) : gui::Hsla {})
        .hover(gui::styled().border_color(role(&ThemePalette::input_border, app)));
    bool const editable = rows_editable(d.view.stage);
    // Only the cell being edited carries its text field: the others show the editor's text and
    // hand it the focus when pressed, which keeps a frame of twelve rows light.
    bool const live = editable && d.view.focused_cell == CellKey { d.row.id, cell };
    if (live) {
        // The box around the field already draws the border, so the field's own is turned off.
        auto input = kit::input_size(kit::Input(*editor), kit::ControlSize::Xs).with_bordered(false);
        input.flex_1().min_w(design_px(0));
        box.child(std::move(input).into_element(d.window, app));
        // The editor took the press (focus and caret): the row's own press does not run for it.
        box.on_mouse_down(gui::MouseButton::Left,
            [](gui::MouseDownEvent const&, gui::Window& w, gui::App&) { w.stop_propagation(); });
    } else {
        auto shown = gui::div();
        shown.flex_1()
            .min_w(design_px(0))
            .overflow_hidden()
            .whitespace_nowrap()
            .p_x(design_px(8))
            .text_size(design_px(12))
            .child(*kit::input_text(editor->read(app)));
        if (cell != EntryCell::Symbol)
            shown.font_family(kit::data_font_family(app));
        box.child(std::move(shown));
        if (editable) {
            auto self = d.cx.weak_entity();
            box.cursor(gui::CursorStyle::IBeam)
                .on_mouse_down(gui::MouseButton::Left,
                    [self, key = CellKey { d.row.id, cell }](gui::MouseDownEvent const&, gui::Window& w, gui::App& a) {
                        // Setting focused_cell is what makes this cell live: the next build finds
                        // its key equal and puts the text field in. The row's own press handler
                        // would clear focused_cell and focus the view, undoing this, which is why
                        // the press is stopped here.
                        self.update(a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                            v.focused_cell = key;
                            v.view_focused = false;
                            v.selected_row = key.first;
                            v.open_picker.reset();
                            vcx.notify();
                        });
                        // The cell's editor takes the focus after the frame, not the view.
                        w.stop_propagation();
                    });
        }
    }
    // The symbol, quantity and price cells tell the debug log where they are, for the end-to-end
    // tests.
    if (cell == EntryCell::Quantity || cell == EntryCell::Symbol || cell == EntryCell::OrderPrice)
        box.child(position_log_probe(
            std::string(probe_target), "order entry " + cell_probe_name(cell) + " " + std::to_string(d.index + 1)));
    // The text before it takes the spare width, so the trailing chip sits at the cell's right
    // edge.
    if (trailing)
        box.child(std::move(*trailing));
    // Why the cell's filter refused a keystroke or paste stands just under
    // the cell, over the rows below, while the text typed after it is there; the focus stays.
    if (auto const refused = typing_refusal(*editor, app)) {
        auto note = gui::div();
        note.id(gui::ElementId(std::string(cell_element_name(cell)) + "-refused", d.row.id))
            .absolute()
            .top(gui::full())
            .left(gui::px(0))
            .mt(design_px(2))
            .p_x(design_px(6))
            .p_y(design_px(2))
            .rounded(design_px(4))
            .whitespace_nowrap()
            .text_size(design_px(11))
            .text_color(role(&ThemePalette::down, app))
            .bg(role(&ThemePalette::popover, app))
            .border(design_px(1))
            .border_color(role(&ThemePalette::down, app))
            .child(*refused);
        // Deferred drawing puts the note above the rows that are built after this one and would
        // otherwise cover it.
        box.child(gui::AnyElement(gui::deferred(gui::AnyElement(std::move(note)))));
    }
    // The wheel steps a value only in the cell being edited; over any other cell it goes on to
    // scroll the grid. Symbols have nothing to step.
    if (live && cell != EntryCell::Symbol) {
        auto self = d.cx.weak_entity();
        RowId const row_id = d.row.id;
        box.on_scroll_wheel([self, row_id, cell](gui::ScrollWheelEvent const& event, gui::Window& w, gui::App& a) {
            self.update(a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                // Devices report wheel movement either in pixels or in lines, so the unit travels
                // with the amounts and wheel_step_cell can tell the two scales apart.
                bool const pixels = event.delta.unit == gui::ScrollDelta::Unit::Pixels;
                WheelMove move { event.delta.amount.x, event.delta.amount.y, pixels, event.modifiers.shift,
                    event.modifiers.control };
                // The event is stopped only when the step used it. Otherwise it carries on to the
                // grid, which scrolls as usual.
                if (wheel_step_cell(v, row_id, cell, move, vcx))
                    w.stop_propagation();
            });
        });
    }
    return gui::AnyElement(std::move(box));
}

// Shows a resolved price after the text the user typed, formatted by the rules for options or
// stocks. No value gives a dash, and the approximation sign is added only to a real number, so a
// dash never carries it.
gui::AnyElement value_chip(std::string name, RowId row_id, std::optional<double> value, bool estimate, bool option,
    gui::Window& window, gui::App& app)
{
    std::string text = value
        ? core::format_price(*value, option ? core::SecurityKind::Option : core::SecurityKind::Stock)
        : std::string("\u2014");
    if (estimate && value)
        text = "\u2248 " + text;
    auto chip = gui::div();
    chip.id(gui::ElementId(name, row_id))
        .flex_none()
        .pl(design_px(4))
        .text_size(design_px(11))
        .text_color(role(&ThemePalette::text_muted, app))
        .child(std::move(text));
    if (estimate)
        chip = with_entry_tooltip(std::move(chip), gui::ElementId(name + "-tip", row_id),
            "Estimate: the parent is a market order, so TRG is offset from its ask (bid for a sell)", window, app);
    return gui::AnyElement(std::move(chip));
}

// Works out what a linked price currently comes to. There are two kinds of nothing: no source
// means the typed number is already the price and no chip is made, while a source whose text does
// not parse or whose value cannot be resolved gives a chip with a dash.
std::optional<gui::AnyElement> priced_chip(RowDraw const& d, core::PriceInput const& input, std::string name)
{
    if (!input.source)
        return std::nullopt;
    auto& app = d.cx.app();
    bool const option = core::is_option_kind(d.row.kind);
    auto const security = option ? core::SecurityKind::Option : core::SecurityKind::Stock;
    std::optional<double> value;
    bool estimate = false;
    if (auto const parsed = core::parse_price_input(price_input_as_read(input))) {
        auto const symbol = core::row_contract_symbol(d.row);
        // A row whose contract is not complete has no symbol to look up, so it resolves against an
        // empty quote.
        auto const quote = symbol ? entry_market_reads(d.view, app).quote(*symbol) : core::PricingQuote {};
        std::optional<double> parent;
        // The first row is the possible parent and cannot refer to itself, so it never gets a
        // parent price.
        if (d.index > 0 && d.prices.parent.parent_price) {
            parent = d.prices.parent.parent_price->price;
            auto const kind = d.prices.parent.parent_price->kind;
            // A market parent has no price of its own, so its ask or bid stands in. A TRG price
            // built on that is marked as an estimate; a parent price of another kind, or a source
            // other than TRG, is not.
            estimate = input.source == core::PriceSource::Trg
                && (kind == core::ParentPriceKind::Ask || kind == core::ParentPriceKind::Bid);
        }
        value = core::resolve_price_input(*parsed, quote, security, parent);
    }
    return value_chip(std::move(name), d.row.id, value, estimate && value, option, d.window, app);
}

// Draws the row's badge and, over it, its piece of the bracket that ties linked rows together. The
// bracket is not one shape: each row draws its own part, and the parts meet at the row borders.
gui::AnyElement role_cell(RowDraw const& d)
{
    auto& app = d.cx.app();
    auto cell = muted_cell_box(88, app);
    cell.relative();
    std::optional<std::span<std::uint32_t const>> ratios;
    if (d.multi_leg && d.multi_leg->ratios)
        ratios = std::span<std::uint32_t const>(d.multi_leg->ratios->ratios);
    // Without the leg context a multi-leg row shows a dash instead of a label.
    bool const shown = d.view.grouping != Grouping::MultiLeg || d.multi_leg;
    auto const label = shown ? entry_role_label(d.view.grouping, d.index, ratios) : std::nullopt;
    if (label) {
        // Indents show the hierarchy: with the 4 added below, a parent starts at 4, an "Order" or
        // "Leg" badge at 14 and a child at 20. The tests compare label text, so they must follow
        // the wording in entry_role_label.
        float indent = 10;
        if (*label == "Parent")
            indent = 0;
        else if (label->starts_with("Child"))
            indent = 16;
        cell.pl(design_px(indent + 4)).child(kit::tone_badge(*label, kit::Tone::Neutral, app));
    } else {
        cell.p_x(design_px(6))
            .text_size(design_px(12))
            .text_color(role(&ThemePalette::text_subtle, app))
            .child(std::string("\u2014"));
    }
    if (auto const mark = core::link_mark(d.view.grouping, d.view.rows.size(), d.index); mark != core::LinkMark::None) {
        auto bar = gui::div();
        bar.absolute().left(design_px(4)).w(design_px(1)).bg(role(&ThemePalette::border, app));
        // The first row's bar runs from its middle down, a middle row's covers the full height,
        // and the last row's stops at its middle. The bottom of -1 carries the bar across the
        // row's one pixel border, so that the pieces join without a gap.
        if (mark == core::LinkMark::First)
            bar.top(gui::relative(0.5f)).bottom(design_px(-1));
        else if (mark == core::LinkMark::Middle)
            bar.top(design_px(0)).bottom(design_px(-1));
        else
            bar.top(design_px(0)).bottom(gui::relative(0.5f));
        // The overlay is laid over the whole cell, so the bar and the short tick that points at
        // the badge take no room from the badge itself.
        auto overlay = gui::div();
        overlay.absolute().top(design_px(0)).bottom(design_px(0)).left(design_px(0)).right(design_px(0));
        overlay.child(std::move(bar))
            .child(gui::div()
                       .absolute()
                       .left(design_px(4))
                       .top(gui::relative(0.5f))
                       .w(design_px(6))
                       .h(design_px(1))
                       .bg(role(&ThemePalette::border, app)));
        cell.child(std::move(overlay));
    }
    return gui::AnyElement(std::move(cell));
}

// Adds the five cells from Link to TIF for a row that is an order of its own. Each branch has to
// add the same total width, 64 and 140 for the price and 150 for the stop, or the cells after it
// slide out from under their headers.
void single_row_cells(RowDraw const& d, gui::Div& line)
{
    auto& app = d.cx.app();
    auto const& row = d.row;
    auto const type = row.order_type;
    // Market and trailing orders have no price to type here, so both price columns show dashes.
    if (type == EntryOrderType::Market || type == EntryOrderType::Trail) {
        line.child(dash_cell(64, app)).child(dash_cell(140, app));
    } else {
        line.child(entry_menu_cell(d.view, row.id, EntryMenuKind::PriceSource,
            std::string(price_source_label(row.price.source, false)), false, false, d.window, d.cx));
        line.child(text_cell(d, EntryCell::OrderPrice, 140, d.problems.marks(EntryCell::OrderPrice),
            priced_chip(d, row.price, "oe-price-value")));
    }
    // Only a stop limit order needs two prices. A plain stop order keeps its single price in the
    // Price column, so its Stop column is a dash as well.
    if (type == EntryOrderType::StopLimit) {
        auto block = muted_cell_box(150, app);
        block.child(entry_menu_cell(d.view, row.id, EntryMenuKind::AuxPriceSource,
            std::string(price_source_label(row.stop.source, true)), false, false, d.window, d.cx));
        // The width of 0 lets the stop price fill what the source menu leaves of the 150 wide
        // block.
        block.child(text_cell(d, EntryCell::StopPrice, 0, d.problems.marks(EntryCell::StopPrice),
            priced_chip(d, row.stop, "oe-aux-value")));
        line.child(std::move(block));
    } else {
        line.child(dash_cell(150, app));
    }
    line.child(entry_menu_cell(d.view, row.id, EntryMenuKind::OrderType, std::string(core::entry_order_type_name(type)),
        false, d.problems.marks(EntryCell::OrderType), d.window, d.cx));
    line.child(entry_menu_cell(d.view, row.id, EntryMenuKind::TimeInForce, std::string(core::entry_tif_name(row.tif)),
        false, d.problems.marks(EntryCell::TimeInForce), d.window, d.cx));
}

// A read-only cell with a tooltip. The row id goes into both element ids, so the same cell on two
// legs does not share an id.
gui::AnyElement quote_cell(std::string name, RowId row_id, float width, std::string text, std::string tooltip,
    gui::Window& window, gui::App& app)
{
    auto cell = muted_cell_box(width, app);
    cell.id(gui::ElementId(name, row_id))
        .p_x(design_px(6))
        .text_size(design_px(11))
        .text_color(role(&ThemePalette::text_muted, app))
        .child(std::move(text));
    return gui::AnyElement(
        with_entry_tooltip(std::move(cell), gui::ElementId(name + "-tip", row_id), std::move(tooltip), window, app));
}

// Splits a multi-leg order over the same columns: the first row carries the settings of the order
// as a whole, read from the view's leg_order and not from that row, and the other rows show their
// own leg's quotes. The caller has to make sure d.multi_leg is set.
void multi_leg_cells(RowDraw const& d, gui::Div& line)
{
    auto& app = d.cx.app();
    auto const& order = d.view.leg_order;
    if (d.index == 0) {
        if (order.order_type == EntryOrderType::Market || order.order_type == EntryOrderType::Trail) {
            line.child(dash_cell(64, app)).child(dash_cell(140, app));
        } else {
            line.child(entry_menu_cell(d.view, d.row.id, EntryMenuKind::PriceSource,
                std::string(price_source_label(order.net_price.source, false)), false, false, d.window, d.cx));
            // The net price is resolved once for the whole order, and the first row's side decides
            // how it reads: a positive net on a SELL row is a credit and takes the up colour.
            auto const net = multileg_net_price(order.net_price, d.multi_leg->net);
            auto const shown = net_value_cell_text(net, d.row.sell);
            auto chip = gui::div();
            chip.id(gui::ElementId("oe-net-value", d.row.id))
                .flex_none()
                .pl(design_px(4))
                .text_size(design_px(11))
                .text_color(role(shown.credit ? &ThemePalette::up : &ThemePalette::text_muted, app))
                .child(shown.text);
            auto tipped = with_entry_tooltip(std::move(chip), gui::ElementId("oe-net-value-tip", d.row.id),
                "The net price as sent: cr is money collected, db money paid", d.window, app);
            line.child(text_cell(d, EntryCell::OrderPrice, 140, d.problems.marks(EntryCell::OrderPrice),
                gui::AnyElement(std::move(tipped))));
        }
        line.child(dash_cell(150, app));
        line.child(entry_menu_cell(d.view, d.row.id, EntryMenuKind::OrderType,
            std::string(core::entry_order_type_name(order.order_type)), false, d.problems.marks(EntryCell::OrderType),
            d.window, d.cx));
        line.child(entry_menu_cell(d.view, d.row.id, EntryMenuKind::TimeInForce, order.gtc ? "GTC" : "DAY", false,
            d.problems.marks(EntryCell::TimeInForce), d.window, d.cx));
        return;
    }
    // The remaining legs have no price, type or duration of their own, so the Link and Price
    // columns are used for their quotes.
    auto const symbol = core::row_contract_symbol(d.row);
    auto const quote = symbol ? entry_market_reads(d.view, app).quote(*symbol) : core::PricingQuote {};
    std::string mid = "mid \u2014";
    // The mid needs both sides: a bid of 1.20 and an ask of 1.30 give "mid 1.25", while a
    // one-sided quote keeps the dash.
    if (quote.bid && quote.ask)
        mid = "mid " + core::format_opt_fixed((*quote.bid + *quote.ask) / 2, 2);
    line.child(quote_cell("oe-leg-mid", d.row.id, 64, std::move(mid), "The leg's mid price", d.window, app));
    line.child(quote_cell("oe-leg-quote", d.row.id, 140, core::format_bid_ask(quote),
        "The leg's bid \u00d7 ask: its price, type and duration are the order's, set on the first row", d.window, app));
    // Stop, Order and TIF stay as dashes of the usual widths, so that the row menu lines up with
    // the other rows.
    line.child(dash_cell(150, app)).child(dash_cell(72, app)).child(dash_cell(64, app));
}

// Builds one staged row by appending its cells in the order of all_columns; nothing ties a cell to
// its column but this order and the widths. Handlers name rows by id and not by index, because
// rows can be moved or removed between the build and the event.
gui::AnyElement render_entry_row(RowDraw const& d)
{
    auto& app = d.cx.app();
    auto const& row = d.row;
    auto& view = d.view;
    bool const editable = rows_editable(view.stage);
    auto self = d.cx.weak_entity();
    auto const view_id = d.cx.entity_id();
    auto line = kit::row_box();
    line.id(gui::ElementId("oe-row", row.id))
        .flex_none()
        .h(design_px(kit::density_metrics(app).row_height_px))
        .min_w(design_px(grid_min_width(view.grouping)))
        .p_x(design_px(grid_side_padding))
        .border_b(design_px(1))
        .border_color(role(&ThemePalette::surface_muted, app))
        .hover(gui::styled().bg(role(&ThemePalette::hover_bg, app)));
    // A notice on the row wins over the selection: a selected row with a notice shows the notice's
    // background.
    if (row.notice)
        line.bg(role(&ThemePalette::down_bg, app));
    else if (view.selected_row == row.id)
        line.bg(role(&ThemePalette::secondary_active, app));
    line.can_drop([view_id](gui::Window::Drag const& drag, gui::Window&, gui::App&) {
            // The drag's value carries no static type, so its type has to be checked before the
            // cast below. Any other kind of drag is refused here.
            if (drag.type != typeid(RowDragPreview))
                return false;
            return static_cast<RowDragPreview const*>(drag.value.get())->view == view_id;
        })
        .drag_over<RowDragPreview>(gui::styled().bg(role(&ThemePalette::hover_bg, app)))
        .on_drop<RowDragPreview>([self, target = row.id](RowDragPreview const& dropped, gui::Window&, gui::App& a) {
            self.update(a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                reorder_entry_row(v, dropped.row_id, target, vcx);
            });
        })
        // A press anywhere on the row but in a cell's editor, in any stage, selects it and gives
        // the view its own focus, so that Delete removes the row shown selected.
        .on_mouse_down(
            gui::MouseButton::Left, [self, id = row.id](gui::MouseDownEvent const&, gui::Window& w, gui::App& a) {
                self.update(a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                    v.selected_row = id;
                    v.open_picker.reset();
                    v.focused_cell.reset();
                    v.focus_handle.focus(w);
                    v.view_focused = true;
                    vcx.notify();
                });
            });

    auto grip = muted_cell_box(14, app);
    grip.id(gui::ElementId("oe-grip", row.id))
        .justify_center()
        .cursor(gui::CursorStyle::OpenHand)
        .text_size(design_px(11))
        .text_color(role(&ThemePalette::text_subtle, app))
        // The interface's fonts have no vertical ellipsis: the grip is the up-and-down chevrons.
        .child(gui::AnyElement(kit::render_icon(kit::new_icon(kit::IconName::ChevronsUpDown))));
    // The grip is drawn in every stage, which keeps the columns in place, but a drag can start
    // from it only while rows are editable.
    if (editable)
        grip.on_drag(RowDragPreview { row.id, view_id, row_drag_label(row) },
            [](RowDragPreview const& preview, gui::Point<gui::Pixels>, gui::Window&, gui::App& a) {
                // The preview that follows the pointer is an entity of its own, made from a copy
                // of the drag's value.
                return gui::AnyView(a.new_entity(RowDragPreview(preview)));
            });
    line.child(std::move(grip));

    // The same test as in grid_columns, so that header and rows agree on whether the Role column
    // exists.
    if (grid_shows_role(view.grouping))
        line.child(role_cell(d));

    auto side = muted_cell_box(44, app);
    side.id(gui::ElementId("oe-side", row.id))
        .justify_center()
        .cursor(gui::CursorStyle::PointingHand)
        .text_size(design_px(11))
        .font_weight(600)
        .text_color(role(row.sell ? &ThemePalette::down : &ThemePalette::up, app))
        .hover(gui::styled().bg(role(row.sell ? &ThemePalette::down_bg : &ThemePalette::up_bg, app)))
        .child(std::string(row.sell ? "SELL" : "BUY"))
        .on_click([self, id = row.id, sell = row.sell](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            self.update(
                a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) { set_row_side(v, id, !sell, vcx); });
        });
    side.relative().child(
        position_log_probe(std::string(probe_target), "order entry oe-side " + std::to_string(d.index + 1)));
    // The tooltip names the side a click would set, so a SELL row offers Buy.
    line.child(with_entry_tooltip(std::move(side), gui::ElementId("oe-side-tip", row.id),
        row.sell ? entry_shortcut_tooltip("Buy", "set_buy") : entry_shortcut_tooltip("Sell", "set_sell"), d.window,
        app));

    line.child(text_cell(d, EntryCell::Quantity, 72, d.problems.marks(EntryCell::Quantity)));
    line.child(text_cell(d, EntryCell::Symbol, 88, d.problems.marks(EntryCell::Symbol)));
    // Expiry and strike exist only for option kinds. A stock row fills the same 104 and 68 with
    // dashes.
    if (core::is_option_kind(row.kind)) {
        line.child(entry_menu_cell(view, row.id, EntryMenuKind::ExpiryPicker, cell_text_or_dash(row.expiry), false,
            d.problems.marks(EntryCell::Expiry), d.window, d.cx));
        line.child(entry_menu_cell(view, row.id, EntryMenuKind::StrikePicker, cell_text_or_dash(row.strike), false,
            d.problems.marks(EntryCell::Strike), d.window, d.cx));
    } else {
        // A stock row's expiry dash tells the debug log where it is, for the end-to-end tests.
        auto expiry = dash_cell(104, app);
        expiry.relative().child(
            position_log_probe(std::string(probe_target), "order entry oe-exp " + std::to_string(d.index + 1)));
        line.child(std::move(expiry)).child(dash_cell(68, app));
    }
    line.child(entry_menu_cell(view, row.id, EntryMenuKind::Kind, std::string(core::entry_kind_name(row.kind)), false,
        d.problems.marks(EntryCell::Kind), d.window, d.cx));
    // Testing the pointer as well as the grouping upholds what multi_leg_cells requires.
    if (view.grouping == Grouping::MultiLeg && d.multi_leg)
        multi_leg_cells(d, line);
    else
        single_row_cells(d, line);
    line.child(entry_menu_cell(view, row.id, EntryMenuKind::RowMenu, "\u2026", true, false, d.window, d.cx));
    return gui::AnyElement(std::move(line));
}

// The header is built straight from grid_columns, so it follows a change to the column table by
// itself, unlike the rows. It shares the rows' minimum width and side padding, which is what keeps
// titles above their cells.
gui::AnyElement header_row(Grouping grouping, gui::App& app)
{
    auto const density = kit::density_metrics(app);
    auto header = kit::row_box();
    header.id("oe-header")
        .flex_none()
        .h(design_px(density.header_height_px))
        .min_w(design_px(grid_min_width(grouping)))
        .p_x(design_px(grid_side_padding))
        .bg(role(&ThemePalette::hover_bg, app))
        .border_b(design_px(1))
        .border_color(role(&ThemePalette::border, app));
    for (auto const& spec : grid_columns(grouping)) {
        auto cell = muted_cell_box(spec.width, app);
        cell.justify_center()
            .p_x(design_px(density.cell_padding_px))
            .text_size(design_px(11))
            .font_weight(500)
            .text_color(role(&ThemePalette::icon, app))
            .child(std::string(spec.title));
        header.child(std::move(cell));
    }
    return gui::AnyElement(std::move(header));
}

// Empty or blank text becomes a dash, so callers pass an empty string for a value that does not
// apply.
gui::Div draft_cell(float width, std::string text, gui::App& app)
{
    auto cell = muted_cell_box(width, app);
    cell.p_x(design_px(kit::density_metrics(app).cell_padding_px))
        .text_size(design_px(12))
        .child(cell_text_or_dash(text));
    return cell;
}

// Shown in place of rows while the grid is empty, as a picture of the order the defaults and the
// widget's symbol would give. The row made here has the id 0, is used only for drawing and is
// never stored in the view; a click calls try_add_entry_row, which is handed nothing from it. Its
// cells have to follow the same order and widths as a staged row.
gui::AnyElement draft_row(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    auto row = core::new_row_from_defaults(0, entry_order_defaults(view));
    core::set_row_symbol(row, view.widget_symbol);
    bool const role_column = grid_shows_role(view.grouping);
    auto line = kit::row_box();
    auto const density = kit::density_metrics(app);
    line.id("oe-draft")
        .flex_none()
        .h(design_px(std::max(density.row_height_px, draft_min_height)))
        .min_w(design_px(grid_min_width(view.grouping)))
        .p_x(design_px(grid_side_padding))
        .border_b(design_px(1))
        .border_color(role(&ThemePalette::surface_muted, app))
        .text_color(role(&ThemePalette::text_muted, app));
    line.child(muted_cell_box(14, app));
    if (role_column)
        line.child(muted_cell_box(88, app));
    auto side = muted_cell_box(44, app);
    side.justify_center()
        .text_size(design_px(11))
        .font_weight(600)
        .text_color(role(row.sell ? &ThemePalette::down : &ThemePalette::up, app))
        .child(std::string(row.sell ? "SELL" : "BUY"));
    line.child(std::move(side));
    line.child(draft_cell(72, row.quantity, app));
    auto symbol = muted_cell_box(88, app);
    symbol.p_x(design_px(density.cell_padding_px)).text_size(design_px(12));
    if (core::trim(row.symbol).empty())
        symbol.text_color(role(&ThemePalette::text_subtle, app)).child(std::string("Symbol"));
    else
        symbol.font_weight(600).text_color(role(&ThemePalette::text, app)).child(row.symbol);
    line.child(std::move(symbol));
    line.child(draft_cell(104, "", app)).child(draft_cell(68, "", app));
    line.child(draft_cell(60, std::string(core::entry_kind_name(row.kind)), app));
    // These three types show a price; the others get dashes in both the Link and the Price column.
    bool const priced = row.order_type == EntryOrderType::Limit || row.order_type == EntryOrderType::Stop
        || row.order_type == EntryOrderType::StopLimit;
    line.child(draft_cell(64, priced ? std::string(price_source_label(row.price.source, false)) : "", app));
    line.child(draft_cell(140, priced ? row.price.text : "", app));
    line.child(draft_cell(150, row.order_type == EntryOrderType::StopLimit ? row.stop.text : "", app));
    line.child(draft_cell(72, std::string(core::entry_order_type_name(row.order_type)), app));
    line.child(draft_cell(64, std::string(core::entry_tif_name(row.tif)), app));
    line.child(muted_cell_box(24, app));
    // While rows cannot be edited, the draft is still drawn but has no click handler, hover or
    // tooltip.
    if (rows_editable(view.stage)) {
        auto self = cx.weak_entity();
        line.cursor(gui::CursorStyle::PointingHand)
            .hover(gui::styled().bg(role(&ThemePalette::hover_bg, app)))
            .on_click([self](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                self.update(a, [](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) { try_add_entry_row(v, vcx); });
            });
        return gui::AnyElement(with_entry_tooltip(
            std::move(line), gui::ElementId("oe-draft-tip"), "Click to stage this order", window, app));
    }
    return gui::AnyElement(std::move(line));
}

gui::AnyElement chip(std::string text, std::uint32_t ThemePalette::*fg, std::uint32_t ThemePalette::*bg, gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .p_x(design_px(8))
                               .p_y(design_px(4))
                               .rounded(design_px(4))
                               .text_size(design_px(11))
                               .text_color(role(fg, app))
                               .bg(role(bg, app))
                               .child(std::move(text)));
}

// Builds the send plan for the sake of its errors: a plan that succeeds is dropped and means there
// are no problems. When the failure is a list of row problems, that list is used. Any other kind
// of error names no rows, so entry_row_issues goes through them instead, with the same market
// reads.
std::vector<RowProblem> work_out_problems(OrderEntryView const& view, gui::App& app)
{
    auto const reads = entry_market_reads(view, app);
    auto const built = assemble_send_plan(view.rows, view.grouping, view.leg_order, reads);
    if (built)
        return {};
    if (auto const* problems = std::get_if<std::vector<RowProblem>>(&built.error()))
        return *problems;
    return entry_row_issues(view.rows, view.grouping, reads);
}

} // namespace

// Keeps the last result, because building a plan on every frame would be wasteful. The returned
// reference points into the view's cache, so it is good only until a later call replaces the
// entry; copy it to keep it longer.
std::vector<RowProblem> const& entry_grid_problems(OrderEntryView& view, gui::App& app)
{
    auto const stamps = app::quote_stamps(view.stores.market.read_untracked(app), entry_row_symbols(view.rows));
    auto& cache = view.problems_cache;
    // The cache holds copies of the inputs it was built from, and a difference in any one of them
    // forces a new build. If work_out_problems comes to depend on something else, that has to be
    // stored and compared here too, or old problems will stay on screen.
    if (!cache || cache->rows != view.rows || cache->grouping != view.grouping || cache->leg_order != view.leg_order
        || cache->quote_stamps != stamps || cache->option_data_revision != view.option_data_revision) {
        // The count is read before the cache is overwritten and carried on, so it tells how many
        // times this view has built its problems.
        auto const builds = cache ? cache->builds : 0;
        cache = ProblemsCache { view.rows, view.grouping, view.leg_order, stamps, view.option_data_revision,
            work_out_problems(view, app), builds + 1 };
    }
    return cache->problems;
}

// Puts the grid together from top to bottom: notices, header, one line per row or the draft, and
// the notes beneath. Values that depend on several rows, such as linked prices and leg ratios, are
// worked out once before the loop and shared by the rows, so the whole frame shows one consistent
// state.
gui::AnyElement render_entry_grid(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    // What the market observer compares with: the rows may have changed since its last look.
    view.shown_quote_stamps = app::quote_stamps(view.stores.market.read_untracked(app), entry_row_symbols(view.rows));
    // A named empty list gives both sides of the choice below the same type and an address, so
    // problems binds to an existing vector and nothing is copied. Being static, it also outlives
    // the call.
    static std::vector<RowProblem> const none;
    auto const& problems = view.show_problems ? entry_grid_problems(view, app) : none;
    // Both loops below index this by row without a check, so it needs an entry for every row, an
    // empty one where there is no problem.
    auto const per_row = issues_by_row(view.rows, problems);

    auto content = kit::column_box();
    content.flex_none().min_w(design_px(grid_min_width(view.grouping)));

    auto chips = kit::column_box();
    chips.w_full();
    bool const notice_stage = std::holds_alternative<stage::Notice>(view.stage);
    // The view's own notice and the stage's notice can be present together. Padding is added only
    // when there is something to show, so the empty box otherwise takes no height.
    if (view.notice || notice_stage) {
        chips.gap(design_px(8)).pt(design_px(8)).p_x(design_px(8));
        std::optional<gui::AnyElement> stage_chip;
        if (auto const* notice = std::get_if<stage::Notice>(&view.stage))
            stage_chip = chip(notice->text, &ThemePalette::down, &ThemePalette::down_bg, app);
        // The stage's text is drawn in the down colours before it is passed in; labels made
        // through the callback get the warning colours. The order of the chips is decided by
        // order_chip_row.
        auto row
            = core::order_chip_row<gui::AnyElement>(view.notice, std::move(stage_chip), [&](std::string const& label) {
                  return chip(label, &ThemePalette::warning, &ThemePalette::warning_bg, app);
              });
        for (auto& element : row)
            chips.child(std::move(element));
    }
    content.child(std::move(chips));
    content.child(header_row(view.grouping, app));

    // Done for all rows at once, because a child's price can depend on the parent's.
    auto const prices = resolve_entry_row_prices(view, app);
    std::optional<MultiLegContext> multi_leg;
    if (view.grouping == Grouping::MultiLeg)
        multi_leg = MultiLegContext { leg_net_quote(view.rows, entry_market_reads(view, app)),
            core::leg_ratios(entry_rows_as_read(view.rows)) };
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        RowProblems row_problems;
        for (auto const& [message, cell] : per_row[i]) {
            row_problems.messages.push_back(message);
            row_problems.cells.push_back(cell);
        }
        // The references inside this temporary reach row_problems and the locals above, all of
        // which live until the call returns.
        content.child(render_entry_row(
            RowDraw { view, view.rows[i], i, row_problems, prices, multi_leg ? &*multi_leg : nullptr, window, cx }));
    }
    if (view.rows.empty())
        content.child(draft_row(view, window, cx));

    // A row's own notice comes before its problems, and rows are numbered from one, so a problem
    // at index 1 reads "Row 2: " and then the message. The problems part is empty while
    // show_problems is off, but row notices are listed regardless.
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        auto const n = std::to_string(i + 1);
        if (view.rows[i].notice)
            notes.push_back("Row " + n + ": " + *view.rows[i].notice);
        for (auto const& [message, cell] : per_row[i])
            notes.push_back("Row " + n + ": " + message);
    }

    // The header and rows are wider than a narrow widget: the grid scrolls both ways, with the
    // kit's vertical bar and, in a layer of its own over the wrap, the horizontal bar that reaches
    // the right-hand columns.
    auto grid = kit::column_box();
    grid.id("oe-grid")
        .size_full()
        .overflow_x_scroll()
        .overflow_y_scroll()
        .track_scroll(view.grid_scroll)
        .child(std::move(content));
    auto wrap = gui::div();
    wrap.id("oe-grid-wrap")
        .relative()
        .w_full()
        .flex_1()
        .min_h(design_px(0))
        .child(std::move(grid))
        .child(
            kit::vertical_scroll_area(gui::ElementId("oe-grid-vbar"), view.grid_scroll, kit::ScrollbarAxes::Vertical))
        .child(kit::vertical_scroll_area(
            gui::ElementId("oe-grid-hbar"), view.grid_scroll, kit::ScrollbarAxes::Horizontal));
    auto body = kit::column_box();
    body.size_full().child(std::move(wrap));
    // The rows' notes stand under the grid, outside its sideways scroll: whatever columns are in
    // view, why a row is refused is. Many notes scroll in a band of their own.
    if (!notes.empty()) {
        // The block takes the height its notes need up to 120 and is not squeezed by the grid,
        // which gives up the room instead.
        auto block = kit::column_box();
        block.id("oe-notes")
            .w_full()
            .flex_none()
            .max_h(design_px(120))
            .overflow_y_scroll()
            .p(design_px(8))
            .gap(design_px(4));
        for (auto& note : order_ticket::error_note_items(std::move(notes), app))
            block.child(std::move(note));
        body.child(std::move(block));
    }
    return gui::AnyElement(std::move(body));
}

} // namespace kovex::features::order_entry
