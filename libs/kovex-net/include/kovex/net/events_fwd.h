// The network events' names without their records: the event variant, the answer type and the
// records the view ports take by reference, for headers that only pass events on.
#pragma once

#include <kovex/core/result.h>

#include <variant>

namespace kovex::net {

// A value, or the error whose message stands in its place.
template<typename T>
using Answer = Result<T>;

// Incomplete here: a header with only this one may name these by reference or pointer, but using a
// member or holding one by value needs the full definition.
struct SymbolSearchResult;
struct TradePrint;

namespace event {
// Each record must stay declared in this namespace, where events.h defines it; elsewhere it would
// be another type. A new event needs its declaration here, its definition, its place in NetEvent
// and a higher count in the static_assert of events.h.
struct AiTermsStatus;
struct AiTermsAccepted;
// Carries the turn_id that SendChatMessage and StopChatTurn also have, which ties a piece to its
// turn.
struct ChatStreamEvent;
struct ChatListPage;
struct ChatMessagesPage;
struct ChatDeleted;
struct LayoutImported;
struct LayoutImportFailed;
struct SignedIn;
struct SignedOut;
struct CloudRestoreApplied;
struct SignInRequired;
struct VerificationRequired;
struct SignInFailed;
struct AccountsLoaded;
struct WatchlistsLoaded;
struct WatchlistsSaved;
struct WatchlistUpdateFailed;
struct PositionsSnapshot;
struct PositionsLoadFailed;
struct PositionDelta;
struct OrdersSnapshot;
struct OrderUpdate;
// Names no account, unlike the order snapshot and update; the generation and cursor, also in
// FetchOrderHistory, tell which request a page or failure belongs to.
struct OrderHistoryPage;
struct OrderHistoryFailed;
struct BalancesSnapshot;
struct BalancesUpdate;
struct PnlSnapshot;
struct PnlUpdate;
struct OptionExpiries;
struct OptionContracts;
struct OptionRequestFailed;
struct ChartHttpResponse;
struct QuoteUpdate;
struct MarketStatusUpdate;
struct BookUpdate;
struct TradePrints;
struct SymbolSearchResults;
struct SymbolNames;
struct MarketDataAge;
struct NetNotice;
struct NewsItems;
struct NewsArticle;
struct NewsArticleFailed;
struct NewsSubscriptionFailed;
// Has no failure record beside it: an image that is none stands for the url without a picture.
struct NewsImage;
struct OrderPreviewResult;
struct OrderPlaced;
struct OrderCancelResult;
struct OrderReplaced;
// Serves all four order operations, told apart by its operation field; a preview result has no
// error field of its own.
struct OrderRequestFailed;
// Last here and in NetEvent, so its index() is 51; the variant's order sets the index, not the
// order of these declarations.
struct SymbolsRejected;
} // namespace event

using NetEvent = std::variant<event::AiTermsStatus, event::AiTermsAccepted, event::ChatStreamEvent, event::ChatListPage,
    event::ChatMessagesPage, event::ChatDeleted, event::LayoutImported, event::LayoutImportFailed, event::SignedIn,
    event::SignedOut, event::CloudRestoreApplied, event::SignInRequired, event::VerificationRequired,
    event::SignInFailed, event::AccountsLoaded, event::WatchlistsLoaded, event::WatchlistsSaved,
    event::WatchlistUpdateFailed, event::PositionsSnapshot, event::PositionsLoadFailed, event::PositionDelta,
    event::OrdersSnapshot, event::OrderUpdate, event::OrderHistoryPage, event::OrderHistoryFailed,
    event::BalancesSnapshot, event::BalancesUpdate, event::PnlSnapshot, event::PnlUpdate, event::OptionExpiries,
    event::OptionContracts, event::OptionRequestFailed, event::ChartHttpResponse, event::QuoteUpdate,
    event::MarketStatusUpdate, event::BookUpdate, event::TradePrints, event::SymbolSearchResults, event::SymbolNames,
    event::MarketDataAge, event::NetNotice, event::NewsItems, event::NewsArticle, event::NewsArticleFailed,
    event::NewsSubscriptionFailed, event::NewsImage, event::OrderPreviewResult, event::OrderPlaced,
    event::OrderCancelResult, event::OrderReplaced, event::OrderRequestFailed, event::SymbolsRejected>;

} // namespace kovex::net
