// The writer task of a socket connection: it alone writes to the connection, in queue order.
#pragma once

#include <kovex/net/async_queue.h>
#include <kovex/net/ws_client.h>

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <string>
#include <variant>

namespace kovex::net {

namespace writer_message {
struct Binary {
    std::string bytes;
};
struct Text {
    std::string text;
};
// A protocol ping with an empty payload.
struct Ping { };
} // namespace writer_message

using WriterMessage = std::variant<writer_message::Binary, writer_message::Text, writer_message::Ping>;

// Writes until a write fails ("send failed: {}") or the queue closes ("writer closed"), and
// gives that text. Runs on the client's strand.
boost::asio::awaitable<std::string> run_socket_writer(
    std::shared_ptr<WsClient> client, AsyncReceiver<WriterMessage> queue);

} // namespace kovex::net
