// Reduction of news story HTML to a safe subset, with its excerpt and first picture.
#include <kovex/core/news/news_body.h>

#include <kovex/core/text.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace kovex::core {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Elements dropped together with everything up to their closing tag.
constexpr std::array<std::string_view, 17> removed_elements { "svg", "form", "head", "style", "embed", "video", "audio",
    "title", "script", "iframe", "object", "canvas", "button", "select", "noscript", "template", "textarea" };

// Tags dropped by themselves; their content stays.
constexpr std::array<std::string_view, 8> removed_tags { "source", "input", "link", "meta", "base", "picture",
    "figcaption", "img" };

struct Entity {
    std::string_view name;
    std::string_view text;
};

constexpr std::array<Entity, 14> named_entities { {
    { "lt", "<" },
    { "gt", ">" },
    { "amp", "&" },
    { "#39", "'" },
    { "quot", "\"" },
    { "apos", "'" },
    { "nbsp", " " },
    { "mdash", "\u2014" },
    { "ndash", "\u2013" },
    { "rsquo", "\u2019" },
    { "lsquo", "\u2018" },
    { "rdquo", "\u201D" },
    { "ldquo", "\u201C" },
    { "hellip", "\u2026" },
} };

// The ";" of an entity lies within the "&" and the 11 characters after it.
constexpr int entity_window_characters = 11;

// Decodes the character at `offset`; an invalid sequence decodes as a negative value and
// counts as one character.
UChar32 char_at(std::string_view text, std::size_t offset, std::size_t& next)
{
    // A character has at most four bytes, so ICU never needs to see more of a long text.
    auto const length = static_cast<std::int32_t>(std::min<std::size_t>(text.size() - offset, U8_MAX_LENGTH));
    auto const* start = reinterpret_cast<std::uint8_t const*>(text.data()) + offset;
    std::int32_t index = 0;
    UChar32 c;
    U8_NEXT(start, index, length, c);
    next = offset + static_cast<std::size_t>(index);
    return c;
}

bool is_white_space(UChar32 c)
{
    return c >= 0 && u_isUWhiteSpace(c);
}

// The byte length of the white-space character at `offset`, 0 when there is none.
std::size_t white_space_length(std::string_view text, std::size_t offset)
{
    if (offset >= text.size())
        return 0;
    std::size_t next = offset;
    return is_white_space(char_at(text, offset, next)) ? next - offset : 0;
}

std::size_t skip_white_space(std::string_view text, std::size_t offset)
{
    while (auto const length = white_space_length(text, offset))
        offset += length;
    return offset;
}

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_ascii_alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool starts_with_ignore_ascii_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equals_ignore_ascii_case(text.substr(0, prefix.size()), prefix);
}

