// The column orders of the option chain's call and put sides, their defaults, check and move.
#pragma once

#include <kovex/core/enum_names.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kovex::core {

enum class ChainColumn : std::uint8_t {
    Delta = 0,
    Iv = 1,
    OpenInterest = 2,
    Volume = 3,
    Last = 4,
    Bid = 5,
    Ask = 6,
};

inline constexpr std::size_t chain_column_count = 7;

// Stored names and the titles of the chain's column headers.
inline constexpr ColumnVocabulary<ChainColumn, chain_column_count> chain_column_vocabulary { {
    { ChainColumn::Delta, "Delta", "Δ" },
    { ChainColumn::Iv, "Iv", "IV" },
    { ChainColumn::OpenInterest, "OpenInterest", "OI" },
    { ChainColumn::Volume, "Volume", "VOL" },
    { ChainColumn::Last, "Last", "LAST" },
    { ChainColumn::Bid, "Bid", "BID" },
    { ChainColumn::Ask, "Ask", "ASK" },
} };

using ChainColumnOrder = std::array<ChainColumn, chain_column_count>;

inline constexpr ChainColumnOrder default_call_columns { ChainColumn::Delta, ChainColumn::Iv, ChainColumn::OpenInterest,
    ChainColumn::Volume, ChainColumn::Last, ChainColumn::Bid, ChainColumn::Ask };

inline constexpr ChainColumnOrder default_put_columns { ChainColumn::Bid, ChainColumn::Ask, ChainColumn::Last,
    ChainColumn::Volume, ChainColumn::OpenInterest, ChainColumn::Iv, ChainColumn::Delta };

struct ChainColumns {
    ChainColumnOrder calls { default_call_columns };
    ChainColumnOrder puts { default_put_columns };
};

// Each side that is not a permutation of the seven columns is replaced by its default.
ChainColumns normalise_item_orders(ChainColumns const& columns);

// Takes the entry at `from` out and inserts it at `to`; nothing happens when they are equal
// or either is past the last position.
void move_order_item(ChainColumnOrder& order, std::size_t from, std::size_t to);

} // namespace kovex::core
