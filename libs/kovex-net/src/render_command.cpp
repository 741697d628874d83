// The names and diagnostic texts of the commands.
#include "debug_text.h"

#include <kovex/core/overloaded.h>
#include <kovex/net/commands.h>
#include <kovex/net/socket_queues.h>

#include <array>

namespace kovex::net {

using detail::DebugRecord;

namespace {

// Turns commands and option requests into text for diagnostics. command_name picks a name by the
// variant's index, so these names must stand in the order of NetCommand's alternatives. The array
// takes its size from the variant: a surplus name does not compile, but a swapped or absent one
// goes unnoticed. render_command starts a record with that name and adds the command's fields,
// using the helpers below for orders and subscription entries. Account ids and sign-in details are
// entered by field name only, without their value, and large contents by their size.
constexpr std::array<std::string_view, std::variant_size_v<NetCommand>> command_names {
    "SignIn",
    "SubmitVerificationCode",
    "SignOut",
    "SelectAccount",
    "ImportLayoutByCode",
    "ChartHttpRequest",
    "SearchSymbols",
    "ResolveSymbolNames",
    "SaveWatchlists",
    "DeleteWatchlist",
    "FetchOrderHistory",
    "PreviewOrder",
    "PlaceOrder",
    "PlaceAdvancedOrder",
    "ReplaceOrder",
    "CancelOrder",
    "SubscriptionDelta",
    "SubscriptionRelease",
    "RequestOptionExpiries",
    "RequestOptionContracts",
    "SetNewsSymbols",
    "FetchNewsArticle",
    "FetchNewsImage",
    "ReconnectSockets",
    "CheckAiTerms",
    "AcceptAiTerms",
    "SendChatMessage",
    "StopChatTurn",
    "ListChats",
    "LoadChatMessages",
    "DeleteChat",
    "SubscriptionRenew",
};

// Adds the terms that a place and a replace have in common. Both request types can be passed as
// OrderTermsWire, so their records list these fields in the same order.
void order_terms(DebugRecord& record, core::OrderTermsWire const& terms)
{
    record.text("symbol", terms.symbol)
        .text("side", terms.side)
        .text("type", terms.type)
        .text("qty", terms.qty)
        .text("price", terms.price)
        .text("stop_price", terms.stop_price)
        .text("time_in_force", terms.time_in_force);
}

// The account is entered through secret(), which is given only the field's name, so its value
// cannot reach the text. The legs are shown as a count.
std::string render_place(core::PlaceOrdRequest const& order)
{
    DebugRecord record("PlaceOrdRequest");
    record.secret("account_id").text("client_id", order.client_id);
    order_terms(record, order);
    return record.text("ex_destination", order.ex_destination).count("legs", order.legs.size()).finish();
}

// Names the order being replaced first, so the text can be tied to the earlier one, then gives the
// new terms.
std::string render_replace(core::ReplaceOrdRequest const& request)
{
    DebugRecord record("ReplaceOrdRequest");
    record.text("orig_cl_ord_id", request.orig_cl_ord_id).secret("account_id");
    order_terms(record, request);
    return record.count("legs", request.legs.size()).finish();
}

std::string render_advanced(core::AdvancedOrderWire const& wire)
{
    // Counts the single orders in the group. A bracket is counted as three; an OtoWire has one
    // order besides its children, so two children give 3; an OcoWire counts just the orders it
    // lists.
    auto const orders = std::visit(core::Overloaded {
                                       [](core::BracketWire const&) -> std::size_t { return 3; },
                                       [](core::OtoWire const& oto) { return 1 + oto.children.size(); },
                                       [](core::OcoWire const& oco) { return oco.orders.size(); },
                                   },
        wire.payload);
    return DebugRecord("AdvancedOrderWire")
        .text("type", wire.type)
        .secret("account_id")
        .count("orders", orders)
        .finish();
}

// Writes the entries as a bracketed list, with a comma before every entry but the first; an empty
// list gives "[]". Every entry is written out in full, so the text grows with the list.
std::string render_entries(std::vector<SubscriptionEntry> const& entries)
{
    std::string out = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto const& e = entries[i];
        if (i != 0)
            out += ", ";
        out += DebugRecord("SubscriptionEntry")
                   .text("symbol", e.symbol)
                   .unsigned_number("is_option", e.is_option)
                   .unsigned_number("quotes", e.quotes)
                   .unsigned_number("book", e.book)
                   .unsigned_number("trades", e.trades)
                   .finish();
    }
    return out + "]";
}

} // namespace

