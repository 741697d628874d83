// The events the network side sends the UI thread, one record per event, and their diagnostic
// rendering (lists as counts, no secrets, no e-mail address).
#pragma once

#include <kovex/core/accounts/balances.h>
#include <kovex/core/accounts/pnl.h>
#include <kovex/core/accounts/positions.h>
#include <kovex/core/assistant/chat_records.h>
#include <kovex/core/assistant/chat_stream.h>
#include <kovex/core/linked_orders/advanced_order_outcome.h>
#include <kovex/core/market/quote.h>
#include <kovex/core/market/watchlist.h>
#include <kovex/core/news/news_item.h>
#include <kovex/core/orders/order_event.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_reply.h>
#include <kovex/core/orders/order_request.h>
#include <kovex/core/result.h>
#include <kovex/net/api_records.h>
#include <kovex/net/cloud_sync_book.h>
#include <kovex/net/events_fwd.h>
#include <kovex/net/market_events.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::net {

enum class OrderOperation : std::uint8_t { Preview = 0, Place = 1, Cancel = 2, Replace = 3 };

enum class ImageFormat : std::uint8_t { Png, Jpeg, Gif, WebP };

// How far a chart page's proxied request got.
enum class ChartRequestReach : std::uint8_t {
    // It went out: answered, or failed on the way as any request may.
    Sent,
    // Refused before it went out (the allow-list, the size limit, the order checks): nothing
    // reached the server.
    NotSent,
    // An order that went out and whose answer was lost (a transport failure, a time-out, a
    // gateway's 5xx): it may stand at the broker.
    MayHaveReachedBroker,
};

struct NewsImageBytes {
    ImageFormat format { ImageFormat::Png };
    std::string bytes;
};

} // namespace kovex::net

