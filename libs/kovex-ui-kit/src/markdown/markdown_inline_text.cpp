// Inline markdown text: its spans become highlights of one rich text line, its links clickable
// ranges mapped from the pointer through the line's last layout.
#include <kovex/kit/markdown/markdown_inline_text.h>

#include <kovex/kit/rich_text/rich_text_line.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace kovex::kit {

namespace {

// Draws inline content as one rich text line and makes its links clickable. The spans are used
// twice: as highlights for the look and, joined where they belong together, as link ranges for the
// clicks, both in offsets of the same text. A press maps the pointer through the layout to a text
// index and then to a range, which waits in window state; the release opens the link only when it
// maps to the same range.
constexpr std::uint16_t bold_weight = 600;
constexpr float link_underline_alpha = 0.5f;

// The link range pressed last, kept under the text's id until the release.
struct PressedLink {
    std::optional<std::size_t> range;
};

std::optional<std::size_t> range_at(std::vector<LinkRange> const& ranges, std::optional<std::size_t> index)
{
    if (!index)
        return std::nullopt;
    // Ranges are half-open: for a link from 4 to 9, index 4 hits and index 9 does not.
    auto const found = std::find_if(ranges.begin(), ranges.end(),
        [&](LinkRange const& range) { return range.start <= *index && *index < range.end; });
    if (found == ranges.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - ranges.begin());
}

} // namespace

std::vector<TextHighlight> markdown_highlights(
    MarkdownInline const& content, gui::Hsla link_color, gui::Hsla code_background)
{
    std::vector<TextHighlight> highlights;
    highlights.reserve(content.spans.size());
    for (auto const& span : content.spans) {
        TextHighlight highlight { .range = { span.start, span.end } };
        if (span.bold)
            highlight.font_weight = bold_weight;
        if (span.italic)
            highlight.font_style = gui::FontStyle::Italic;
        if (span.code) {
            highlight.font_family = std::string(markdown_code_font);
            highlight.font_features = gui::FontFeatures {};
            highlight.background = code_background;
        }
        highlight.strikethrough = span.strikethrough;
        if (span.link) {
            highlight.color = link_color;
            highlight.underline
                = gui::UnderlineStyle { .thickness = 1, .color = link_color.opacity(link_underline_alpha) };
        }
        highlights.push_back(std::move(highlight));
    }
    return highlights;
}

std::vector<LinkRange> markdown_link_ranges(MarkdownInline const& content)
{
    // A link with mixed styling arrives as several spans. If "a " is plain and "b" is bold inside
    // one link, spans 0 to 2 and 2 to 3 become one range 0 to 3, so pressing on one part and
    // releasing on the other still counts as the same link. This relies on the spans being in text
    // order.
    std::vector<LinkRange> ranges;
    for (auto const& span : content.spans) {
        if (!span.link)
            continue;
        if (!ranges.empty() && ranges.back().end == span.start
            && same_link_target(ranges.back().destination, span.link)) {
            ranges.back().end = span.end;
            continue;
        }
        ranges.push_back({ span.start, span.end, span.link });
    }
    return ranges;
}

// Only these prefixes, in lower case, are opened. A relative path or another scheme is still drawn
// as a link, but clicking it does nothing.
bool opens_markdown_link(std::string_view destination)
{
    return destination.starts_with("http://") || destination.starts_with("https://")
        || destination.starts_with("mailto:");
}

gui::AnyElement markdown_inline_text(
    gui::ElementId id, MarkdownInline const& content, gui::Window& window, gui::App& app)
{
    auto highlights = markdown_highlights(
        content, theme_color(&ThemePalette::accent, app), theme_color(&ThemePalette::hover_bg, app));
    // Shared by the text element and the mouse handlers, which need the layout of the drawn line
    // to turn a pointer position into a text index.
    auto layout = std::make_shared<RichTextLineLayout>();
    auto ranges = markdown_link_ranges(content);
    auto text = gui::div();
    text.child(RichTextLineText(content.text, std::move(highlights), layout));
    // Text without links needs neither window state nor mouse handlers.
    if (ranges.empty())
        return gui::AnyElement(std::move(text.id(std::move(id))));

    // The id is copied into the key here, before it is moved into the element below. The state
    // lives in the window because the elements are rebuilt between a press and its release.
    auto key = window.global_id();
    key.path.push_back(id);
    auto pressed = window.element_state<PressedLink>(key, [] { return PressedLink {}; });
    auto shared = std::make_shared<std::vector<LinkRange> const>(std::move(ranges));
    text.id(std::move(id))
        .on_mouse_down(gui::MouseButton::Left,
            [pressed, layout, shared](gui::MouseDownEvent const& event, gui::Window&, gui::App&) {
                pressed->range = range_at(*shared, line_index_under(*layout, event.position));
            })
        .on_mouse_up(gui::MouseButton::Left,
            [pressed, layout, shared](gui::MouseUpEvent const& event, gui::Window&, gui::App& app) {
                // Cleared whatever the outcome, so an old press cannot pair with a later release.
                auto const down = std::exchange(pressed->range, std::nullopt);
                auto const up = range_at(*shared, line_index_under(*layout, event.position));
                // Once this passes, down holds a range and up equals it, so up can be dereferenced
                // below. A press on a link released over plain text stops here.
                if (!down || down != up)
                    return;
                // The pointer is never null, as markdown_link_ranges skips spans without a link.
                auto const& destination = *(*shared)[*up].destination;
                if (opens_markdown_link(destination))
                    app.open_url(destination);
            })
        .on_mouse_up_out([pressed](gui::MouseUpEvent const&, gui::Window&, gui::App&) { pressed->range.reset(); });
    return gui::AnyElement(std::move(text));
}

} // namespace kovex::kit
