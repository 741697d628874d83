// GET requests over libcurl's easy interface on the calling thread. The body is never held
// whole: each chunk goes to the caller, who may refuse it and so end the transfer. Redirects
// are followed here rather than by libcurl, so that each new address passes the fetch-scheme
// rule (https, or http to this machine) before it is asked.
#include <kovex/update/http_fetch.h>

#include <kovex/update/manifest.h>

#include <curl/curl.h>

#include <mutex>

namespace kovex::update {

// Performs a GET with a libcurl easy handle that lives for one call, while the client object only
// holds the settings. Each pass of the redirect loop runs one request, and libcurl calls back with
// body chunks and progress ticks that share a per-request record. The first chunk, or the end of
// an empty body, triggers the judging of the status, which decides between a redirect, a failure
// and handing the body to the caller. A callback that stops the transfer first stores its reason
// in that record, and this takes precedence over libcurl's own error code.
class HttpClient {
public:
    explicit HttpClient(HttpClientSettings settings)
        : m_settings(std::move(settings))
    {
    }
    HttpClientSettings const& settings() const { return m_settings; }

private:
    HttpClientSettings m_settings;
};

namespace {

// State of a single hop, reached by both libcurl callbacks through their user pointer. A new one
// is made for each request, so a redirect's head and target do not leak into the next hop.
struct Transfer {
    CURL* easy { nullptr };
    HttpGet const* request { nullptr };
    bool head_seen { false };
    // Where a redirect answer points; its body is dropped.
    std::optional<std::string> redirect;
    std::optional<FetchFailure> failure;
};

bool success_status(long status)
{
    return status >= 200 && status <= 299;
}

UpdateError status_error(long status)
{
    return update_error(UpdateErrorKind::Download, "HTTP status " + std::to_string(status));
}

// Runs once the head of the final response is known: at the first chunk, or at the end.
bool take_head(Transfer& transfer)
{
    transfer.head_seen = true;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    // A 3xx answer without a usable Location yields no address here and falls through to be
    // reported as a failed status.
    if (status >= 300 && status <= 399 && curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK
        && location) {
        // Copied because the text belongs to the curl handle.
        transfer.redirect = std::string(location);
        return true;
    }
    if (!success_status(status)) {
        transfer.failure = FetchFailure { FetchStage::Status, status_error(status) };
        return false;
    }
    // Reached only for a 2xx answer, so the caller prepares its output neither for redirects nor
    // for error pages.
    if (transfer.request->on_head)
        if (auto ready = transfer.request->on_head(); !ready) {
            transfer.failure = FetchFailure { FetchStage::Refused, std::move(ready).error() };
            return false;
        }
    return true;
}

// Any return value other than `length` makes libcurl abort the transfer, so refusals are recorded
// in `failure` before the error value is returned.
std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    auto const length = size * count;
    if (!transfer.head_seen && !take_head(transfer))
        return CURL_WRITEFUNC_ERROR;
    // Claims the bytes as taken so that the redirect's body runs to its end without reaching the
    // caller.
    if (transfer.redirect)
        return length;
    if (transfer.request->on_chunk)
        if (auto taken = transfer.request->on_chunk(std::string_view(data, length)); !taken) {
            transfer.failure = FetchFailure { FetchStage::Refused, std::move(taken).error() };
            return CURL_WRITEFUNC_ERROR;
        }
    return length;
}

// libcurl calls this regularly even while no data arrives, so an abandoned request ends without
// waiting for the next chunk. A nonzero result aborts the transfer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.request->abandoned && transfer.request->abandoned()) {
        transfer.failure = FetchFailure { FetchStage::Refused, update_error(UpdateErrorKind::Download, "abandoned") };
        return 1;
    }
    return 0;
}

} // namespace

