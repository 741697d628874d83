// What the order entry grid draws, worked out without drawing: the columns and their widths,
// each row's part in its group and the piece of the group bracket it carries, the labels of the
// cells, the net price text, and the face of the footer's main button.
#pragma once

#include <kovex/features/order_entry/entry_view.h>

#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/order_entry_send.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::order_entry {

enum class GridColumn : std::uint8_t {
    Grip,
    Role,
    Side,
    Quantity,
    Symbol,
    Expiry,
    Strike,
    Kind,
    PriceSource,
    Price,
    Stop,
    OrderType,
    Tif,
    RowMenu,
};

struct GridColumnSpec {
    GridColumn column { GridColumn::Grip };
    std::string_view title;
    float width { 0 };
};

// The left and right padding of the header and of every row.
inline constexpr float grid_side_padding = 4;

// Whether the role column shows: OCO, 1st triggers 2nd, 1st triggers OCO and Multi-leg.
bool grid_shows_role(core::Grouping grouping);
// The shown columns in order.
std::vector<GridColumnSpec> grid_columns(core::Grouping grouping);
// The shown columns' widths summed.
float grid_columns_width(core::Grouping grouping);
// The columns plus the side padding: 972 px, or 1060 px with the role column.
float grid_min_width(core::Grouping grouping);

// The width of a menu or picker cell of the kind.
float entry_menu_width(EntryMenuKind kind);

// A row's badge in the role column; none where the column shows a dash. `ratios` are the legs'
// ratios in Multi-leg mode when they can be worked out.
std::optional<std::string> entry_role_label(
    core::Grouping grouping, std::size_t index, std::optional<std::span<std::uint32_t const>> ratios);

// "Static", "MARK" … "NAT" for a price; "$" in place of "Static" for the stop.
std::string_view price_source_label(std::optional<core::PriceSource> source, bool stop);

// The net price of a multi-leg order as its cell shows it, and whether it is drawn as a credit.
struct NetValueText {
    std::string text;
    bool credit { false };

    bool operator==(NetValueText const&) const = default;
};
NetValueText net_value_cell_text(std::optional<double> net_price, bool sell);

// The text trimmed; "—" when nothing is left.
std::string cell_text_or_dash(std::string_view text);

// "BUY 100 AAPL"; the symbol is "—" when empty.
std::string row_drag_label(core::EntryRow const& row);

// The footer's main button.
struct MainButtonFace {
    std::string label;
    bool enabled { false };

    bool operator==(MainButtonFace const&) const = default;
};
MainButtonFace entry_main_button(OrderEntryView const& view);

// Whether the stage covers the grid with the lock.
bool grid_locked(EntryStage const& stage);

} // namespace kovex::features::order_entry
