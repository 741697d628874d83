// What the sandbox's WebSocket connections share: an ordered writer (one write at a time), a
// close that waits for what is being written, and the fault modes every socket has.
#pragma once

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace kovex::sandbox {

template<typename Derived>
class WsConnection : public std::enable_shared_from_this<Derived> {
public:
    WsConnection(boost::beast::tcp_stream stream, bool binary)
        : ws(std::move(stream))
        , m_binary(binary)
    {
    }

    // Answers the handshake, then reads (the connection's own `read`).
    template<typename Request>
    void accept(Request request)
    {
        ws.read_message_max(std::size_t { 1 } << 20);
        ws.set_option(boost::beast::websocket::stream_base::timeout::suggested(boost::beast::role_type::server));
        ws.async_accept(request, [self = this->shared_from_this()](boost::beast::error_code error) {
            if (!error)
                self->read();
        });
    }

    void send(std::string bytes) { send_as(std::move(bytes), m_binary); }

    // A message of the other kind than the connection's own, for tests of the client.
    void send_as(std::string bytes, bool binary)
    {
        if (silent || closing)
            return;
        outbox.push_back({ std::move(bytes), binary });
        if (outbox.size() == 1)
            write_next();
    }

    // A close goes after what is being written; a connection already closing is left to it.
    void close_with(boost::beast::websocket::close_reason const& why)
    {
        if (closing)
            return;
        closing = why;
        if (outbox.empty())
            send_close_frame();
    }

    // The faults every socket has: "close" with a code and reason, "drop" the TCP connection
    // without a close frame, "silence" (nothing more is sent); whether it was one of them.
    bool common_fault(std::string const& action, std::uint16_t code, std::string const& reason)
    {
        if (action == "close") {
            boost::beast::websocket::close_reason why;
            why.code = code;
            why.reason = reason;
            close_with(why);
        } else if (action == "drop") {
            boost::beast::error_code ignored;
            ws.next_layer().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
            ws.next_layer().socket().close(ignored);
        } else if (action == "silence") {
            silent = true;
        } else {
            return false;
        }
        return true;
    }

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws;
    struct Outgoing {
        std::string bytes;
        bool binary { false };
    };
    std::deque<Outgoing> outbox;
    bool silent { false };
    std::optional<boost::beast::websocket::close_reason> closing;

private:
    // The close frame is written by hand and the sending side shut after it, rather than with the
    // stream's own close: that one, racing the read the connection always has under way, tears
    // the connection down through a stale socket when the peer answers at once. The peer's answer
    // is read and dropped by that read, which then ends.
    void send_close_frame()
    {
        auto const& why = *closing;
        std::string payload;
        payload.push_back(static_cast<char>(why.code >> 8));
        payload.push_back(static_cast<char>(why.code & 0xFF));
        payload += std::string(why.reason.c_str()).substr(0, 123);
        auto frame = std::make_shared<std::string>();
        frame->push_back(static_cast<char>(0x88)); // final fragment, close
        frame->push_back(static_cast<char>(payload.size()));
        *frame += payload;
        boost::asio::async_write(ws.next_layer(), boost::asio::buffer(*frame),
            [self = this->shared_from_this(), frame](boost::beast::error_code, std::size_t) {
                boost::beast::error_code ignored;
                self->ws.next_layer().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
            });
    }

    void write_next()
    {
        if (outbox.front().binary)
            ws.binary(true);
        else
            ws.text(true);
        ws.async_write(boost::asio::buffer(outbox.front().bytes),
            [self = this->shared_from_this()](boost::beast::error_code error, std::size_t) {
                if (error)
                    return;
                self->outbox.pop_front();
                if (!self->outbox.empty())
                    self->write_next();
                else if (self->closing)
                    self->send_close_frame();
            });
    }

    bool m_binary;
};

} // namespace kovex::sandbox
