// The news widget's keyboard actions, which the workspace binds and hands over by id.
#pragma once

#include <kovex/features/news/news_view.h>

#include <gui/window.h>

#include <string_view>

namespace kovex::features::news {

// Whether the action was handled: the moves only when the selection changed, closing only with
// a selection, copying only with a selected story in the store; "mark_all_read", "filter" and
// "add_symbol" always; an unknown id never.
bool handle_news_shortcut(NewsView& view, std::string_view action, gui::Window& window, gui::Context<NewsView>& cx);

} // namespace kovex::features::news
