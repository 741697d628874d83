// Which option chain columns the widget's width has room for, how far each side is shifted by
// the horizontal column scroll, and which slots the side's edge cuts. Worked out once per change
// of the measured width, the rem size, the column orders or the scroll, never in a loop.
#pragma once

#include <kovex/core/market/option_chain_columns.h>

#include <array>
#include <cstddef>
#include <span>

namespace kovex::features::option_chain {

using HiddenSlots = std::array<bool, core::chain_column_count>;

struct ColumnFitInput {
    float width { 0 }; // measured width of the widget
    float measured_rem { 0 }; // rem size when measured
    float rem { 14 }; // current rem size
    core::ChainColumns columns {};
    std::size_t column_offset { 0 };

    bool operator==(ColumnFitInput const& other) const
    {
        return width == other.width && measured_rem == other.measured_rem && rem == other.rem
            && columns.calls == other.columns.calls && columns.puts == other.columns.puts
            && column_offset == other.column_offset;
    }
};

struct ColumnFit {
    bool show_oi { true };
    bool show_volume { true };
    bool show_last { true };
    std::size_t column_offset { 0 }; // clamped
    std::size_t max_column_offset { 0 };
    float calls_offset { 0 };
    float puts_offset { 0 };
    HiddenSlots calls_hidden {};
    HiddenSlots puts_hidden {};

    bool operator==(ColumnFit const&) const = default;
};

struct ShownColumn {
    std::size_t slot { 0 };
    core::ChainColumn column { core::ChainColumn::Delta };
    float width { 0 };
};

struct SideFit {
    float offset { 0 };
    HiddenSlots hidden {};
};

// 80 px for open interest and volume, 64 for the others, at the 14 px rem.
float chain_column_width(core::ChainColumn column);
// Whether a column is dropped for width.
bool column_dropped(core::ChainColumn column, bool show_oi, bool show_volume, bool show_last);

// Before the first measure (`width` or `measured_rem` not above 0) nothing is hidden and the
// width flags stay as `previous` holds them.
ColumnFit fit_chain_columns(ColumnFitInput const& input, ColumnFit const& previous);

// `entries` run from the strike outward; `available` is one side's width.
SideFit fit_side_columns(std::span<ShownColumn const> entries, float available, std::size_t column_offset);

// Entries to drop from the strike end so that the rest fits, at most all but one.
std::size_t side_drop_count(std::span<ShownColumn const> entries, float available);

// The fit, redone only when its input changed since the last call.
class ColumnFitter {
public:
    ColumnFit const& fit(ColumnFitInput const& input);
    ColumnFit const& current() const { return m_fit; }
    std::size_t fits_done() const { return m_fits; }

private:
    ColumnFitInput m_input {};
    ColumnFit m_fit {};
    std::size_t m_fits { 0 };
    bool m_done { false };
};

} // namespace kovex::features::option_chain