namespace kovex::net::event {

struct AiTermsStatus {
    Answer<core::TermsStatus> status;
};
struct AiTermsAccepted {
    Answer<std::monostate> result;
};
struct ChatStreamEvent {
    std::uint64_t turn_id { 0 };
    core::ChatTurnEvent event;
};
struct ChatListPage {
    std::uint64_t offset { 0 };
    Answer<core::ChatsPage> page;
};
struct ChatMessagesPage {
    std::string chat_id;
    Answer<core::MessagesPage> page;
};
struct ChatDeleted {
    std::string chat_id;
    Answer<std::monostate> result;
};
// The shared workspace as fetched, JSON text.
struct LayoutImported {
    std::string body;
};
struct LayoutImportFailed {
    std::string message;
};
struct SignedIn {
    std::optional<std::string> role;
    std::optional<std::string> email;
};
struct SignedOut { };
// The units a pull brought down from the account, in category and key order, for the
// application core to write into the stores.
struct CloudRestoreApplied {
    std::vector<SyncAppliedUnit> units;
};
struct SignInRequired { };
struct VerificationRequired { };
struct SignInFailed {
    std::string message;
};
struct AccountsLoaded {
    std::vector<core::AccountListEntry> accounts;
    std::optional<std::string> active_account_id;
};
struct WatchlistsLoaded {
    std::vector<core::Watchlist> watchlists;
};
struct WatchlistsSaved { };
struct WatchlistUpdateFailed {
    std::string message;
};
// The account-bound events name the account they were received for, so that those of an
// account no longer selected can be dropped.
struct PositionsSnapshot {
    std::vector<core::PositionRecord> positions;
    std::string account_id;
};
struct PositionsLoadFailed {
    std::string message;
};
struct PositionDelta {
    core::PositionRecord position;
    std::string account_id;
};
// Order updates remember which keys their JSON had, so that a merge copies only those and a
// notification is raised only for an update that named its status.
struct OrdersSnapshot {
    std::vector<core::OrderEventRecord> orders;
    std::string account_id;
};
struct OrderUpdate {
    core::OrderEventRecord order;
    std::string account_id;
};
struct OrderHistoryPage {
    std::vector<core::OrderRecord> orders;
    std::uint64_t generation { 0 };
    std::uint32_t cursor { 0 };
    std::uint32_t next_cursor { 0 };
};
struct OrderHistoryFailed {
    std::string message;
    std::uint64_t generation { 0 };
    std::uint32_t cursor { 0 };
};
struct BalancesSnapshot {
    core::AccountBalance balance;
    std::string account_id;
};
struct BalancesUpdate {
    core::AccountBalance balance;
    std::string account_id;
};
struct PnlSnapshot {
    core::PnlSeries series;
    std::string account_id;
};
struct PnlUpdate {
    core::PnlSeries series;
    std::string account_id;
};
struct OptionExpiries {
    OptionExpiriesAnswer answer;
};
struct OptionContracts {
    OptionContractsAnswer answer;
};
struct OptionRequestFailed {
    std::string root;
    std::optional<std::string> expiry_key; // none for an expiries request
    std::string message; // what went wrong, as the notice of the failure says it ("404 no options for SPY")
};
struct ChartHttpResponse {
    std::uint64_t view_id { 0 };
    std::uint64_t request_id { 0 };
    bool ok { false };
    std::string body; // the answer's body, or the error text
    ChartRequestReach reach { ChartRequestReach::Sent };
};
struct QuoteUpdate {
    core::Quote quote;
};
struct MarketStatusUpdate {
    MarketStatus status;
};
struct BookUpdate {
    std::string symbol;
    std::vector<BookLevel> levels;
    std::vector<BookRow> rows;
};
struct TradePrints {
    std::string symbol;
    std::vector<TradePrint> prints;
    bool backlog { false };
};
// The server refused to subscribe these symbols.
struct SymbolsRejected {
    std::vector<std::string> symbols;
    std::string message; // the server's text; empty when it gave none
};
struct SymbolSearchResults {
    std::string query;
    std::vector<SymbolSearchResult> results;
};
struct SymbolNames {
    std::vector<std::pair<std::string, std::string>> names;
};
struct MarketDataAge {
    std::uint64_t age_ms { 0 };
};
struct NetNotice {
    std::string text;
};
struct NewsItems {
    std::vector<core::NewsItem> items;
    bool live { false };
};
struct NewsArticle {
    core::NewsItem item;
};
struct NewsArticleFailed {
    core::NewsKey key;
    std::string message; // the server's text
};
struct NewsSubscriptionFailed {
    std::string message;
};
struct NewsImage {
    std::string url;
    std::optional<NewsImageBytes> image;
};
struct OrderPreviewResult {
    std::uint64_t request_id { 0 };
    core::PreviewCosts costs;
};
struct OrderPlaced {
    std::uint64_t request_id { 0 };
    bool ok { false };
    std::optional<std::string> order_id;
    std::optional<std::string> error;
    // What became of each order of the request (one line per order of a linked group).
    core::AdvancedOrderOutcome report;
};
struct OrderCancelResult {
    bool ok { false };
    std::optional<std::string> order_id;
    std::optional<std::string> message;
    std::uint64_t request_id { 0 }; // the cancel's; 0 when it was sent without one
};
struct OrderReplaced {
    std::uint64_t request_id { 0 };
    bool ok { false };
    std::optional<std::string> order_id;
    std::optional<std::string> error;
    // The terms the replace asked for: the store still holds the order's old ones when the
    // answer comes.
    std::optional<core::OrderTermsWire> terms;
};
struct OrderRequestFailed {
    std::uint64_t request_id { 0 };
    OrderOperation operation { OrderOperation::Place };
    std::string message;
    // The request went out and its answer was lost: the order may stand at the broker.
    bool may_have_reached_broker { false };
};

} // namespace kovex::net::event

namespace kovex::net {

static_assert(std::variant_size_v<NetEvent> == 52);

// "SignedIn", "QuoteUpdate", ...
std::string_view event_name(NetEvent const& event);

// The variant and its fields, lists as their lengths, secrets and e-mail addresses as <redacted>.
std::string render_event(NetEvent const& event);

} // namespace kovex::net
