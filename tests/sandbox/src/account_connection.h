// One connection of the account socket: its reader, and its handling of the messages it reads
// (account_socket_messages.cpp).
#pragma once

#include "account_socket.h"
#include "sandbox.h"
#include "ws_connection.h"

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <string>

namespace kovex::sandbox {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// The balances message of `account`, as a subscription's snapshot and after each fill.
Json balances_json(Sandbox& sandbox, std::string const& account);

struct AccountHub::Connection : WsConnection<AccountHub::Connection> {
    Connection(AccountHub& hub, beast::tcp_stream stream)
        : WsConnection(std::move(stream), false)
        , hub(hub)
    {
        // Protocol pings are answered by the stream itself; they are noted for the tests.
        ws.control_callback([&hub](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::ping)
                hub.m_sandbox.note_received(
                    Json { { "method", "WS-PING" }, { "path", "/accounts/ws" }, { "body", "" }, { "bearer", false } });
        });
    }

    void read()
    {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error)
                return; // closed, cut or too big: the connection ends
            auto const text = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            self->hub.m_sandbox.note_received(
                Json { { "method", "WS" }, { "path", "/accounts/ws" }, { "body", text }, { "bearer", false } });
            self->handle(text);
            self->read();
        });
    }

    void send(Json const& message) { WsConnection::send(message.dump()); }

    void handle(std::string const& text);
    void subscribe(Json const& message);
    void answer_story(Json const& message, std::string const& id);

    AccountHub& hub;
    beast::flat_buffer buffer;
    bool authenticated { false };
    std::string account;
    bool watchlists { false };
};

} // namespace kovex::sandbox
