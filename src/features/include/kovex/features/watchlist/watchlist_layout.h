// The small decisions the watchlist's drawing makes from its state, kept apart so that each can
// be checked alone: the layout in effect, the width watcher's thresholds, the status bar's
// count, the sort vocabulary's labels, the variant names that form element ids, and the width a
// column's texts ask for.
#pragma once

#include <kovex/core/market/watchlist_columns.h>
#include <kovex/storage/prefs/prefs_enums.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::watchlist {

// Whether the columns table is shown: `Auto` follows the view's width choice.
bool effective_columns(storage::WatchlistViewMode mode, bool auto_wide);

// The width watcher's choice: wide from 40 rems (560 px at 14 px), narrow again below
// 37.142857 rems (520 px); between the two the current choice stays.
bool next_auto_wide(bool auto_wide, float width, float rem_size);

// What the view toggle stores: always an explicit mode, the layout opposite to the one in
// effect.
storage::WatchlistViewMode toggled_view_mode(bool columns_in_effect);

// "1 symbol", "0 symbols", "12 symbols".
std::string symbol_count_text(std::size_t count);

// The sort menu's label of a key ("Last price", "Change %", …).
std::string_view sort_key_label(core::SortKey key);
// "A → Z" / "Z → A" for the symbol sort, "Low → high" / "High → low" for the others.
std::string_view sort_direction_label(core::SortKey key, bool descending);
// The compact strip's label over the sort-value cell; none for the keys without one.
std::optional<std::string_view> sort_value_label(core::SortKey key);
// Whether the compact rows show a sort-value cell for the key (volume to dividend yield).
bool has_sort_value_cell(core::SortKey key);

// "Price", "NetChange", …: the enum's variant names used in element ids.
std::string_view watchlist_column_variant(core::WatchlistColumn column);
std::string_view sort_key_variant(core::SortKey key);
std::string_view view_mode_variant(storage::WatchlistViewMode mode);

// The header cell's tooltip and the label a dragged header carries.
std::string_view column_header_tooltip(core::WatchlistColumn column);
std::string_view column_drag_label(core::WatchlistColumn column);

// Characters counted as Unicode scalar values.
std::size_t scalar_count(std::string_view text);

// The fitted width of a column whose longest cell text has `content_chars` characters (none
// when no row has a quote): the text at 7.5 px a character or the title at 6.5 px a character
// plus 12, with the padding on both sides and 1 px of border, rounded up and held in 40..200.
float fitted_column_width(std::optional<std::size_t> content_chars, std::string_view title, float cell_padding);

} // namespace kovex::features::watchlist
