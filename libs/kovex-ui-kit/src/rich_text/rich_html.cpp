// The HTML subset reader of the rich text: one pass over the tags, with the open lists, links,
// bold, italic, quotes and heading kept as counters and stacks beside the line builder.
#include <kovex/kit/rich_text/rich_html.h>

#include <kovex/core/news/news_body.h>
#include <kovex/core/text.h>
#include <kovex/kit/rich_text/rich_text_builder.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kovex::kit {

namespace {

using Link = std::shared_ptr<std::string const>;

constexpr std::string_view no_break_space = "\u00A0";

// Tags that end the line before them, opening or closing.
constexpr std::array<std::string_view, 19> block_tags { "p", "div", "pre", "main", "aside", "table", "thead", "tbody",
    "tr", "hr", "dl", "dt", "dd", "header", "footer", "figure", "center", "section", "article" };

bool is_block_tag(std::string_view name)
{
    return std::find(block_tags.begin(), block_tags.end(), name) != block_tags.end();
}

// "h1" to "h6" give their level.
std::optional<std::uint8_t> heading_level(std::string_view name)
{
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
        return static_cast<std::uint8_t>(name[1] - '0');
    return std::nullopt;
}

bool is_ascii_alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_ascii_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The byte length of the UTF-8 character starting with `lead` (the text is well formed).
std::size_t character_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// The target of an opening "a" tag: the value after the first "href=" (quoted, or up to white
// space), trimmed and decoded, when it is an http or https address.
Link link_target(std::string_view tag)
{
    auto const at = tag.find("href=");
    if (at == std::string_view::npos)
        return nullptr;
    auto value = tag.substr(at + 5);
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        auto const quote = value.front();
        value.remove_prefix(1);
        value = value.substr(0, value.find(quote));
    } else {
        auto const end = std::find_if(value.begin(), value.end(), is_ascii_space);
        value = value.substr(0, static_cast<std::size_t>(end - value.begin()));
    }
    auto target = core::decode_html_entities(core::trim(value));
    if (!target.starts_with("https://") && !target.starts_with("http://"))
        return nullptr;
    return std::make_shared<std::string const>(std::move(target));
}

struct OpenList {
    bool numbered { false };
    std::size_t counter { 0 };
};

// The marker a list item's first line takes.
struct PendingMarker {
    bool numbered { false };
    std::size_t number { 0 };
    std::size_t depth { 0 };
};

class HtmlReader {
public:
    void read(std::string_view html)
    {
        while (!html.empty()) {
            auto const open = html.find('<');
            append_text(html.substr(0, open));
            if (open == std::string_view::npos)
                break;
            auto const close = html.find('>', open + 1);
            // An unclosed tag drops the rest of the text.
            if (close == std::string_view::npos)
                break;
            read_tag(html.substr(open + 1, close - open - 1));
            html.remove_prefix(close + 1);
        }
        flush();
    }

    std::vector<RichTextLine> take_lines() { return std::move(m_builder.lines); }

private:
    // The innermost link among the open "a" tags, if any.
    Link const& current_link() const
    {
        static Link const none;
        return m_links.empty() ? none : m_links.back().innermost;
    }

    void append_text(std::string_view raw)
    {
        if (raw.empty())
            return;
        auto const decoded = core::decode_html_entities(raw);
        auto const& text = m_builder.text;
        std::string piece;
        piece.reserve(decoded.size());
        // White space collapses into a space or line feed before it, and the line never starts
        // with one.
        auto collapses = [&] {
            if (piece.empty() && text.empty())
                return true;
            char const last = piece.empty() ? text.back() : piece.back();
            return last == ' ' || last == '\n';
        };
        for (std::size_t at = 0; at < decoded.size();) {
            auto const length
                = std::min(character_length(static_cast<unsigned char>(decoded[at])), decoded.size() - at);
            auto const character = std::string_view(decoded).substr(at, length);
            at += length;
            if (character == no_break_space) {
                piece.push_back(' ');
            } else if (core::trim(character).empty()) {
                if (!collapses())
                    piece.push_back(' ');
            } else {
                piece.append(character);
            }
        }
        RichTextInlineStyle const style { .link = current_link(), .bold = m_bold > 0, .italic = m_italic > 0 };
        append_rich_text(m_builder, piece, style);
    }

