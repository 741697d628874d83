// The sentences the REST client gives for answers that are not the record it asked for.
#include <kovex/net/rest_errors.h>

#include <kovex/core/json.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace kovex::net {

namespace {

// Turns failed or unexpected HTTP answers into sentences for people. A JSON body is searched for
// the server's own words, and if it has none the sentence is built from the status and a shortened
// body. HTML is recognised separately, because a challenge page and a misdirected request need
// different advice. The functions keep no state and depend only on their arguments, and body
// excerpts are cut between whole UTF-8 characters.
bool is_utf8_continuation(char byte)
{
    // Continuation bytes have the top bits 10. In the ellipsis E2 80 A6, the last two bytes match
    // and E2, which starts the character, does not.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// An "error" object: its message (else its type) and its details' reason, both when they say
// different things.
std::optional<std::string> error_object_text(Json const& error)
{
    auto head = core::json_get_string(error, "message");
    if (!head)
        head = core::json_get_string(error, "type");
    std::optional<std::string> reason;
    if (auto const* details = core::json_find(error, "details"))
        reason = core::json_get_string(*details, "reason");
    // A message "Rejected" with the reason "Market closed" gives "Rejected: Market closed"; two
    // equal texts are given once.
    if (head && reason && *head != *reason)
        return *head + ": " + *reason;
    if (head)
        return head;
    // Reached without a head, so this is the reason alone, or no value when that is missing too.
    return reason;
}

// Of every element of "codes" its "description" when it has one, whatever its value, else its
// "code"; the texts among them one a line.
std::optional<std::string> codes_text(Json const& codes)
{
    // Stays without a value until a text is found, so an empty or textless array lets the caller
    // go on to the next place.
    std::optional<std::string> joined;
    for (auto const& code : codes) {
        auto const* value = core::json_find(code, "description");
        if (!value)
            value = core::json_find(code, "code");
        // A description that is not a string skips the element; its code is not tried instead.
        if (!value || !value->is_string())
            continue;
        if (joined)
            *joined += '\n';
        else
            joined.emplace();
        *joined += value->get_ref<std::string const&>();
    }
    return joined;
}

// Looks in a fixed order: "error" as a string, "error" as an object, the "codes" array, then the
// top-level "message". An error object or codes array that yields no text does not end the search.
std::optional<std::string> error_body_text(Json const& body)
{
    if (auto const* error = core::json_find(body, "error")) {
        if (error->is_string())
            return error->get<std::string>();
        if (error->is_object())
            if (auto text = error_object_text(*error))
                return text;
    }
    if (auto const* codes = core::json_find(body, "codes"); codes && codes->is_array())
        if (auto text = codes_text(*codes))
            return text;
    return core::json_get_string(body, "message");
}

std::string status_text(int status)
{
    return std::to_string(status);
}

} // namespace

// Only the start of the body counts, after trimming, so JSON with markup inside one of its strings
// is not taken for a page.
bool looks_like_html(std::string_view body)
{
    auto const text = core::trim(body);
    for (std::string_view const start : { "<!DOCTYPE", "<!doctype", "<html", "<HTML" })
        if (text.starts_with(start))
            return true;
    return false;
}

// The body must be HTML before the markers are looked for; otherwise a JSON answer that merely
// quotes "Just a moment" would count as a challenge.
bool is_waf_challenge_page(std::string_view body)
{
    if (!looks_like_html(body))
        return false;
    for (std::string_view const marker : { "challenge-error-text", "__cf_chl", "cf-browser-verification",
             "Enable JavaScript and cookies to continue", "Just a moment" })
        if (body.find(marker) != std::string_view::npos)
            return true;
    return false;
}

// Counts code points, not bytes, and the added ellipsis comes on top of the count. With a count of
// 3, "abcd" becomes "abc" plus the ellipsis, while "abc" is returned without one.
std::string truncate_chars(std::string_view bytes, std::size_t count)
{
    // Repaired first, since the counting below relies on well-formed lead and continuation bytes.
    std::string text = core::repair_utf8(bytes);
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_utf8_continuation(text[i]))
            continue;
        // Tested before counting, so the cut happens only when one more character really follows,
        // and it falls exactly where that character starts.
        if (chars == count) {
            text.resize(i);
            text += "\u2026";
            break;
        }
        ++chars;
    }
    return text;
}

