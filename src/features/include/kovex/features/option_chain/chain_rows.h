// The option chain's list items and column headers: a strike row with its two halves, the
// quote cells (bid and ask stage a leg on a click), the strike cell and the price line; the
// header cells that reorder a side's columns; the side container that clips and shifts a side.
#pragma once

#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/kit/prim/tooltip.h>

#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace kovex::features::option_chain {

// What every row of one render reads; rows never read the view.
// What every leg a cell of the frame stages names: shared by the cells' click handlers.
struct ChainLegNames {
    std::string underlying;
    std::optional<std::string> expiry_label;
};

// The tooltips of the chain's bid and ask cells: one trigger for all of them, which takes the
// bounds of the cell the pointer comes over.
struct QuoteTooltips {
    gui::Entity<kit::TriggerState> state;
    std::shared_ptr<kit::TooltipBuilder const> sell;
    std::shared_ptr<kit::TooltipBuilder const> buy;
};

// The theme's colours the strike rows paint with, read once a frame.
struct ChainRowColors {
    gui::Hsla muted, text, strong, up, down;
    gui::Hsla hover_bg, secondary_active, accent, up_bg, down_bg, surface, focus_ring, border, surface_muted;

    bool operator==(ChainRowColors const&) const = default;
};
ChainRowColors chain_row_colors(gui::App& app);

struct StrikeRowContext {
    std::optional<double> underlying_price;
    std::optional<double> atm_strike;
    std::string underlying;
    std::optional<std::string> expiry_label; // the selected expiry's date
    double cursor_strike { 0 };
    std::uint8_t cursor_side { no_cursor_side };
    gui::Instant now {};
    std::array<float, 2> side_offsets {};
    std::array<HiddenSlots, 2> hidden_slots {};
    core::ChainColumns columns {};
    bool show_oi { true };
    bool show_volume { true };
    bool show_last { true };
    std::string data_font; // the numbers' font family
    gui::WeakEntity<OptionChainView> chain_view;
    gui::EntityId chain_id {};
    std::shared_ptr<ChainLegNames const> leg_names { std::make_shared<ChainLegNames const>() };
    std::optional<QuoteTooltips> tooltips;
    ChainRowColors colors {};
};

// Whether the quote's price came in the last 300 ms: its cells light up.
bool quote_flashing(app::StoredQuote const& quote, gui::Instant now);

// The clipped, shifted box of one side's cells (0 calls, 1 puts).
gui::Div side_container(gui::Div cells, std::uint8_t side, float offset);

// The header cells of one side, for the header row.
gui::Div render_header_cells(std::uint8_t side, StrikeRowContext const& context, gui::App& app);

gui::AnyElement render_strike_row(
    StrikeRowData const& row, StrikeRowContext const& context, gui::Window& window, gui::App& app);
gui::AnyElement render_price_line(double price, gui::App& app);

// The elements of the display list's items [first, last).
std::vector<gui::AnyElement> render_chain_items(std::size_t first, std::size_t last,
    std::vector<ChainListItem> const& items, StrikeRowContext const& context, gui::Window& window, gui::App& app);

} // namespace kovex::features::option_chain
