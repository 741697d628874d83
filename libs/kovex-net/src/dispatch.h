// The tasks of the command dispatcher, one per kind of command; each answers with its events.
#pragma once

#include <kovex/net/commands.h>
#include <kovex/net/net_context.h>

#include <boost/asio/awaitable.hpp>

#include <memory>

namespace kovex::net::detail {

using Task = boost::asio::awaitable<void>;
using Context = std::shared_ptr<NetContext>;

// The five overloads share one name, so the static type of the command picks the task at compile
// time. Context and command are taken by value: in an Asio coroutine they are then held in its
// frame, where a reference could dangle across a suspension.
Task run_order_command(Context context, command::PreviewOrder command);
Task run_order_command(Context context, command::PlaceOrder command);
Task run_order_command(Context context, command::PlaceAdvancedOrder command);
Task run_order_command(Context context, command::ReplaceOrder command);
Task run_order_command(Context context, command::CancelOrder command);
// Not part of the run_order_command overload set, so a caller has to name it for this command.
Task fetch_order_history(Context context, command::FetchOrderHistory command);

Task search_symbols(Context context, command::SearchSymbols command);
Task resolve_symbol_names(Context context, command::ResolveSymbolNames command);
Task save_watchlists(Context context, command::SaveWatchlists command);
Task delete_watchlist(Context context, command::DeleteWatchlist command);
Task import_layout(Context context, command::ImportLayoutByCode command);
Task chart_http_request(Context context, command::ChartHttpRequest command);
Task fetch_news_image(Context context, command::FetchNewsImage command);

// The only task here that takes no command: whoever dispatches it has just the context to pass on.
Task check_ai_terms(Context context);
Task accept_ai_terms(Context context, command::AcceptAiTerms command);
Task list_chats(Context context, command::ListChats command);
Task load_chat_messages(Context context, command::LoadChatMessages command);
Task delete_chat(Context context, command::DeleteChat command);
// As with the other tasks, an Asio awaitable starts lazily: the call alone runs nothing until the
// result is awaited or spawned.
Task run_chat_turn(Context context, command::SendChatMessage command);

} // namespace kovex::net::detail
