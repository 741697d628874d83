// The HTTP client's plain helpers: method names, header look-up and the transport address check.
// The transfers themselves are in http_client_curl.cpp.
#include "http_transport.h"

#include <kovex/net/http_client.h>
#include <kovex/storage/config/build_config.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace kovex::net {

namespace {

struct MethodName {
    HttpMethod method;
    std::string_view text;
};

constexpr std::array<MethodName, 7> method_names { {
    { HttpMethod::Get, "GET" },
    { HttpMethod::Post, "POST" },
    { HttpMethod::Put, "PUT" },
    { HttpMethod::Patch, "PATCH" },
    { HttpMethod::Delete, "DELETE" },
    { HttpMethod::Head, "HEAD" },
    { HttpMethod::Options, "OPTIONS" },
} };

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// A part of a parsed address, or none when curl has no such part.
std::optional<std::string> url_part(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

} // namespace

std::string_view http_method_text(HttpMethod method)
{
    for (auto const& name : method_names) {
        if (name.method == method)
            return name.text;
    }
    return "GET";
}

std::optional<HttpMethod> parse_http_method(std::string_view text)
{
    for (auto const& name : method_names) {
        if (name.text == text)
            return name.method;
    }
    return std::nullopt;
}

std::optional<std::string_view> find_header(std::vector<HttpHeader> const& headers, std::string_view name)
{
    for (auto const& header : headers) {
        if (ascii_equal_ignoring_case(header.name, name))
            return std::string_view(header.value);
    }
    return std::nullopt;
}

namespace detail {

void ensure_curl_global_init()
{
    // Never undone: curl_global_cleanup is not safe while any other thread might use curl, and
    // the process ends soon after the last client anyway.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Result<CheckedAddress> check_address(std::string_view url)
{
    ensure_curl_global_init();
    // The text goes to curl as a C string: an embedded NUL would cut it short.
    if (url.find('\0') != std::string_view::npos)
        return fail("the address holds a NUL character");
    CurlUrl parsed(curl_url());
    if (!parsed)
        return fail("the address cannot be read: out of memory");
    std::string const text(url);
    // No flags: a scheme is required (nothing guessed) and schemes curl does not know fail.
    if (auto const code = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0); code != CURLUE_OK)
        return fail(std::string("the address cannot be read: ") + curl_url_strerror(code));
    // curl gives the scheme in lower case, the host without userinfo or port, an IPv6 address
    // in brackets and normalised ("[::1]"), and IPv4 shorthands spelt out ("127.1" is
    // "127.0.0.1"): the host it would connect to.
    auto const scheme = url_part(parsed.get(), CURLUPART_SCHEME).value_or("");
    if (scheme != "http" && scheme != "https")
        return fail("only http and https addresses may be used, not \"" + scheme + "\"");
    auto const host = url_part(parsed.get(), CURLUPART_HOST).value_or("");
    if (host.empty())
        return fail("the address has no host");
    bool const loopback = storage::is_loopback_host(host);
    if (scheme == "http" && !loopback)
        return fail("plain http goes only to a loopback host (localhost, 127.0.0.0/8, [::1]), not \"" + host + "\"");
    return CheckedAddress { std::move(parsed), loopback };
}

} // namespace detail

Result<void> check_transport_address(std::string_view url)
{
    auto checked = detail::check_address(url);
    if (!checked)
        return tl::make_unexpected(std::move(checked).error());
    return {};
}

} // namespace kovex::net
