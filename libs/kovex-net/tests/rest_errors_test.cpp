// Tests of the sentences for answers that are not the expected record: HTML and challenge pages,
// the server's error bodies, cut texts and the status phrases.
#include <kovex/net/rest_errors.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

using namespace kovex::net;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// Fixes the exact texts shown for answers that cannot be used, and the checks that choose between
// them. The checks for HTML and challenge pages come first, then the cutting of long texts, then
// the messages that quote a body or name a status. Most tests walk an array of a local Case and
// print the input on a mismatch, so the failing row can be told apart. The helper below builds
// bodies just below, at or above the length limits.
std::string repeated(std::string_view unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

} // namespace

// Only all-lower and all-upper spellings of the tag count, and doctype likewise. Mixed forms such
// as <Html> are expected to fail, so a comparison that ignores case would break three rows.
TEST(HtmlBody, StartsWithDoctypeOrHtmlTagAfterUnicodeWhiteSpace)
{
    struct Case {
        std::string_view body;
        bool html;
    };
    // The row count is part of the type: one row too many does not compile, while a count set too
    // high adds empty rows that are checked as well.
    for (auto const& [body, html] : std::array<Case, 17> { {
             { "<!DOCTYPE html><html></html>", true },
             { "<!doctype html>", true },
             { "<html lang=\"en\">", true },
             { "<HTML>", true },
             { " \t\r\n\v\f<html>", true },
             { "\u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000<!DOCTYPE html>", true },
             { "<Html>", false },
             { "<!DocType html>", false },
             { "<HTml>", false },
             { "<head></head>", false },
             { "x <html>", false },
             { "\u200B<html>", false }, // a zero-width space is no white space
             { "\xC2<html>", false }, // nor is an ill-formed byte
             { "{\"error\":\"<html>\"}", false },
             { "", false },
             { "   ", false },
             { "<htm", false },
         } })
        EXPECT_EQ(looks_like_html(body), html) << body;
}

// Both conditions must hold. The marker in plain text or inside a JSON string is no challenge
// page, and neither is an HTML page without one. Markers are matched with their case, so "just a
// moment" does not count.
TEST(HtmlBody, ChallengePageIsHtmlWithAMarker)
{
    struct Case {
        std::string_view body;
        bool challenge;
    };
    for (auto const& [body, challenge] : std::array<Case, 9> { {
             { "<!DOCTYPE html><title>Just a moment...</title>", true },
             { "  <html><div id=\"challenge-error-text\"></div>", true },
             { "<html><script src=\"/cdn-cgi/__cf_chl_opt\"></script>", true },
             { "<html><div class=\"cf-browser-verification\">", true },
             { "<HTML><p>Enable JavaScript and cookies to continue</p>", true },
             { "<html><title>just a moment</title>", false },
             { "<html><title>Not Found</title>", false },
             { "Just a moment", false },
             { "{\"error\":\"Just a moment\"}", false },
         } })
        EXPECT_EQ(is_waf_challenge_page(body), challenge) << body;
}

// The ellipsis comes on top of the count, so "abcd" cut at 3 gives four characters. It is added
// only if something was left out: an empty text cut at 0 stays empty, while "a" becomes a lone
// ellipsis.
TEST(TruncateChars, CutsAtCharactersNotBytes)
{
    struct Case {
        std::string_view bytes;
        std::size_t count;
        std::string_view expected;
    };
    // An ill-formed byte is replaced by U+FFFD and takes up one place. An unfinished sequence
    // counts as one character as a whole, so E2 82 gives one replacement, not two. The literal
    // after FF is split because "bc" would otherwise be read as further hex digits.
    for (auto const& [bytes, count, expected] : std::array<Case, 10> { {
             { "abc", 3, "abc" },
             { "abcd", 3, "abc\u2026" },
             { "", 0, "" },
             { "a", 0, "\u2026" },
             { "\u00E9\u00E9\u00E9", 2, "\u00E9\u00E9\u2026" },
             { "\u00E9\u00E9", 2, "\u00E9\u00E9" },
             { "\U0001F600\U0001F600", 1, "\U0001F600\u2026" },
             { "a\xFF"
               "bc",
                 2, "a\uFFFD\u2026" },
             { "\xE2\x82", 5, "\uFFFD" },
             { "ab\xF0\x9F\x98", 2, "ab\u2026" },
         } })
        EXPECT_EQ(truncate_chars(bytes, count), expected) << bytes << " / " << count;
}