std::string_view command_name(NetCommand const& command)
{
    // The index is the position of the held alternative in NetCommand, which is why the order of
    // the table matters. The view points at a string literal and stays valid.
    return command_names[command.index()];
}

// Has one arm for each kind of command and no catch-all, so a command added to NetCommand does not
// compile until someone decides here what may be shown of it. An arm with an empty body leaves
// just the command's name in the record.
std::string render_command(NetCommand const& command)
{
    DebugRecord record(command_name(command));
    std::visit(core::Overloaded {
                   [&](command::SignIn const&) { record.secret("email").secret("password"); },
                   [&](command::SubmitVerificationCode const&) { record.secret("code"); },
                   [&](command::SignOut const&) {},
                   [&](command::SelectAccount const&) { record.secret("account_id"); },
                   [&](command::ImportLayoutByCode const& c) { record.text("code", c.code); },
                   [&](command::ChartHttpRequest const& c) {
                       // The body is shown only by its length: 12 bytes give "Some(12 bytes)",
                       // while an absent body gives "None". An empty body that is present gives
                       // "Some(0 bytes)", so the two can be told apart.
                       record.text("method", c.method)
                           .text("path", c.path)
                           .raw("body", c.body ? "Some(" + std::to_string(c.body->size()) + " bytes)" : "None")
                           .unsigned_number("view_id", c.view_id)
                           .unsigned_number("request_id", c.request_id);
                   },
                   [&](command::SearchSymbols const& c) { record.text("query", c.query); },
                   [&](command::ResolveSymbolNames const& c) { record.texts("symbols", c.symbols); },
                   [&](command::SaveWatchlists const& c) { record.count("watchlists", c.watchlists.size()); },
                   [&](command::DeleteWatchlist const& c) { record.number("id", c.id); },
                   [&](command::FetchOrderHistory const& c) {
                       // generation and cursor are the values that the history events hand back,
                       // so this text can be matched with its answer.
                       record.text("from", c.from)
                           .text("to", c.to)
                           .unsigned_number("generation", c.generation)
                           .unsigned_number("cursor", c.cursor);
                   },
                   [&](command::PreviewOrder const& c) {
                       // render_place returns a finished record, so it goes in through raw() as a
                       // nested value. The request id stands beside it and is the one the
                       // answering event carries.
                       record.raw("order", render_place(c.order)).unsigned_number("request_id", c.request_id);
                   },
                   [&](command::PlaceOrder const& c) {
                       record.raw("order", render_place(c.order)).unsigned_number("request_id", c.request_id);
                   },
                   [&](command::PlaceAdvancedOrder const& c) {
                       // Shows the group's type and number of orders, not the terms of the single
                       // orders.
                       record.raw("order", render_advanced(c.order)).unsigned_number("request_id", c.request_id);
                   },
                   [&](command::ReplaceOrder const& c) {
                       record.raw("request", render_replace(c.request)).unsigned_number("request_id", c.request_id);
                   },
                   [&](command::CancelOrder const& c) {
                       // Only the fields that identify the order are taken from the record; the
                       // rest of it is left out.
                       record
                           .raw("order",
                               DebugRecord("OrderRecord")
                                   .text("id", c.order.id)
                                   .text("cl_ord_id", c.order.cl_ord_id)
                                   .text("symbol", c.order.symbol)
                                   .finish())
                           .unsigned_number("request_id", c.request_id);
                   },
                   [&](command::SubscriptionDelta const& c) { record.raw("entries", render_entries(c.entries)); },
                   [&](command::SubscriptionRelease const& c) { record.raw("entries", render_entries(c.entries)); },
                   [&](command::SubscriptionRenew const& c) { record.raw("entries", render_entries(c.entries)); },
                   [&](command::RequestOptionExpiries const& c) { record.text("root", c.root); },
                   [&](command::RequestOptionContracts const& c) {
                       record.text("root", c.root).text("expiry_key", c.expiry_key);
                   },
                   [&](command::SetNewsSymbols const& c) { record.texts("symbols", c.symbols); },
                   [&](command::FetchNewsArticle const& c) {
                       // The kind is an enumeration, so it is cast and shown as its number.
                       record.raw("key",
                           DebugRecord("NewsKey")
                               .number("id", c.key.id)
                               .unsigned_number("kind", static_cast<unsigned>(c.key.kind))
                               .finish());
                   },
                   [&](command::FetchNewsImage const& c) { record.text("url", c.url); },
                   [&](command::ReconnectSockets const&) {},
                   [&](command::CheckAiTerms const&) {},
                   [&](command::AcceptAiTerms const& c) { record.text("version", c.version).text("locale", c.locale); },
                   [&](command::SendChatMessage const& c) {
                       // The length of the message stands in for its text, and the idempotency key
                       // is entered by name only. The session, chat and turn ids are shown as they
                       // are, so the turn can be followed through later commands.
                       record.raw("user_message", std::to_string(c.user_message.size()) + " bytes")
                           .secret("idempotency_key")
                           .text("session_id", c.session_id)
                           .text("chat_id", c.chat_id)
                           .unsigned_number("turn_id", c.turn_id);
                   },
                   [&](command::StopChatTurn const& c) { record.unsigned_number("turn_id", c.turn_id); },
                   [&](command::ListChats const& c) { record.unsigned_number("offset", c.offset); },
                   [&](command::LoadChatMessages const& c) { record.text("chat_id", c.chat_id); },
                   [&](command::DeleteChat const& c) { record.text("chat_id", c.chat_id); },
               },
        command);
    return record.finish();
}

