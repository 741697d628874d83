// The news widget's header: the symbol chips that fit on one line (the rest behind a "+N" chip
// with a hover card), the add button, the headline filter, the new-stories button, the feed's
// state and the "Show news for" menu that replaces the whole symbol set.
#pragma once

#include <kovex/features/news/news_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::news {

struct HeaderChip {
    std::string symbol;
    bool fed { false }; // the link group's symbol
    bool operator==(HeaderChip const&) const = default;
};

struct WatchlistSource {
    std::string name;
    std::vector<std::string> symbols; // as the store holds them
    bool operator==(WatchlistSource const&) const = default;
};

// The fed symbol first when `symbols` lacks it, then `symbols` in order.
std::vector<HeaderChip> news_header_chips(NewsView const& view);
// The fed chip always; the others while there are at least two user symbols.
bool news_chip_removable(HeaderChip const& chip, NewsView const& view);

// Widths in px of the items of the chip bar.
struct ChipBarWidths {
    std::vector<float> chips;
    std::function<float(std::size_t hidden)> overflow_chip;
    float add_button { 0 };
    float gap { 0 };
};
// How many chips stand in a bar `bar_width` wide: all when there is no width yet or no chip,
// else the most whose row (with the "+N" chip for the rest and the add button) fits.
std::size_t news_visible_chip_count(ChipBarWidths const& widths, float bar_width);

std::vector<float> estimate_news_chip_widths(
    std::span<HeaderChip const> chips, NewsView const& view, gui::Window& window, gui::App& app);

// The watchlists that have symbols, in store order.
std::vector<WatchlistSource> collect_watchlist_sources(std::span<core::Watchlist const> watchlists);
// The open positions' underlyings, normalised, in the order of their symbols.
std::vector<std::string> news_position_symbols(app::PositionsStore const& positions);

gui::AnyElement render_news_header(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx);

} // namespace kovex::features::news