UpdateResult<void> start_http_runtime()
{
    static std::once_flag initialised;
    static CURLcode global = CURLE_OK;
    // Initialisation runs once per process, whichever thread comes first, and its result is kept:
    // after a failure, later calls report the same error without trying again.
    std::call_once(initialised, [] { global = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (global != CURLE_OK)
        return update_fail(UpdateErrorKind::System, curl_easy_strerror(global));
    return {};
}

UpdateResult<std::shared_ptr<HttpClient>> make_http_client(HttpClientSettings settings)
{
    KX_TRY(start_http_runtime());
    return std::make_shared<HttpClient>(std::move(settings));
}

namespace {

FetchFailure send_failure(std::string message, std::optional<UpdateError> cause = std::nullopt)
{
    auto error = cause ? update_error(UpdateErrorKind::Download, std::move(message), std::move(*cause))
                       : update_error(UpdateErrorKind::Download, std::move(message));
    return FetchFailure { FetchStage::Send, std::move(error) };
}

// One request of a GET: the answer's body to the caller, or where a redirect points.
tl::expected<std::optional<std::string>, FetchFailure> perform_once(
    CURL* easy, std::string const& url, HttpGet const& request, std::optional<std::chrono::milliseconds> left)
{
    Transfer transfer { easy, &request, false, std::nullopt, std::nullopt };
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Zero means no limit to libcurl, so a given limit is raised to at least 1 ms. It is also set
    // when there is none, because the handle is reused and would keep the previous hop's value.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, left ? static_cast<long>(std::max<std::int64_t>(left->count(), 1)) : 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    auto const code = curl_easy_perform(easy);
    // Looked at before `code`, which for a transfer stopped by a callback would only tell that it
    // was stopped.
    if (transfer.failure)
        return tl::unexpected(std::move(*transfer.failure));
    if (code != CURLE_OK) {
        // An error counts as Body only once a successful head was accepted; one that occurs while
        // a redirect's body is being dropped still belongs to sending the request.
        auto const stage = transfer.head_seen && !transfer.redirect ? FetchStage::Body : FetchStage::Send;
        return tl::unexpected(
            FetchFailure { stage, update_error(UpdateErrorKind::Download, curl_easy_strerror(code)) });
    }
    // An answer with an empty body never calls on_write, so its status is judged here; otherwise
    // an empty 404 would pass as success.
    if (!transfer.head_seen && !take_head(transfer))
        return tl::unexpected(std::move(*transfer.failure));
    return transfer.redirect;
}

} // namespace

tl::expected<void, FetchFailure> http_get(HttpClient& client, HttpGet const& request)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> const easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy)
        return tl::unexpected(send_failure("can't create a transfer"));
    auto const& settings = client.settings();
    auto* e = easy.get();
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable on a worker
    // thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connect_limit.count()));
    // No byte for the read limit ends the transfer, as a read time limit does.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.read_limit.count()));
    curl_easy_setopt(e, CURLOPT_USERAGENT, settings.user_agent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_write);
    // Progress reporting is off by default, and on_progress would not be called without this.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, on_progress);

    // The overall limit covers every hop of the redirects.
    auto const started = std::chrono::steady_clock::now();
    auto url = request.url;
    for (long hops = 0;; ++hops) {
        std::optional<std::chrono::milliseconds> left;
        if (request.total_limit) {
            // Each hop gets only what is left: with a limit of 30 seconds and 12 spent on
            // redirects, the next request may take 18.
            left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *request.total_limit - (std::chrono::steady_clock::now() - started));
            if (left->count() <= 0)
                return tl::unexpected(send_failure(
                    "the request took longer than " + std::to_string(request.total_limit->count()) + " seconds"));
        }
        auto const answered = KX_TRY(perform_once(e, url, request, left));
        if (!answered)
            return {};
        // The limit counts redirects, not requests: with a maximum of 2, the answers at hops 0 and
        // 1 are followed and a redirect at hop 2 is an error.
        if (hops >= settings.max_redirects)
            return tl::unexpected(send_failure("more than " + std::to_string(settings.max_redirects) + " redirects"));
        auto next = parse_url(*answered);
        if (!next)
            return tl::unexpected(send_failure("bad redirect to " + *answered, std::move(next).error()));
        // Has to precede the assignment to `url`, so that no request goes to an address the scheme
        // rule refuses.
        if (auto allowed = check_fetch_scheme(*next); !allowed)
            return tl::unexpected(send_failure("redirected to " + next->text, std::move(allowed).error()));
        url = next->text;
    }
}

} // namespace kovex::update
