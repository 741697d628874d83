// Small list builders of other views: the news view's root symbols and the news reader's
// skeleton bar.
#pragma once

#include <gui/app.h>
#include <gui/element.h>

#include <span>
#include <string>
#include <vector>

namespace kovex::features::view_lists {

// The root symbol of each symbol: an option symbol's root, else the symbol itself.
std::vector<std::string> news_root_symbols(std::span<std::string const> symbols);

// One grey bar of the news reader's loading skeleton: `fraction` of its container's width, 11
// px high, 3 px corners, filled with the palette's hover colour.
gui::AnyElement skeleton_line(float fraction, gui::App& app);

// The fractions of the article skeleton's two groups of bars.
inline constexpr float skeleton_first_group[] { 0.98F, 0.94F, 0.97F, 0.60F };
inline constexpr float skeleton_second_group[] { 0.96F, 0.92F, 0.85F };

} // namespace kovex::features::view_lists
