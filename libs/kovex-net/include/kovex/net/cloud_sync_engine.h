// The cloud-sync engine: one task of the network runtime, the only listener of the stores' sync
// signals and the only code that changes and saves cloud_sync.json. It applies pulled settings
// (handing the units to the application core as CloudRestoreApplied), pushes local edits once a
// pull was applied, resets a category at the server, and flushes what is pending at sign-out.
// A failed settings fetch is tried again after 5 s, doubling up to 5 min.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/result.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/cloud_sync_book.h>

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

namespace kovex::net {

struct NetContext;

// The user's settings of every category, or why they could not be fetched.
boost::asio::awaitable<Result<std::shared_ptr<Json const>>> fetch_user_settings(NetContext& context);

// The wait before the next try of a failed settings fetch, after `delay`.
std::chrono::seconds next_sync_retry_delay(std::chrono::seconds delay);

// Registers the engine as the listener of the context's sync channel and starts it, when the
// channel has no listener yet; it ends when `stop` closes. The synced files and cloud_sync.json
// are those of `folder`; with none known nothing local is synced or saved.
void start_cloud_sync(std::shared_ptr<NetContext> const& context, AsyncReceiver<std::monostate> stop,
    std::optional<std::filesystem::path> folder);

} // namespace kovex::net