// A string under error wins, even an empty one. An error object gives its message, or its type if
// the message is no string. If error yields nothing, codes are used, and the top-level message
// serves when codes yield nothing either. What is left is the status with the body, also for a
// body with text after the JSON, since that does not parse.
TEST(ApiErrorMessage, TakesTheServersOwnTextInOrder)
{
    struct Case {
        std::string_view body;
        // A reason in details is appended after a colon, stands alone if there is no message or
        // type, and is dropped when it repeats the message: "Same" with reason "Same" stays
        // "Same".
        std::string_view expected;
    };
    // Within codes, each entry gives its description, or its code if it has no description. A
    // description of the wrong type drops the entry instead of falling back: the third entry with
    // description 5 and code C adds nothing to "A\nB". Of two equal keys the last one counts.
    for (auto const& [body, expected] :
        std::array<Case, 19> { {
            { R"({"error":"invalid token","message":"ignored"})", "invalid token" },
            { R"({"error":""})", "" },
            { R"({"error":{"message":"Bad order","details":{"reason":"Price too far"}}})", "Bad order: Price too far" },
            { R"({"error":{"message":"Same","details":{"reason":"Same"}}})", "Same" },
            { R"({"error":{"type":"rate_limited"}})", "rate_limited" },
            { R"({"error":{"message":5,"type":"validation","details":{"reason":"qty"}}})", "validation: qty" },
            { R"({"error":{"details":{"reason":"only the reason"}}})", "only the reason" },
            { R"({"error":{"message":"M","details":{"reason":3}}})", "M" },
            { R"({"error":{"code":7},"message":"fallback"})", "fallback" },
            { R"({"error":7,"codes":[{"code":"C1"}]})", "C1" },
            { R"({"codes":[{"description":"A"},{"code":"B"},{"description":5,"code":"C"}]})", "A\nB" },
            { R"({"codes":[{"description":null,"code":"C"},"D",7],"message":"M"})", "M" },
            { R"({"codes":[],"message":"M"})", "M" },
            { R"({"codes":{"description":"A"},"message":"M"})", "M" },
            { R"({"message":"Top level"})", "Top level" },
            { R"({"message":"first","message":"last"})", "last" },
            { R"({"message":null})", "HTTP 400: {\"message\":null}" },
            { R"(["error"])", "HTTP 400: [\"error\"]" },
            { R"({"message":"x"} trailing)", "HTTP 400: {\"message\":\"x\"} trailing" },
        } })
        EXPECT_EQ(api_error_message(400, body), expected) << body;
}

TEST(ApiErrorMessage, FallsBackToStatusAndFirst200Characters)
{
    auto const long_body = repeated("x", 250);
    EXPECT_EQ(api_error_message(500, long_body), "HTTP 500: " + repeated("x", 200) + "\u2026");
    // Exactly 200 characters still fit, so there is no ellipsis.
    EXPECT_EQ(api_error_message(500, repeated("x", 200)), "HTTP 500: " + repeated("x", 200));
    // An empty body leaves the prefix with its colon and space.
    EXPECT_EQ(api_error_message(502, ""), "HTTP 502: ");
    // Each of these characters takes two bytes, so a limit counted in bytes would cut after 100 of
    // them.
    EXPECT_EQ(api_error_message(503, repeated("\u00E9", 201)), "HTTP 503: " + repeated("\u00E9", 200) + "\u2026");
    EXPECT_EQ(api_error_message(404, "Not \xFF found"), "HTTP 404: Not \uFFFD found");
}

TEST(JsonResponseError, HtmlPageOrTheReadersFailureWithTheBody)
{
    auto const html_sentence
        = "Server returned a non-JSON (HTML) response with status 200. Check `api_url` / `x_api_key`."s;
    // For an HTML page the reader's own failure text is left out and the settings to check are
    // named instead.
    EXPECT_EQ(json_response_error("  \n<!DOCTYPE html><html>...</html>", 200, "expected value"), html_sentence);
    // This spelling does not pass as HTML, so the body is quoted like any other unreadable answer.
    EXPECT_EQ(json_response_error("<Html></Html>", 200, "expected value at line 1 column 1"),
        "Failed to decode response (expected value at line 1 column 1): <Html></Html>");
    EXPECT_EQ(json_response_error("", 204, "EOF"), "Failed to decode response (EOF): ");
    // The limit for a decode failure is 300 characters, not the 200 of the status message.
    EXPECT_EQ(json_response_error(repeated("y", 301), 200, "f"),
        "Failed to decode response (f): " + repeated("y", 300) + "\u2026");
}

TEST(WafMessages, NameStatusAndWhatToCheck)
{
    // The long sentence gives the bare status number, whereas the short one below adds the reason
    // phrase.
    EXPECT_EQ(waf_challenge_message(403),
        "Request blocked by a WAF/Cloudflare challenge (HTTP 403). Native clients can't solve the interactive "
        "challenge \u2014 verify `api_url` and that `x_api_key` is set correctly so the request is allow-listed.");
    struct Case {
        int status;
        std::string_view expected;
    };
    // A status without a known phrase still gives a full sentence, with the placeholder in its
    // place.
    for (auto const& [status, expected] : std::array<Case, 4> { {
             { 403, "Request blocked by a WAF/Cloudflare challenge (HTTP 403 Forbidden)" },
             { 429, "Request blocked by a WAF/Cloudflare challenge (HTTP 429 Too Many Requests)" },
             { 503, "Request blocked by a WAF/Cloudflare challenge (HTTP 503 Service Unavailable)" },
             { 299, "Request blocked by a WAF/Cloudflare challenge (HTTP 299 <unknown status code>)" },
         } })
        EXPECT_EQ(waf_challenge_short_message(status), expected) << status;
}

TEST(HttpReasonPhrase, StandardPhrasesAndUnknownOtherwise)
{
    struct Case {
        int status;
        std::string_view phrase;
    };
    // The unknown rows cover gaps between known codes (299, 306), the values just outside the
    // known ones (99, 512), zero, and a negative number whose digits alone would match 403.
    for (auto const& [status, phrase] : std::array<Case, 16> { {
             { 100, "Continue" },
             { 200, "OK" },
             { 204, "No Content" },
             { 301, "Moved Permanently" },
             { 401, "Unauthorized" },
             { 403, "Forbidden" },
             { 418, "I'm a teapot" },
             { 429, "Too Many Requests" },
             { 500, "Internal Server Error" },
             { 511, "Network Authentication Required" },
             { 306, "<unknown status code>" },
             { 299, "<unknown status code>" },
             { 512, "<unknown status code>" },
             { 99, "<unknown status code>" },
             { 0, "<unknown status code>" },
             { -403, "<unknown status code>" },
         } })
        EXPECT_EQ(http_reason_phrase(status), phrase) << status;
}