int digit_value(char c, unsigned base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code of "#NN" or "#xHH" when it is a Unicode scalar value.
std::optional<UChar32> numeric_entity(std::string_view name)
{
    if (name.empty() || name.front() != '#')
        return std::nullopt;
    name.remove_prefix(1);
    unsigned base = 10;
    if (!name.empty() && (name.front() == 'x' || name.front() == 'X')) {
        base = 16;
        name.remove_prefix(1);
    }
    // Digits only: HTML reads "&#+65;" as text, not as a reference with a sign.
    if (name.empty())
        return std::nullopt;
    std::uint32_t code = 0;
    for (char const c : name) {
        int const digit = digit_value(c, base);
        if (digit < 0)
            return std::nullopt;
        code = code * base + static_cast<std::uint32_t>(digit);
        if (code > 0x10FFFF)
            return std::nullopt;
    }
    if (code >= 0xD800 && code <= 0xDFFF)
        return std::nullopt;
    return static_cast<UChar32>(code);
}

// Character references to these codes stand for other characters, as HTML reads them: NUL
// for U+FFFD, and 128 to 159 for the characters of windows-1252; the five codes that table
// leaves undefined stay the control characters they are.
UChar32 referenced_character(UChar32 code)
{
    static constexpr std::array<UChar32, 32> windows_1252 { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
        0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D,
        0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
    if (code == 0)
        return 0xFFFD;
    if (code >= 0x80 && code <= 0x9F)
        return windows_1252[static_cast<std::size_t>(code - 0x80)];
    return code;
}

void append_code_point(std::string& out, UChar32 code)
{
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, code);
    out.append(bytes, static_cast<std::size_t>(length));
}

// Appends what the entity `name` stands for; false when it is not an entity.
bool append_entity(std::string& out, std::string_view name)
{
    for (auto const& entity : named_entities) {
        if (entity.name == name) {
            out.append(entity.text);
            return true;
        }
    }
    if (auto const code = numeric_entity(name)) {
        append_code_point(out, referenced_character(*code));
        return true;
    }
    return false;
}

// The ";" that closes the entity starting at `ampersand`, if it lies within the window.
std::size_t entity_end(std::string_view text, std::size_t ampersand)
{
    std::size_t offset = ampersand + 1;
    for (int counted = 0; counted < entity_window_characters && offset < text.size(); ++counted) {
        if (text[offset] == ';')
            return offset;
        char_at(text, offset, offset);
    }
    return std::string_view::npos;
}

// The first ">" after `open` that no quoted stretch holds.
std::size_t tag_end(std::string_view text, std::size_t open)
{
    char quote = 0;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        char const c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

// The first "</name" at or after `from`, names compared without regard to ASCII case.
std::size_t closing_tag_start(std::string_view text, std::size_t from, std::string_view name)
{
    for (std::size_t at = text.find("</", from); at != std::string_view::npos; at = text.find("</", at + 2)) {
        if (starts_with_ignore_ascii_case(text.substr(at + 2), name))
            return at;
    }
    return std::string_view::npos;
}

struct TagName {
    std::string name; // ASCII letters and digits, lower-cased; empty for "<!DOCTYPE" and the like
    bool closing { false };
};

TagName read_tag_name(std::string_view tag)
{
    std::size_t at = tag.find_first_not_of('<');
    TagName result;
    if (at < tag.size() && tag[at] == '/') {
        result.closing = true;
        ++at;
    }
    while (at < tag.size() && is_ascii_alnum(tag[at]))
        result.name.push_back(ascii_lower(tag[at++]));
    return result;
}

template<std::size_t N>
bool is_listed(std::array<std::string_view, N> const& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The address as a double-quoted attribute value. ">" is escaped too, so that a reader that
// ends a tag at the first ">" regardless of quotes still sees the whole address.
void append_quoted_address(std::string& out, std::string_view address)
{
    out.push_back('"');
    for (char const c : address) {
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '"': out.append("&quot;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        default: out.push_back(c);
        }
    }
    out.push_back('"');
}

// Appends the reduced form of one tag; returns where the walk goes on, npos to stop.
std::size_t reduce_tag(std::string_view body, std::size_t open, std::size_t close, NewsBody& result)
{
    auto const tag = body.substr(open, close - open + 1);
    auto const after = close + 1;
    auto const [name, closing] = read_tag_name(tag);
    if (name.empty())
        return after;
    bool const self_closing = tag.ends_with("/>");
    std::string& out = result.html;

    if (is_listed(removed_elements, name)) {
        if (closing || self_closing)
            return after;
        auto const end_tag = closing_tag_start(body, after, name);
        if (end_tag == std::string_view::npos)
            return std::string_view::npos;
        auto const end = body.find('>', end_tag);
        return end == std::string_view::npos ? std::string_view::npos : end + 1;
    }
    if (name == "img" && !result.image_url) {
        if (auto source = html_attribute_value(tag, "src"); source && is_http_url(*source))
            result.image_url = std::move(*source);
    }
    if (is_listed(removed_tags, name))
        return after;
    if (name == "a") {
        if (closing) {
            out.append("</a>");
        } else if (auto const href = html_attribute_value(tag, "href"); href && is_http_url(*href)) {
            out.append("<a href=");
            append_quoted_address(out, *href);
            out.push_back('>');
        } else {
            out.append("<a>");
        }
        return after;
    }
    out.append(closing ? "</" : "<");
    out.append(name);
    out.append(!closing && self_closing ? "/>" : ">");
    return after;
}

} // namespace

NewsBody reduce_news_html(std::string_view raw_body)
{
    std::string const valid = repair_utf8(raw_body);
    std::string_view const body = valid;
    NewsBody result;
    result.html.reserve(body.size());
    std::size_t at = 0;
    while (at < body.size()) {
        auto const open = body.find('<', at);
        if (open == std::string_view::npos) {
            result.html.append(body.substr(at));
            break;
        }
        result.html.append(body.substr(at, open - at));
        if (body.substr(open).starts_with("<!--")) {
            auto const end = body.find("-->", open);
            if (end == std::string_view::npos)
                break;
            at = end + 3;
            continue;
        }
        auto const close = tag_end(body, open);
        if (close == std::string_view::npos)
            break;
        at = reduce_tag(body, open, close, result);
    }
    result.excerpt = plain_excerpt(result.html, news_excerpt_limit);
    return result;
}

std::string decode_html_entities(std::string_view text)
{
    auto ampersand = text.find('&');
    if (ampersand == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (; ampersand != std::string_view::npos; ampersand = text.find('&', at)) {
        out.append(text.substr(at, ampersand - at));
        auto const end = entity_end(text, ampersand);
        if (end != std::string_view::npos && append_entity(out, text.substr(ampersand + 1, end - ampersand - 1))) {
            at = end + 1;
            continue;
        }
        out.push_back('&');
        at = ampersand + 1;
    }
    out.append(text.substr(at));
    return out;
}

// The tag text is walked attribute by attribute, so that a name is looked at only where an
// attribute starts, never inside another attribute's quoted value. A name runs up to white
// space, "=" or ">" and counts only right after white space (the tag's own name never does).
std::optional<std::string> html_attribute_value(std::string_view tag, std::string_view name)
{
    std::size_t at = 0;
    bool after_white_space = false;
    while (at < tag.size()) {
        if (auto const length = white_space_length(tag, at)) {
            at += length;
            after_white_space = true;
            continue;
        }
        auto const name_start = at;
        while (at < tag.size() && tag[at] != '=' && tag[at] != '>' && white_space_length(tag, at) == 0)
            char_at(tag, at, at);
        bool const wanted
            = after_white_space && equals_ignore_ascii_case(tag.substr(name_start, at - name_start), name);
        after_white_space = false;
        auto const equals = skip_white_space(tag, at);
        if (equals >= tag.size() || tag[equals] != '=') {
            // An attribute without a value; a lone ">" is passed over.
            after_white_space = equals > at;
            at = at == name_start ? at + 1 : equals;
            continue;
        }
        auto const start = skip_white_space(tag, equals + 1);
        if (start >= tag.size())
            return std::nullopt;
        std::string_view value;
        if (char const quote = tag[start]; quote == '"' || quote == '\'') {
            auto const end = tag.find(quote, start + 1);
            value = tag.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
            at = end == std::string_view::npos ? tag.size() : end + 1;
        } else {
            at = start;
            while (at < tag.size() && tag[at] != '>' && white_space_length(tag, at) == 0)
                char_at(tag, at, at);
            value = tag.substr(start, at - start);
        }
        if (wanted)
            return decode_html_entities(trim(value));
    }
    return std::nullopt;
}

bool is_http_url(std::string_view text)
{
    return starts_with_ignore_ascii_case(text, "http://") || starts_with_ignore_ascii_case(text, "https://");
}

std::string plain_excerpt(std::string_view html, std::size_t limit)
{
    std::string stripped;
    stripped.reserve(html.size());
    for (std::size_t at = 0; at < html.size();) {
        auto const open = html.find('<', at);
        stripped.append(html.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
        if (open == std::string_view::npos)
            break;
        stripped.push_back(' ');
        auto const close = html.find('>', open);
        if (close == std::string_view::npos)
            break;
        at = close + 1;
    }
    std::string const text = decode_html_entities(stripped);

    std::string excerpt;
    std::size_t excerpt_characters = 0;
    std::size_t at = 0;
    while (true) {
        at = skip_white_space(text, at);
        if (at >= text.size())
            break;
        auto const start = at;
        std::size_t word_characters = 0;
        while (at < text.size() && white_space_length(text, at) == 0) {
            char_at(text, at, at);
            ++word_characters;
        }
        auto const word = std::string_view(text).substr(start, at - start);
        if (is_http_url(word))
            continue;
        if (excerpt_characters + word_characters + 1 > limit) {
            excerpt.append("\u2026");
            break;
        }
        if (!excerpt.empty()) {
            excerpt.push_back(' ');
            ++excerpt_characters;
        }
        excerpt.append(word);
        excerpt_characters += word_characters;
    }
    return excerpt;
}

} // namespace kovex::core
