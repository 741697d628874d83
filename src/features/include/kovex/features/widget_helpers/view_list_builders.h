// Small list builders of other views: the positions view's symbol lookup, the news view's key
// count and root symbols, and the news reader's skeleton bar.
#pragma once

#include <gui/app.h>
#include <gui/element.h>

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::features::view_lists {

// Every space removed and the letters upper-cased.
std::string normalize_position_symbol(std::string_view symbol);
// The first text equal to `symbol` after normalize_position_symbol of both.
std::optional<std::string> find_position_symbol(std::span<std::string const> symbols, std::string_view symbol);

// An item key of the news view: an item reference and a kind byte.
using ItemKey = std::pair<std::size_t, std::uint8_t>;
std::size_t count_keys_in_set(std::span<ItemKey const> keys, std::size_t start, std::set<ItemKey> const& set);

// The root symbol of each symbol: an option symbol's root, else the symbol itself.
std::vector<std::string> news_root_symbols(std::span<std::string const> symbols);

// One grey bar of the news reader's loading skeleton: `fraction` of its container's width, 11
// px high, 3 px corners, filled with the palette's hover colour.
gui::AnyElement skeleton_line(float fraction, gui::App& app);

// The fractions of the article skeleton's two groups of bars.
inline constexpr float skeleton_first_group[] { 0.98F, 0.94F, 0.97F, 0.60F };
inline constexpr float skeleton_second_group[] { 0.96F, 0.92F, 0.85F };

} // namespace kovex::features::view_lists
