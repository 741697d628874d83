// What the HTTP client's pieces share inside the library: curl's one-time set-up and the address
// check, whose parsed address is the very one a transfer is given (so curl connects to the host
// that was checked, never to a second reading of the text).
#pragma once

#include <kovex/core/result.h>

#include <curl/curl.h>

#include <memory>
#include <string_view>

namespace kovex::net::detail {

// curl_global_init, once per process, safe from any thread.
void ensure_curl_global_init();

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct CheckedAddress {
    CurlUrl url;
    // The host is loopback (plain http allowed; no proxy could reach it anyway).
    bool loopback { false };
};

// The address parsed by curl's URL API, or the reason the client may not use it. Only curl's URL
// API is used, which keeps no shared state: this may run on any thread.
Result<CheckedAddress> check_address(std::string_view url);

} // namespace kovex::net::detail
