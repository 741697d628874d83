// Where a styled element's resolved style lives, and its record for the frame's queries.
#include <gui/elements/styled_element.h>

#include <gui/window.h>

namespace gui::detail {

void record_styled_element(Window& window, Bounds bounds, Style const& style, TextStyleRefinement const& own_text)
{
    window.record_element(bounds, style, own_text);
}

Style& new_resolved_style(Window& window)
{
    return window.new_resolved_style();
}

Style const& default_style()
{
    static Style const defaults;
    return defaults;
}

} // namespace gui::detail