// When the server's text is found it is returned alone, without the status. Otherwise a 502 with
// the body "oops" gives "HTTP 502: oops".
std::string api_error_message(int status, std::string_view body)
{
    if (auto document = core::json_read(body))
        if (auto text = error_body_text(*document))
            return std::move(*text);
    return "HTTP " + status_text(status) + ": " + truncate_chars(body, 200);
}

// The failure text is the decoder's reason. It is used only for bodies that are not HTML; for a
// page, the status and a hint at the settings replace the excerpt.
std::string json_response_error(std::string_view body, int status, std::string_view failure)
{
    if (looks_like_html(body))
        return "Server returned a non-JSON (HTML) response with status " + status_text(status)
            + ". Check `api_url` / `x_api_key`.";
    return "Failed to decode response (" + std::string(failure) + "): " + truncate_chars(body, 300);
}

std::string waf_challenge_message(int status)
{
    return "Request blocked by a WAF/Cloudflare challenge (HTTP " + status_text(status)
        + "). Native clients can't solve the interactive challenge \u2014 verify `api_url` and that `x_api_key` is "
          "set correctly so the request is allow-listed.";
}

// Leaves out the advice and adds the reason phrase, so 403 reads "HTTP 403 Forbidden".
std::string waf_challenge_short_message(int status)
{
    return "Request blocked by a WAF/Cloudflare challenge (HTTP " + status_text(status) + " "
        + std::string(http_reason_phrase(status)) + ")";
}

// The views refer to string literals and never expire. Unlisted numbers give a placeholder text,
// so callers need no check of their own.
std::string_view http_reason_phrase(int status)
{
    struct Phrase {
        int status;
        std::string_view text;
    };
    // In ascending order of status, for the binary search.
    static constexpr Phrase phrases[] {
        { 100, "Continue" },
        { 101, "Switching Protocols" },
        { 102, "Processing" },
        { 200, "OK" },
        { 201, "Created" },
        { 202, "Accepted" },
        { 203, "Non Authoritative Information" },
        { 204, "No Content" },
        { 205, "Reset Content" },
        { 206, "Partial Content" },
        { 207, "Multi-Status" },
        { 208, "Already Reported" },
        { 226, "IM Used" },
        { 300, "Multiple Choices" },
        { 301, "Moved Permanently" },
        { 302, "Found" },
        { 303, "See Other" },
        { 304, "Not Modified" },
        { 305, "Use Proxy" },
        { 307, "Temporary Redirect" },
        { 308, "Permanent Redirect" },
        { 400, "Bad Request" },
        { 401, "Unauthorized" },
        { 402, "Payment Required" },
        { 403, "Forbidden" },
        { 404, "Not Found" },
        { 405, "Method Not Allowed" },
        { 406, "Not Acceptable" },
        { 407, "Proxy Authentication Required" },
        { 408, "Request Timeout" },
        { 409, "Conflict" },
        { 410, "Gone" },
        { 411, "Length Required" },
        { 412, "Precondition Failed" },
        { 413, "Payload Too Large" },
        { 414, "URI Too Long" },
        { 415, "Unsupported Media Type" },
        { 416, "Range Not Satisfiable" },
        { 417, "Expectation Failed" },
        { 418, "I'm a teapot" },
        { 421, "Misdirected Request" },
        { 422, "Unprocessable Entity" },
        { 423, "Locked" },
        { 424, "Failed Dependency" },
        { 426, "Upgrade Required" },
        { 428, "Precondition Required" },
        { 429, "Too Many Requests" },
        { 431, "Request Header Fields Too Large" },
        { 451, "Unavailable For Legal Reasons" },
        { 500, "Internal Server Error" },
        { 501, "Not Implemented" },
        { 502, "Bad Gateway" },
        { 503, "Service Unavailable" },
        { 504, "Gateway Timeout" },
        { 505, "HTTP Version Not Supported" },
        { 506, "Variant Also Negotiates" },
        { 507, "Insufficient Storage" },
        { 508, "Loop Detected" },
        { 510, "Not Extended" },
        { 511, "Network Authentication Required" },
    };
    // Finds the first entry whose status is not below the wanted one, which need not be an exact
    // match. A new entry placed out of order could make listed codes unfindable.
    auto const* const found = std::lower_bound(std::begin(phrases), std::end(phrases), status,
        [](Phrase const& phrase, int wanted) { return phrase.status < wanted; });
    // The end test must come first: 600 runs past the table, where nothing may be read. A gap such
    // as 306 lands on 307 and fails the comparison.
    if (found == std::end(phrases) || found->status != status)
        return "<unknown status code>";
    return found->text;
}

} // namespace kovex::net
