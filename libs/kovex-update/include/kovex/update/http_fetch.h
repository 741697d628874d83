// The update worker's HTTP client: GET requests over libcurl with the worker's time limits,
// the body handed on chunk by chunk as it arrives, and a poll through which the caller abandons
// a transfer at any wait.
#pragma once

#include <kovex/update/update_error.h>

#include <kovex/core/program_version.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::update {

struct HttpClientSettings {
    std::chrono::seconds connect_limit { 20 };
    // The longest wait for more data.
    std::chrono::seconds read_limit { 60 };
    long max_redirects { 5 };
    std::string user_agent { core::program_user_agent() };
};

// Readies the transfer library's process-wide state, once; later calls give the first answer.
// The worker builds it before anything else; a client needs it.
UpdateResult<void> start_http_runtime();

class HttpClient;
UpdateResult<std::shared_ptr<HttpClient>> make_http_client(HttpClientSettings settings = {});

enum class FetchStage : std::uint8_t {
    // The request could not be sent or no response head arrived.
    Send,
    // The response's status is not a success (2xx).
    Status,
    // Receiving the body failed.
    Body,
    // A chunk or head callback refused, or the caller abandoned the transfer.
    Refused,
};

// Where a GET failed, so that its caller can word the context, and the error: the client's (a
// download error), or what a callback returned (as the callback made it).
struct FetchFailure {
    FetchStage stage { FetchStage::Send };
    UpdateError error;
};

struct HttpGet {
    std::string url;
    // The overall limit, response included; none for no limit.
    std::optional<std::chrono::seconds> total_limit {};
    // Called once a success status arrived, before the first chunk (also for an empty body).
    std::function<UpdateResult<void>()> on_head {};
    std::function<UpdateResult<void>(std::string_view)> on_chunk {};
    // Polled while the transfer waits; true abandons it.
    std::function<bool()> abandoned {};
};

tl::expected<void, FetchFailure> http_get(HttpClient& client, HttpGet const& request);

} // namespace kovex::update
