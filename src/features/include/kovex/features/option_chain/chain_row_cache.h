// The strike list's rows of the last frame, each kept with what it was built from: a frame whose
// rows show the same thing lays the same elements out again instead of building them anew. Every
// whole-window frame lays the chain's list out, also when nothing the chain shows moved.
#pragma once

#include <kovex/features/option_chain/chain_rows.h>
#include <kovex/features/option_chain/option_chain_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovex::features::option_chain {

// What every row of a render shares and draws: a change of any of it builds every row again.
struct ChainRowLook {
    gui::WindowId window {};
    gui::Pixels rem { 0 };
    std::uint64_t chain_version { 0 };
    std::array<float, 2> side_offsets {};
    std::array<HiddenSlots, 2> hidden_slots {};
    core::ChainColumnOrder calls {};
    core::ChainColumnOrder puts {};
    bool show_oi { true };
    bool show_volume { true };
    bool show_last { true };
    std::string data_font;
    std::string underlying;
    std::optional<std::string> expiry_label;
    std::optional<gui::EntityId> tooltips;
    ChainRowColors colors {};

    bool operator==(ChainRowLook const&) const = default;
};

ChainRowLook chain_row_look(OptionChainView const& view, StrikeRowContext const& context, gui::Window& window);

// What one list item draws beyond the look: the chain row it shows (none for the price line) or
// the price, each side's quote by the store's update count, figures, flash and moneyness, the
// cursor on the row and whether it is the strike nearest the price.
struct ChainRowKey {
    std::optional<std::size_t> chain_row;
    double value { 0 };
    std::array<std::uint64_t, 2> quote_seq {};
    std::array<std::optional<double>, 2> delta {};
    std::array<std::optional<double>, 2> iv {};
    std::array<bool, 2> flashing {};
    std::array<bool, 2> in_the_money {};
    std::uint8_t cursor_side { no_cursor_side };
    bool atm { false };

    bool operator==(ChainRowKey const&) const = default;
};

ChainRowKey chain_row_key(OptionChainView const& view, app::MarketStore const& store, ChainDisplayList const& list,
    StrikeRowContext const& context, std::size_t item);

class ChainRowCache {
public:
    // The elements of the display list's items [first, last), as `render_chain_items` builds them
    // from the chain and the store as they are now; a row whose key and look are unchanged since
    // the last frame is the element built then.
    std::vector<gui::AnyElement> rows(OptionChainView const& view, app::MarketStore const& store,
        ChainDisplayList const& list, StrikeRowContext const& context, ChainRowLook const& look, std::size_t first,
        std::size_t last, gui::Window& window, gui::App& app);

    // Rows and price lines built since the chain was made.
    std::uint64_t rows_built() const { return m_built; }

private:
    struct Entry {
        ChainRowKey key;
        std::shared_ptr<gui::AnyElement> element;
        // The frame the element was last handed out in: a second list drawing the same chain in
        // that frame gets a row of its own.
        std::uint64_t frame { 0 };
    };

    std::optional<ChainRowLook> m_look;
    std::unordered_map<std::size_t, Entry> m_rows;
    std::uint64_t m_built { 0 };
};

} // namespace kovex::features::option_chain
