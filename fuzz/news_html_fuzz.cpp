// Fuzz target: any bytes through the news body reduction and its helpers, checking that what
// comes out is the safe subset: valid UTF-8, bare tags or links to http(s) addresses only,
// no removed element, an http(s) picture and a short excerpt.
#include <kovex/core/news/news_body.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace kovex::core;

namespace {

constexpr std::array<std::string_view, 25> never_written { "svg", "form", "head", "style", "embed", "video", "audio",
    "title", "script", "iframe", "object", "canvas", "button", "select", "noscript", "template", "textarea", "source",
    "input", "link", "meta", "base", "picture", "figcaption", "img" };

[[noreturn]] void fail(char const* what, std::string_view text)
{
    std::fprintf(stderr, "news-html-fuzz: %s in \"%.*s\"\n", what,
        static_cast<int>(std::min<std::size_t>(text.size(), 400)), text.data());
    std::abort();
}

// Returns the number of characters, or fails on a sequence that is not well-formed UTF-8.
std::size_t checked_characters(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        auto const lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80   ? 1
            : lead >= 0xC2 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4 ? 4
                                           : 0;
        if (length == 0 || i + length > text.size())
            fail("invalid UTF-8", text);
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto const trail = static_cast<unsigned char>(text[i + k]);
            if ((trail & 0xC0) != 0x80)
                fail("invalid UTF-8", text);
            code = (code << 6) | (trail & 0x3F);
        }
        constexpr std::array<std::uint32_t, 5> smallest { 0, 0, 0x80, 0x800, 0x10000 };
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            fail("invalid UTF-8", text);
        i += length;
    }
    return count;
}

bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Every tag of the reduced HTML is "<name>", "</name>", "<name/>" or <a href="http...">.
void check_reduced_html(std::string_view html)
{
    for (auto open = html.find('<'); open != std::string_view::npos; open = html.find('<', open + 1)) {
        auto const close = html.find('>', open);
        if (close == std::string_view::npos)
            fail("unclosed tag", html);
        auto const tag = html.substr(open, close - open + 1);
        if (tag.starts_with("<a href=\"")) {
            auto const address = tag.substr(9, tag.size() - 11);
            if (!tag.ends_with("\">") || address.find_first_of("\"<>") != std::string_view::npos)
                fail("malformed link", tag);
            if (!is_http_url(address) || !is_http_url(decode_html_entities(address)))
                fail("link to an address that is not http", tag);
            continue;
        }
        auto name = tag.substr(1, tag.size() - 2);
        if (name.starts_with('/'))
            name.remove_prefix(1);
        else if (name.ends_with('/'))
            name.remove_suffix(1);
        if (name.empty())
            fail("tag without a name", tag);
        for (char const c : name) {
            if (!is_name_char(c))
                fail("tag with more than its name", tag);
        }
        for (auto const removed : never_written) {
            if (name == removed)
                fail("removed tag written", tag);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const input(reinterpret_cast<char const*>(data), size);
    auto const reduced = reduce_news_html(input);
    checked_characters(reduced.html);
    check_reduced_html(reduced.html);
    if (checked_characters(reduced.excerpt) > news_excerpt_limit + 1)
        fail("excerpt too long", reduced.excerpt);
    if (reduced.image_url && !is_http_url(*reduced.image_url))
        fail("picture address that is not http", *reduced.image_url);
    if (reduced.excerpt != plain_excerpt(reduced.html, news_excerpt_limit))
        fail("excerpt differs from plain_excerpt", reduced.excerpt);

    // The helpers on the raw bytes: they must not fail, whatever the input, and no character
    // reference decodes to a NUL (one comes out only where one went in).
    bool const has_nul = input.find('\0') != std::string_view::npos;
    if (!has_nul && decode_html_entities(input).find('\0') != std::string::npos)
        fail("NUL decoded", input);
    if (!has_nul && reduced.excerpt.find('\0') != std::string::npos)
        fail("NUL in the excerpt", input);
    (void)html_attribute_value(input, "href");
    std::size_t const limit = size > 0 ? data[0] % 32 : 0;
    auto const short_excerpt = plain_excerpt(reduced.html, limit);
    if (checked_characters(short_excerpt) > limit + 1)
        fail("short excerpt too long", short_excerpt);
    return 0;
}
