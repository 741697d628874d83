// The record of a styled element for the frame's queries.
#include <gui/elements/styled_element.h>

#include <gui/window.h>

namespace gui::detail {

void record_styled_element(Window& window, Bounds bounds, Style const& style, TextStyleRefinement const& own_text)
{
    window.record_element({ window.global_id(), bounds, style, refined(window.text_style(), own_text) });
}

} // namespace gui::detail
