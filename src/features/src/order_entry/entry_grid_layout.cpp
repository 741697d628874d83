// The order entry grid's columns, roles, brackets, labels and main button, worked out from the view.
#include <kovex/features/order_entry/entry_grid_layout.h>

#include <kovex/features/order_entry/entry_sending.h>
#include <kovex/features/order_entry/entry_texts.h>

#include <kovex/core/format.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kovex::features::order_entry {

namespace {

using core::Grouping;

// The array order is the left-to-right order of the grid, and the widths are in design pixels. The
// row renderers in entry_grid_render.cpp append their cells by hand with the same widths written
// as literals, so a change of order or width here has to be repeated there and in
// entry_menu_width, or cells stop standing under their headers. The widths add up to 1052 with
// Role and 964 without it.
constexpr std::array<GridColumnSpec, 14> all_columns { {
    { GridColumn::Grip, "", 14 },
    { GridColumn::Role, "Role", 88 },
    { GridColumn::Side, "Side", 44 },
    { GridColumn::Quantity, "Qty", 72 },
    { GridColumn::Symbol, "Symbol", 88 },
    { GridColumn::Expiry, "Exp", 104 },
    { GridColumn::Strike, "Strike", 68 },
    { GridColumn::Kind, "Type", 60 },
    { GridColumn::PriceSource, "Link", 64 },
    { GridColumn::Price, "Price", 140 },
    { GridColumn::Stop, "Stop", 150 },
    { GridColumn::OrderType, "Order", 72 },
    { GridColumn::Tif, "TIF", 64 },
    { GridColumn::RowMenu, "", 24 },
} };

// Counts orders, not rows: a multi-leg plan with four staged legs is one order, and one with no
// staged rows is none.
std::size_t previewed_count(SendPlan const& plan)
{
    if (plan.staged.multileg_order)
        return plan.staged.rows.empty() ? 0 : 1;
    return plan.staged.rows.size();
}

// MultiLeg is left out because its rows are legs of one order; grid_shows_role adds it back for
// the Role column.
bool linked_mode(Grouping grouping)
{
    return grouping == Grouping::Oco || grouping == Grouping::FirstTriggersSecond
        || grouping == Grouping::FirstTriggersOco;
}

// An empty grid or a problem with the grouping disables the button. The problems cached for the
// grid's red borders are not consulted here.
MainButtonFace editing_face(OrderEntryView const& view)
{
    bool const enabled = !view.rows.empty() && !core::grouping_problems(view.grouping, view.rows);
    return { view.quick_send ? "Send" : "Confirm and Send", enabled };
}

// The label describes the reviewed plan's staged rows, not the rows now in the view. The multi-leg
// test comes first, since such a plan is one order whatever its row count. A lone row is spelled
// out in full only under Grouping::Single; under any other grouping it falls through to the
// counted labels.
MainButtonFace review_face(stage::Review const& review, Grouping grouping)
{
    auto const& staged = review.plan.staged;
    std::string label;
    if (staged.multileg_order)
        label = "Send \u00b7 " + multi_leg_order_line(*staged.multileg_order);
    else if (staged.rows.size() == 1 && grouping == Grouping::Single)
        label = "Send \u00b7 " + single_order_line(staged.rows.front().order);
    else if (linked_mode(grouping))
        label
            = "Send " + order_count_text(staged.rows.size()) + " \u00b7 " + std::string(core::grouping_name(grouping));
    else
        label = "Send " + order_count_text(staged.rows.size());
    return { std::move(label), review_send_allowed(review) };
}

} // namespace

bool grid_shows_role(Grouping grouping)
{
    return linked_mode(grouping) || grouping == Grouping::MultiLeg;
}

// Role is the one column that comes and goes; the others keep their relative order in every
// grouping.
std::vector<GridColumnSpec> grid_columns(Grouping grouping)
{
    std::vector<GridColumnSpec> columns;
    bool const role = grid_shows_role(grouping);
    for (auto const& spec : all_columns)
        if (spec.column != GridColumn::Role || role)
            columns.push_back(spec);
    return columns;
}

float grid_columns_width(Grouping grouping)
{
    float width = 0;
    for (auto const& spec : grid_columns(grouping))
        width += spec.width;
    return width;
}

// The padding counts twice, once for each side. The header and the rows take this as their minimum
// width, so a narrow widget scrolls sideways instead of squeezing columns.
float grid_min_width(Grouping grouping)
{
    return grid_columns_width(grouping) + 2 * grid_side_padding;
}