// Turns a POSIX-style language setting into a locale with hyphens: "en_US.UTF-8" is cut to "en_US"
// and becomes "en-US". Gives nothing when the setting names no language.
std::optional<std::string> terms_locale(std::string_view lang)
{
    // Without a dot, find returns npos and substr keeps the whole text. The cut comes before the
    // test below so that "C.UTF-8" is recognised as "C".
    lang = lang.substr(0, lang.find('.'));
    if (lang.empty() || lang == "C" || lang == "POSIX")
        return std::nullopt;
    // Copied into a string of its own because the view may not be written through.
    std::string locale(lang);
    for (auto& c : locale) {
        if (c == '_')
            c = '-';
    }
    return locale;
}

} // namespace kovex::net

namespace kovex::net {

// Handles the two kinds of option request. The root is shown under the name "symbol" here, whereas
// render_command shows it as "root".
std::string render_option_request(OptionChainRequest const& request)
{
    if (auto const* expiries = std::get_if<market_command::Expiries>(&request))
        return DebugRecord("Expiries").text("symbol", expiries->root).finish();
    // Whatever is not Expiries is taken to be Contracts; std::get throws if the variant holds
    // anything else.
    auto const& contracts = std::get<market_command::Contracts>(request);
    return DebugRecord("Contracts").text("symbol", contracts.root).text("expiry_key", contracts.expiry_key).finish();
}

// Works for each alternative because both have a root member. The explicit return type keeps the
// lambda from returning a copy, which would leave the reference dangling; the result is valid only
// as long as the request is.
std::string const& option_request_root(OptionChainRequest const& request)
{
    return std::visit([](auto const& held) -> std::string const& { return held.root; }, request);
}

// Only a Contracts request has an expiry key; an Expiries request gives nothing. The key is
// returned as a copy, so unlike the root it may outlive the request.
std::optional<std::string> option_request_expiry_key(OptionChainRequest const& request)
{
    if (auto const* contracts = std::get_if<market_command::Contracts>(&request))
        return contracts->expiry_key;
    return std::nullopt;
}

} // namespace kovex::net
