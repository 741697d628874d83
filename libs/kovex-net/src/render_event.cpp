// The names and diagnostic texts of the events.
#include "debug_text.h"

#include <kovex/core/overloaded.h>
#include <kovex/net/events.h>

#include <array>

namespace kovex::net {

using detail::DebugRecord;

namespace {

// Turns a network event into its name and into one line of diagnostic text. The variant's index
// picks the name from a table, and the renderer opens a debug record with that name, lets the
// handler for the held type append its fields, then closes the record into a string. Large
// contents appear as counts or byte sizes, and emails and account ids only as present or absent.
// The table must follow the order of the variant's alternatives: its size is tied to the variant,
// but the compiler cannot notice two swapped names.
constexpr std::array<std::string_view, std::variant_size_v<NetEvent>> event_names {
    "AiTermsStatus",
    "AiTermsAccepted",
    "ChatStreamEvent",
    "ChatListPage",
    "ChatMessagesPage",
    "ChatDeleted",
    "LayoutImported",
    "LayoutImportFailed",
    "SignedIn",
    "SignedOut",
    "CloudRestoreApplied",
    "SignInRequired",
    "VerificationRequired",
    "SignInFailed",
    "AccountsLoaded",
    "WatchlistsLoaded",
    "WatchlistsSaved",
    "WatchlistUpdateFailed",
    "PositionsSnapshot",
    "PositionsLoadFailed",
    "PositionDelta",
    "OrdersSnapshot",
    "OrderUpdate",
    "OrderHistoryPage",
    "OrderHistoryFailed",
    "BalancesSnapshot",
    "BalancesUpdate",
    "PnlSnapshot",
    "PnlUpdate",
    "OptionExpiries",
    "OptionContracts",
    "OptionRequestFailed",
    "ChartHttpResponse",
    "QuoteUpdate",
    "MarketStatusUpdate",
    "BookUpdate",
    "TradePrints",
    "SymbolSearchResults",
    "SymbolNames",
    "MarketDataAge",
    "NetNotice",
    "NewsItems",
    "NewsArticle",
    "NewsArticleFailed",
    "NewsSubscriptionFailed",
    "NewsImage",
    "OrderPreviewResult",
    "OrderPlaced",
    "OrderCancelResult",
    "OrderReplaced",
    "OrderRequestFailed",
    "SymbolsRejected",
};

// Shortens an answer to whether it worked. The value of a success is dropped, so a page of chats
// renders as plain Ok, while a failure keeps its message, quoted inside Err(...).
template<typename T>
std::string outcome(Answer<T> const& answer)
{
    return answer ? std::string("Ok") : "Err(" + detail::quoted(answer.error().message) + ")";
}

} // namespace

// The event must hold a value, since the index of a valueless variant lies outside the table. The
// view points at a string literal, so it stays valid after the event is gone.
std::string_view event_name(NetEvent const& event)
{
    return event_names[event.index()];
}

// Overload resolution prefers a handler naming the exact event type to the generic one at the end.
// A new event without its own handler therefore still compiles and renders as its name with no
// fields.
std::string render_event(NetEvent const& event)
{
    DebugRecord record(event_name(event));
    std::visit(
        core::Overloaded {
            [&](event::AiTermsStatus const& e) { record.raw("status", outcome(e.status)); },
            [&](event::AiTermsAccepted const& e) { record.raw("result", outcome(e.result)); },
            [&](event::ChatStreamEvent const& e) {
                // The inner event is itself told apart by index, so the logged kind is a position
                // among its alternatives and changes meaning when they are reordered.
                record.unsigned_number("turn_id", e.turn_id).unsigned_number("kind", e.event.index());
            },
            [&](event::ChatListPage const& e) {
                // The offset tells which page was asked for, which matters most when the page
                // itself is an error.
                record.unsigned_number("offset", e.offset).raw("page", outcome(e.page));
            },
            [&](event::ChatMessagesPage const& e) { record.text("chat_id", e.chat_id).raw("page", outcome(e.page)); },
            [&](event::ChatDeleted const& e) { record.text("chat_id", e.chat_id).raw("result", outcome(e.result)); },
            [&](event::LayoutImported const& e) { record.raw("body", std::to_string(e.body.size()) + " bytes"); },
            [&](event::SignedIn const& e) { record.text("role", e.role).secret("email", e.email.has_value()); },
            [&](event::AccountsLoaded const& e) {
                // The id is optional here, so has_value decides whether it is present; the
                // handlers below hold plain strings and test for empty instead. Either way the
                // record receives a bool and never the id.
                record.count("accounts", e.accounts.size())
                    .secret("active_account_id", e.active_account_id.has_value());
            },
            [&](event::WatchlistsLoaded const& e) { record.count("watchlists", e.watchlists.size()); },
            [&](event::CloudRestoreApplied const& e) { record.count("units", e.units.size()); },
            [&](event::PositionsSnapshot const& e) {
                // An empty account id counts as absent.
                record.count("positions", e.positions.size()).secret("account_id", !e.account_id.empty());
            },
            [&](event::OrdersSnapshot const& e) {
                record.count("orders", e.orders.size()).secret("account_id", !e.account_id.empty());
            },
            [&](event::PositionDelta const& e) { record.secret("account_id", !e.account_id.empty()); },
            [&](event::OrderUpdate const& e) { record.secret("account_id", !e.account_id.empty()); },
            [&](event::BalancesSnapshot const& e) { record.secret("account_id", !e.account_id.empty()); },
            [&](event::BalancesUpdate const& e) { record.secret("account_id", !e.account_id.empty()); },
            [&](event::PnlSnapshot const& e) { record.secret("account_id", !e.account_id.empty()); },
            [&](event::PnlUpdate const& e) { record.secret("account_id", !e.account_id.empty()); },
            [&](event::OrderHistoryPage const& e) {
                // Both cursors are written so that successive pages can be chained in a log: the
                // next_cursor of one page can be matched with the cursor of a later one.
                record.count("orders", e.orders.size())
                    .unsigned_number("generation", e.generation)
                    .unsigned_number("cursor", e.cursor)
                    .unsigned_number("next_cursor", e.next_cursor);
            },
            [&](event::OrderHistoryFailed const& e) {
                // Carries the same generation and cursor fields as a page that arrived, so a
                // failure can be matched to its request.
                record.text("message", e.message)
                    .unsigned_number("generation", e.generation)
                    .unsigned_number("cursor", e.cursor);
            },
            [&](event::OptionRequestFailed const& e) {
                record.text("root", e.root).text("expiry_key", e.expiry_key).text("message", e.message);
            },
            [&](event::ChartHttpResponse const& e) {
                // The body is given by length alone: one of 2048 bytes renders as "2048 bytes".
                // The reach is written as its enumerator's number, so renumbering that enum
                // changes what old logs seem to say.
                record.unsigned_number("view_id", e.view_id)
                    .unsigned_number("request_id", e.request_id)
                    .flag("ok", e.ok)
                    .raw("body", std::to_string(e.body.size()) + " bytes")
                    .unsigned_number("reach", static_cast<unsigned>(e.reach));
            },
            [&](event::QuoteUpdate const& e) { record.text("symbol", e.quote.symbol); },
            [&](event::BookUpdate const& e) {
                // Levels and rows are separate containers and are counted separately; neither's
                // contents are written.
                record.text("symbol", e.symbol).count("levels", e.levels.size()).count("rows", e.rows.size());
            },
            [&](event::TradePrints const& e) {
                record.text("symbol", e.symbol).count("prints", e.prints.size()).flag("backlog", e.backlog);
            },
            [&](event::SymbolSearchResults const& e) {
                record.text("query", e.query).count("results", e.results.size());
            },
            [&](event::SymbolNames const& e) { record.count("names", e.names.size()); },
            [&](event::SymbolsRejected const& e) {
                // Gives how many symbols were rejected and why, but not which ones.
                record.count("symbols", e.symbols.size()).text("message", e.message);
            },
            [&](event::MarketDataAge const& e) { record.unsigned_number("age_ms", e.age_ms); },
            [&](event::NewsItems const& e) { record.count("items", e.items.size()).flag("live", e.live); },
            [&](event::NewsImage const& e) {
                // A missing image renders as None and one that arrived with no bytes as Some(0
                // bytes), so the two stay distinguishable.
                record.text("url", e.url)
                    .raw("image",
                        e.image ? "Some(" + std::to_string(e.image->bytes.size()) + " bytes)" : std::string("None"));
            },
            [&](event::OrderPreviewResult const& e) { record.unsigned_number("request_id", e.request_id); },
            [&](event::OrderPlaced const& e) {
                // Both order_id and error are written whatever ok says, so a failed placement that
                // still carries an id shows it.
                record.unsigned_number("request_id", e.request_id)
                    .flag("ok", e.ok)
                    .text("order_id", e.order_id)
                    .text("error", e.error);
            },
            [&](event::OrderCancelResult const& e) {
                record.flag("ok", e.ok)
                    .text("order_id", e.order_id)
                    .text("message", e.message)
                    .unsigned_number("request_id", e.request_id);
            },
            [&](event::OrderReplaced const& e) {
                record.unsigned_number("request_id", e.request_id)
                    .flag("ok", e.ok)
                    .text("order_id", e.order_id)
                    .text("error", e.error);
            },
            [&](event::OrderRequestFailed const& e) {
                // The operation is a bare enumerator number, as with the chart's reach. The last
                // flag keeps a request that may have taken effect apart from one that did not get
                // that far.
                record.unsigned_number("request_id", e.request_id)
                    .unsigned_number("operation", static_cast<unsigned>(e.operation))
                    .text("message", e.message)
                    .flag("may_have_reached_broker", e.may_have_reached_broker);
            },
            [&](event::LayoutImportFailed const& e) { record.text("message", e.message); },
            [&](event::SignInFailed const& e) { record.text("message", e.message); },
            [&](event::WatchlistUpdateFailed const& e) { record.text("message", e.message); },
            [&](event::PositionsLoadFailed const& e) { record.text("message", e.message); },
            [&](event::NewsArticleFailed const& e) { record.text("message", e.message); },
            [&](event::NewsSubscriptionFailed const& e) { record.text("message", e.message); },
            [&](event::NetNotice const& e) { record.text("text", e.text); },
            // The rest carry records whose fields are not needed to follow a log.
            [&](auto const&) {},
        },
        event);
    // Called after the visit, once the chosen handler has added its fields.
    return record.finish();
}

} // namespace kovex::net