    void line_break()
    {
        auto& text = m_builder.text;
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        clamp_text_runs(m_builder.runs, text.size());
        if (!text.empty())
            text.push_back('\n');
    }

    // Ends the line being built; a line that is only white space is dropped and leaves a pending
    // marker for the item's next line.
    void flush()
    {
        RichTextBlock block { .quoted = m_quotes > 0 };
        bool const takes_marker = !m_heading && m_marker;
        if (m_heading) {
            block.kind = RichLineKind::Heading;
            block.level_or_ordered = *m_heading;
        } else if (m_marker) {
            block.kind = RichLineKind::ListItem;
            block.level_or_ordered = m_marker->numbered ? 1 : 0;
            block.number = m_marker->number;
            block.depth = m_marker->depth;
        } else if (!m_lists.empty()) {
            block.kind = RichLineKind::ListContinuation;
            block.number = m_lists.size() - 1;
        }
        auto const stored = m_builder.lines.size();
        end_rich_text_line(m_builder, block);
        if (takes_marker && m_builder.lines.size() > stored)
            m_marker.reset();
    }

    static void decrement(std::size_t& depth) { depth -= depth > 0 ? 1 : 0; }

    void read_tag(std::string_view tag)
    {
        bool const closing = tag.starts_with('/');
        auto rest = closing ? tag.substr(1) : tag;
        auto const name_end = std::find_if_not(rest.begin(), rest.end(), is_ascii_alnum);
        auto const name = core::ascii_lower(rest.substr(0, static_cast<std::size_t>(name_end - rest.begin())));
        if (closing)
            close_tag(name);
        else
            open_tag(name, tag);
    }

    void open_tag(std::string_view name, std::string_view tag)
    {
        if (is_block_tag(name)) {
            flush();
        } else if (name == "br") {
            line_break();
        } else if (auto const level = heading_level(name)) {
            flush();
            m_heading = level;
        } else if (name == "ul" || name == "ol") {
            flush();
            m_lists.push_back({ .numbered = name == "ol" });
        } else if (name == "li") {
            flush();
            if (!m_lists.empty()) {
                auto& list = m_lists.back();
                m_marker
                    = PendingMarker { .numbered = list.numbered, .number = list.counter, .depth = m_lists.size() - 1 };
                ++list.counter;
            }
        } else if (name == "td" || name == "th") {
            append_text(" ");
        } else if (name == "b" || name == "strong") {
            ++m_bold;
        } else if (name == "i" || name == "em") {
            ++m_italic;
        } else if (name == "blockquote") {
            flush();
            ++m_quotes;
        } else if (name == "a") {
            // Every "a" is pushed, with or without a target, so that its closing tag pops its own.
            auto own = link_target(tag);
            auto innermost = own ? own : current_link();
            m_links.push_back({ .innermost = std::move(innermost) });
        }
    }

    void close_tag(std::string_view name)
    {
        if (is_block_tag(name)) {
            flush();
        } else if (name == "br") {
            line_break();
        } else if (heading_level(name)) {
            flush();
            m_heading.reset();
        } else if (name == "ul" || name == "ol") {
            flush();
            if (!m_lists.empty())
                m_lists.pop_back();
            m_marker.reset();
        } else if (name == "li") {
            flush();
            m_marker.reset();
        } else if (name == "b" || name == "strong") {
            decrement(m_bold);
        } else if (name == "i" || name == "em") {
            decrement(m_italic);
        } else if (name == "blockquote") {
            flush();
            decrement(m_quotes);
        } else if (name == "a") {
            if (!m_links.empty())
                m_links.pop_back();
        }
    }

    struct OpenLink {
        // This tag's target, or else the nearest enclosing one: kept per entry so that the link
        // in force is read from the top without searching.
        Link innermost;
    };

    RichTextBuilder m_builder;
    std::vector<OpenLink> m_links;
    std::vector<OpenList> m_lists;
    std::optional<PendingMarker> m_marker;
    std::size_t m_bold { 0 };
    std::size_t m_italic { 0 };
    std::size_t m_quotes { 0 };
    std::optional<std::uint8_t> m_heading;
};

} // namespace

std::vector<RichTextLine> parse_rich_html(std::string_view html)
{
    HtmlReader reader;
    reader.read(core::repair_utf8(html));
    return reader.take_lines();
}

} // namespace kovex::kit
