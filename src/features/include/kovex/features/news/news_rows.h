// One row of the news list: a day header with its count, or a story with its new marker,
// headline, teaser and meta line (press-release badge, age, source, symbol tags).
#pragma once

#include <kovex/features/news/news_view.h>

#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::news {

// The item's symbols among the effective ones first, then the others, each group in item order.
std::vector<std::string> ordered_story_symbols(
    std::span<std::string const> symbols, std::span<std::string const> effective);

// A story's symbol tag: `secondary` for a symbol of the filter, muted otherwise.
gui::Div news_symbol_tag(gui::ElementId id, std::string symbol, bool active, gui::App& app);

// An empty element for an index past the rows or a story the store no longer holds.
gui::AnyElement render_news_row(NewsView const& view, std::size_t index, std::span<std::string const> effective,
    core::NewsTime now, gui::WeakEntity<NewsView> self, gui::Window& window, gui::App& app);

} // namespace kovex::features::news
