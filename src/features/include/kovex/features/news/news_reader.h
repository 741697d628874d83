// The story reader: the selected story's meta line, headline, symbol tags, lead image and full
// text, with the buttons back to the list, to the newer and older story, to copy the headline,
// to open the story on the web and to close the pane.
#pragma once

#include <kovex/features/news/news_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <string>

namespace kovex::features::news {

// The title, then " (" the symbols joined by ", " ")" when the story has symbols.
std::string reader_copy_text(core::NewsItem const& item);

// `wide`: beside the list (a close button) rather than instead of it (a back button).
gui::AnyElement render_story_reader(NewsView& view, bool wide, gui::Window& window, gui::Context<NewsView>& cx);

} // namespace kovex::features::news
