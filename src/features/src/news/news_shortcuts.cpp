// The news widget's keyboard actions over its selection, markers and fields.
#include <kovex/features/news/news_shortcuts.h>

#include <cstdint>

namespace kovex::features::news {

namespace {

// Far enough to reach the newest story from anywhere.
constexpr std::int64_t to_newest = -(std::int64_t { 1 } << 62);

} // namespace

// Returns whether the action did something: an unknown name gives false, and so does a selection
// move that ends on the same story or a close with nothing selected.
bool handle_news_shortcut(NewsView& view, std::string_view action, gui::Window& window, gui::Context<NewsView>& cx)
{
    if (action == "next_story" || action == "next_story_alt")
        return move_story_selection(view, 1, cx);
    if (action == "prev_story" || action == "prev_story_alt")
        return move_story_selection(view, -1, cx);
    // Relies on move_story_selection clamping at the first row, so one very large negative step
    // lands on story 0.
    if (action == "jump_latest")
        return move_story_selection(view, to_newest, cx);
    if (action == "close_story")
        return close_story(view, cx);
    if (action == "copy_headline")
        return copy_story_headline(view, cx);
    if (action == "mark_all_read") {
        mark_all_stories_read(view, cx);
        return true;
    }
    if (action == "filter") {
        // This action and the two beside it that return a literal true count as handled whatever
        // their effect, even when no story was unread.
        kit::focus_input(view.filter_input.read(cx.app()), window);
        return true;
    }
    if (action == "add_symbol") {
        open_symbol_search(view, window, cx);
        return true;
    }
    return false;
}

} // namespace kovex::features::news
