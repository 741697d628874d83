// The commands the UI thread sends the network thread, one record per command, and their
// diagnostic rendering, which never shows a password, a verification code, a token, an API key,
// an e-mail address or an order's account number.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/market/watchlist.h>
#include <kovex/core/news/news_item.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_request.h>
#include <kovex/core/secret_text.h>
#include <kovex/net/subscription_entry.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::net::command {

struct SignIn {
    std::string email;
    // Wiped wherever a copy of it ends.
    core::SecretText password;
};
struct SubmitVerificationCode {
    std::string code;
};
struct SignOut { };
struct SelectAccount {
    std::string account_id;
};
struct ImportLayoutByCode {
    std::string code;
};
// A web or native chart page's request, answered by exactly one ChartHttpResponse.
struct ChartHttpRequest {
    std::string method;
    std::string path; // with its query
    std::optional<std::string> body; // JSON text
    std::uint64_t view_id { 0 };
    std::uint64_t request_id { 0 };
};
struct SearchSymbols {
    std::string query;
};
struct ResolveSymbolNames {
    std::vector<std::string> symbols;
};
struct SaveWatchlists {
    std::vector<core::Watchlist> watchlists;
};
struct DeleteWatchlist {
    std::int64_t id { 0 };
};
struct FetchOrderHistory {
    std::string from;
    std::string to;
    std::uint64_t generation { 0 };
    std::uint32_t cursor { 0 };
};
struct PreviewOrder {
    core::PlaceOrdRequest order;
    std::uint64_t request_id { 0 };
};
struct PlaceOrder {
    core::PlaceOrdRequest order;
    std::uint64_t request_id { 0 };
};
struct PlaceAdvancedOrder {
    core::AdvancedOrderWire order;
    std::uint64_t request_id { 0 };
};
struct ReplaceOrder {
    core::ReplaceOrdRequest request;
    std::uint64_t request_id { 0 };
};
// The working order as the orders store holds it. Without a request id its answer only
// notifies; with one the answer goes back to the view that sent it, which tells of it.
struct CancelOrder {
    core::OrderRecord order;
    std::uint64_t request_id { 0 };
};
struct SubscriptionDelta {
    std::vector<SubscriptionEntry> entries;
};
struct SubscriptionRelease {
    std::vector<SubscriptionEntry> entries;
};
// The entries' kinds that the market socket holds are asked of the server again, as after a
// rejection; kinds it does not hold are left alone.
struct SubscriptionRenew {
    std::vector<SubscriptionEntry> entries;
};
struct RequestOptionExpiries {
    std::string root;
};
struct RequestOptionContracts {
    std::string root;
    std::string expiry_key;
};
struct SetNewsSymbols {
    std::vector<std::string> symbols;
};
struct FetchNewsArticle {
    core::NewsKey key;
};
struct FetchNewsImage {
    std::string url;
};
struct ReconnectSockets { };
struct CheckAiTerms { };
struct AcceptAiTerms {
    std::string version;
    std::optional<std::string> locale;
};
struct SendChatMessage {
    std::string user_message;
    std::string idempotency_key;
    std::optional<std::string> session_id;
    std::optional<std::string> chat_id;
    std::uint64_t turn_id { 0 };
};
struct StopChatTurn {
    std::uint64_t turn_id { 0 };
};
struct ListChats {
    std::uint64_t offset { 0 };
};
struct LoadChatMessages {
    std::string chat_id;
};
struct DeleteChat {
    std::string chat_id;
};

} // namespace kovex::net::command

namespace kovex::net {

using NetCommand = std::variant<command::SignIn, command::SubmitVerificationCode, command::SignOut,
    command::SelectAccount, command::ImportLayoutByCode, command::ChartHttpRequest, command::SearchSymbols,
    command::ResolveSymbolNames, command::SaveWatchlists, command::DeleteWatchlist, command::FetchOrderHistory,
    command::PreviewOrder, command::PlaceOrder, command::PlaceAdvancedOrder, command::ReplaceOrder,
    command::CancelOrder, command::SubscriptionDelta, command::SubscriptionRelease, command::RequestOptionExpiries,
    command::RequestOptionContracts, command::SetNewsSymbols, command::FetchNewsArticle, command::FetchNewsImage,
    command::ReconnectSockets, command::CheckAiTerms, command::AcceptAiTerms, command::SendChatMessage,
    command::StopChatTurn, command::ListChats, command::LoadChatMessages, command::DeleteChat,
    command::SubscriptionRenew>;

// "SignIn", "PlaceOrder", ...
std::string_view command_name(NetCommand const& command);

// The variant and its fields, secrets as <redacted>: `SignIn { email: <redacted>, password:
// <redacted> }`.
std::string render_command(NetCommand const& command);

// The locale sent with the terms' acceptance, from a LANG value: up to its first ".", "_" made
// "-"; none for an empty value, "C" or "POSIX" ("en_US.UTF-8" gives "en-US").
std::optional<std::string> terms_locale(std::string_view lang);

} // namespace kovex::net
