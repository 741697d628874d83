// How the REST client fails: the typed error of every REST call, with its kind, and the one
// sentence a user can act on that it carries for an answer that is not the record asked for (a
// web firewall's challenge page, an HTML page where JSON was expected, the server's own error
// bodies).
#pragma once

#include <kovex/core/result.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kovex::net {

enum class RestErrorKind : std::uint8_t {
    // The client may not send to the configured address: nothing was sent.
    Refused,
    // No answer came ("HTTP request failed"): the request may or may not have reached the server.
    Transport,
    // The server answered with a status outside 200..299.
    Status,
    // A web firewall's challenge page stood in for the answer.
    Challenge,
    // A 2xx answer that did not read as the record asked for.
    Decode,
};

struct RestError {
    RestErrorKind kind { RestErrorKind::Transport };
    // The sentence for the user.
    std::string message;
    // The answer's status; 0 when no answer came.
    int status { 0 };

    std::string const& to_string() const { return message; }
    operator Error() const { return Error { message }; }
};
static_assert(DomainError<RestError>);

template<typename T>
using RestResult = tl::expected<T, RestError>;

inline tl::unexpected<RestError> rest_failure(RestErrorKind kind, std::string message, int status = 0)
{
    return tl::unexpected<RestError>(RestError { kind, std::move(message), status });
}

// After leading Unicode white space the text begins with "<!DOCTYPE", "<!doctype", "<html" or
// "<HTML".
bool looks_like_html(std::string_view body);

// An HTML page holding one of the challenge markers (case-sensitive).
bool is_waf_challenge_page(std::string_view body);

// The bytes as UTF-8 (ill-formed parts replaced by U+FFFD), cut to their first `count`
// characters followed by "…" when there are more.
std::string truncate_chars(std::string_view bytes, std::size_t count);

// The error text of a non-2xx answer: the "error" string; the "error" object's message or type
// with its details' reason; the "codes" descriptions or codes, one a line; the top-level
// "message"; else "HTTP {status}: " and the body's first 200 characters.
std::string api_error_message(int status, std::string_view body);

// The error of a 2xx answer whose body did not decode; `failure` is the reader's description.
std::string json_response_error(std::string_view body, int status, std::string_view failure);

// "Request blocked by a WAF/Cloudflare challenge (HTTP 403). Native clients can't ..." (typed
// requests) and "Request blocked by a WAF/Cloudflare challenge (HTTP 403 Forbidden)" (requests
// whose callers decode the answer themselves).
std::string waf_challenge_message(int status);
std::string waf_challenge_short_message(int status);

// The standard reason phrase of an HTTP status ("Forbidden"), "<unknown status code>" for one
// without.
std::string_view http_reason_phrase(int status);

} // namespace kovex::net
