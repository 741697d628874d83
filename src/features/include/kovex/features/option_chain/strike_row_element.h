// A strike row of the option chain as one element: the two halves of quote cells and the strike
// cell between them are placed, hit-tested and painted by the row itself, with one layout node
// for the whole row. Every frame draws every visible row again while quotes move, so the row
// keeps to plain values: the cells' ids, hover, clicks, drags and tooltips are the row's own.
#pragma once

#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/option_chain/chain_rows.h>

#include <gui/elements/styled_element.h>
#include <gui/text.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kovex::features::option_chain {

// One cell of a half: its minimum width, its text and colour (none for a scrolled-away slot),
// and, for a bid or ask that stages a leg, the index of its action.
struct StrikeRowCell {
    gui::Pixels min_width { 0 };
    std::string text;
    gui::Hsla color {};
    std::int8_t action { -1 };
};

// A bid or ask cell that stages a leg when clicked; it shows its own background on hover.
struct StrikeRowAction {
    std::optional<gui::ElementId> id;
    bool sell { false };
    bool put { false };
    double price { 0 };
};

inline constexpr std::size_t strike_row_max_cells = 7;

struct StrikeRowHalf {
    std::array<StrikeRowCell, strike_row_max_cells> cells {};
    std::uint8_t count { 0 };
    std::optional<gui::Hsla> background;
    // The cells' shift under the horizontal column scroll.
    gui::Pixels offset { 0 };
    // The id of a half that drags its contract.
    std::optional<gui::ElementId> drag_id;
};

struct StrikeRowStrike {
    std::string text;
    gui::Hsla color {};
    gui::Hsla background {};
    gui::Hsla border {};
    std::uint16_t weight { 500 };
};

// What the row's cells do when used: shared by the row's listeners, which outlive the frame.
struct StrikeRowInput {
    double strike { 0 };
    std::shared_ptr<ChainLegNames const> names;
    gui::WeakEntity<OptionChainView> chain_view;
    std::optional<std::string> underlying;
    gui::EntityId chain_id {};
    std::optional<QuoteTooltips> tooltips;
    std::array<std::optional<std::string>, 2> contracts; // calls, puts
    std::array<StrikeRowAction, 4> actions {};
    std::uint8_t action_count { 0 };
};

// The look of the row as a whole, in pixels at the window's rem size.
struct StrikeRowLook {
    gui::Pixels height { 0 };
    gui::Pixels padding_x { 0 };
    gui::Pixels cell_padding_right { 0 };
    gui::Pixels strike_width { 0 };
    gui::Pixels strike_height { 0 };
    gui::Pixels radius { 0 };
    gui::Hsla rule {};
    gui::Hsla sell_hover {};
    gui::Hsla buy_hover {};
};

class StrikeRowElement final : public gui::StyledElement<StrikeRowElement> {
public:
    StrikeRowElement(StrikeRowLook look, std::array<StrikeRowHalf, 2> halves, StrikeRowStrike strike,
        std::shared_ptr<StrikeRowInput> input);

    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override;
    void prepaint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;
    void paint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;

private:
    struct PlacedCell {
        gui::Bounds bounds;
        std::optional<gui::WrappedLine> line;
    };
    struct ActionState {
        std::uint64_t key { 0 };
        bool hovered { false };
        gui::Bounds bounds;
        std::optional<gui::HitboxId> hitbox;
    };
    void place_half(std::size_t side, gui::Bounds half, gui::Window& window);

    StrikeRowLook m_look;
    std::array<StrikeRowHalf, 2> m_halves;
    StrikeRowStrike m_strike;
    std::shared_ptr<StrikeRowInput> m_input;
    std::array<std::array<PlacedCell, strike_row_max_cells>, 2> m_placed {};
    std::array<gui::Bounds, 2> m_half_bounds {};
    std::array<std::optional<gui::HitboxId>, 2> m_half_hitboxes {};
    std::array<ActionState, 4> m_actions {};
    gui::Bounds m_strike_bounds;
    std::optional<gui::WrappedLine> m_strike_line;
    gui::Pixels m_line_height { 0 };
};

} // namespace kovex::features::option_chain
