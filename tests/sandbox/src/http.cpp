// Requests taken apart and answers put together.
#include "http.h"

#include <algorithm>
#include <cctype>

namespace kovex::sandbox {

// The lookup is exact and the map holds lower-case names, so the caller must pass the name in
// lower case too.
std::optional<std::string> Request::header(std::string const& name) const
{
    auto const found = headers.find(name);
    return found == headers.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> Request::query_value(std::string const& name) const
{
    auto const found = query.find(name);
    return found == query.end() ? std::nullopt : std::optional(found->second);
}

std::string ascii_lower(std::string text)
{
    // Taken as unsigned char because tolower is undefined for negative values, which a plain char
    // above 0x7F may be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

Response json_response(Json const& body, int status)
{
    // Text that is not UTF-8 (a client's bytes echoed back) is written with replacements.
    return { status, "application/json", body.dump(-1, ' ', false, Json::error_handler_t::replace) };
}

Response text_response(std::string body, int status, std::string content_type)
{
    return { status, std::move(content_type), std::move(body) };
}

namespace {

// Undoes percent escapes in one pass, so "%2541" gives "%41" and is not decoded again; none for a
// malformed escape.
std::optional<std::string> decode(std::string_view text, bool plus_is_space)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (c == '+' && plus_is_space) {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" is refused. Checking them first also
            // means stoi below cannot throw.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                || !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return std::nullopt;
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<Target> parse_target(std::string const& target)
{
    if (target.empty() || target.front() != '/')
        return std::nullopt;
    auto const question = target.find('?');
    // Without a "?" the position is npos and substr takes the whole target. The path is split off
    // before decoding, so an escaped "%3F" stays part of it, and its "+" stays a plus.
    auto path = decode(std::string_view(target).substr(0, question), false);
    if (!path)
        return std::nullopt;
    Target result { std::move(*path), {} };
    if (question == std::string::npos)
        return result;
    std::string_view rest = std::string_view(target).substr(question + 1);
    // Pairs are cut at "&" and "=" before decoding, so "a=1%262" gives the value "1&2" rather than
    // two pairs.
    while (!rest.empty()) {
        auto const amp = rest.find('&');
        auto const pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view {} : rest.substr(amp + 1);
        if (pair.empty())
            continue;
        auto const equals = pair.find('=');
        auto key = decode(pair.substr(0, equals), true);
        // Only the first "=" divides a pair: "a=b=c" gives "b=c", and a bare "a" gives an empty
        // value.
        auto value = decode(equals == std::string_view::npos ? std::string_view {} : pair.substr(equals + 1), true);
        if (!key || !value)
            return std::nullopt;
        // A repeated key keeps its last value.
        result.query.insert_or_assign(std::move(*key), std::move(*value));
    }
    return result;
}

} // namespace kovex::sandbox