// Most widths repeat the column the menu stands in. AuxPriceSource is the exception: it shares the
// 150 wide Stop cell with the stop price, which gets the remaining 106.
float entry_menu_width(EntryMenuKind kind)
{
    switch (kind) {
    case EntryMenuKind::SendMode: return 132;
    case EntryMenuKind::Kind: return 60;
    case EntryMenuKind::PriceSource: return 64;
    case EntryMenuKind::AuxPriceSource: return 44;
    case EntryMenuKind::OrderType: return 72;
    case EntryMenuKind::TimeInForce: return 64;
    case EntryMenuKind::RowMenu: return 24;
    case EntryMenuKind::ExpiryPicker: return 104;
    case EntryMenuKind::StrikePicker: return 68;
    }
    return 24;
}

// The index counts from zero, and rows beyond what the grouping takes get no label: a third row
// under Oco, a fifth under FirstTriggersOco. Child numbers use the index as it is, because the
// parent holds index 0, so the second row is "Child 1".
std::optional<std::string> entry_role_label(
    Grouping grouping, std::size_t index, std::optional<std::span<std::uint32_t const>> ratios)
{
    auto const n = std::to_string(index + 1);
    switch (grouping) {
    case Grouping::Oco:
        if (index < 2)
            return "Order " + n;
        return std::nullopt;
    case Grouping::FirstTriggersSecond:
        if (index == 0)
            return "Parent";
        if (index == 1)
            return "Child";
        return std::nullopt;
    case Grouping::FirstTriggersOco:
        if (index == 0)
            return "Parent";
        if (index < 4)
            return "Child " + std::to_string(index);
        return std::nullopt;
    case Grouping::MultiLeg: {
        if (index >= 4 || !ratios)
            return std::nullopt;
        auto label = "Leg " + n;
        // Ratios appear on all legs as soon as one is 2 or more: 1, 2, 1 gives "Leg 1 ×1", "Leg 2
        // ×2", "Leg 3 ×1", while 1, 1 gives plain "Leg 1" and "Leg 2".
        bool const shown = std::any_of(ratios->begin(), ratios->end(), [](std::uint32_t r) { return r >= 2; });
        if (shown && index < ratios->size())
            label += " \u00d7" + std::to_string((*ratios)[index]);
        return label;
    }
    default: return std::nullopt;
    }
}

std::string_view price_source_label(std::optional<core::PriceSource> source, bool stop)
{
    if (!source)
        return stop ? "$" : "Static";
    return core::enum_name(*source, core::price_source_names);
}

// Credit means money comes in: selling at 1.25 or buying at -0.40. Buying at 1.25 is a debit, and
// zero is not a credit on either side.
NetValueText net_value_cell_text(std::optional<double> net_price, bool sell)
{
    if (!net_price)
        return { "\u2014", false };
    double const x = *net_price;
    bool const credit = (sell && x > 0) || (!sell && x < 0);
    return { format_signed_offset(x, sell), credit };
}

std::string cell_text_or_dash(std::string_view text)
{
    auto const trimmed = core::trim(text);
    return trimmed.empty() ? std::string("\u2014") : std::string(trimmed);
}

std::string row_drag_label(core::EntryRow const& row)
{
    auto const symbol = core::trim(row.symbol);
    return std::string(row.sell ? "SELL" : "BUY") + " " + row.quantity + " "
        + (symbol.empty() ? std::string("\u2014") : std::string(symbol));
}

// The stages are tested one by one, and whatever is left, a Notice included, gets the editing
// face. Previewing and both sending stages give a disabled button, so a second press cannot start
// another send from it.
MainButtonFace entry_main_button(OrderEntryView const& view)
{
    if (auto const* previewing = std::get_if<stage::Previewing>(&view.stage))
        return { "Previewing " + order_count_text(previewed_count(previewing->plan)) + "\u2026", false };
    if (auto const* review = std::get_if<stage::Review>(&view.stage))
        return review_face(*review, view.grouping);
    if (auto const* sending = std::get_if<stage::SendingBatch>(&view.stage))
        return { "Sending " + order_count_text(sending->sent) + "\u2026", false };
    if (std::holds_alternative<stage::SendingGroup>(view.stage))
        return { "Sending " + std::string(core::grouping_name(view.grouping)) + "\u2026", false };
    return editing_face(view);
}

// Review is not a locked stage here, nor is Notice.
bool grid_locked(EntryStage const& stage)
{
    return std::holds_alternative<stage::Previewing>(stage) || std::holds_alternative<stage::SendingBatch>(stage)
        || std::holds_alternative<stage::SendingGroup>(stage);
}

} // namespace kovex::features::order_entry
