// The control interface's three checks, in the order a refusal is told.
#include "control_access.h"

#include "errors.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <string_view>

namespace kovex::sandbox {

namespace {

bool same_key(std::string const& given, std::string const& key)
{
    // Compared in constant time: the answer's timing tells nothing of the key.
    return !key.empty() && given.size() == key.size() && CRYPTO_memcmp(given.data(), key.data(), key.size()) == 0;
}

// 127.0.0.1 or localhost, with a port or without: what the test runner's clients send. Any
// other name may be one a page had resolved to loopback.
bool loopback_host(std::string_view host)
{
    if (auto const colon = host.find(':'); colon != std::string_view::npos) {
        auto const port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5
            || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        host = host.substr(0, colon);
    }
    return host == "127.0.0.1" || ascii_lower(std::string(host)) == "localhost";
}

// The media type alone: "application/json; charset=utf-8" is JSON.
bool json_content(std::optional<std::string> const& content_type)
{
    if (!content_type)
        return false;
    auto type = std::string_view(*content_type).substr(0, content_type->find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.remove_suffix(1);
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t'))
        type.remove_prefix(1);
    return ascii_lower(std::string(type)) == "application/json";
}

} // namespace

std::optional<Response> refuse_control(Request const& request, std::string const& key)
{
    if (!same_key(request.header(ascii_lower(control_key_header)).value_or(""), key))
        return error_string("the control interface needs its key", 403);
    if (!loopback_host(request.header("host").value_or("")))
        return error_string("the control interface answers a Host of 127.0.0.1 or localhost only", 403);
    bool const sends = !request.body.empty() || (request.method != "GET" && request.method != "HEAD");
    if (sends && !json_content(request.header("content-type")))
        return error_string("a control body is application/json", 415);
    return std::nullopt;
}

} // namespace kovex::sandbox
