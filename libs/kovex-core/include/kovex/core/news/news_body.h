// News story bodies: the HTML reduced to a small safe subset, its plain-text excerpt and
// first picture, and the entity, attribute and web-address helpers the reduction uses.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

struct NewsBody {
    std::string html; // tags without attributes; links only to http and https addresses
    std::string excerpt; // plain text of at most news_excerpt_limit characters, then "…" when cut
    std::optional<std::string> image_url;

    bool operator==(NewsBody const&) const = default;
};

inline constexpr std::size_t news_excerpt_limit = 280;

// Drops comments, scripts, styles, forms, media and page furniture with their content,
// strips every attribute but a link's http(s) address, and takes the first http(s) picture.
// Malformed markup (an unclosed comment, tag, quote or removed element) drops the rest of
// the body. Invalid UTF-8 becomes U+FFFD. Linear in the length of the body.
NewsBody reduce_news_html(std::string_view body);

// Decodes the named entities of news bodies, "&#NN;" and "&#xHH;"; anything else, including
// a code that is not a Unicode scalar value, stays as written. As in HTML, "&#0;" is U+FFFD
// and codes 128 to 159 are windows-1252 ("It&#146;s" -> "It’s"). Decodes once ("&amp;lt;" ->
// "&lt;").
std::string decode_html_entities(std::string_view text);

// The value of attribute `name` (lower case) in a tag text from "<" to ">", trimmed and
// with entities decoded; names compare without regard to ASCII case. A name counts only
// where an attribute starts, after white space, never inside another attribute's value.
std::optional<std::string> html_attribute_value(std::string_view tag, std::string_view name);

// True when the text starts with "http://" or "https://", in any letter case.
bool is_http_url(std::string_view text);

// The words of the HTML's text, tags and bare web addresses left out, joined by single
// spaces up to `limit` characters; "…" follows directly when words were cut.
std::string plain_excerpt(std::string_view html, std::size_t limit);

} // namespace kovex::core
