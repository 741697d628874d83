// One session per connection: read a request within the time limit, dispatch it, write the
// answer, again while the client keeps the connection.
#include "server.h"

#include "errors.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <string_view>

namespace kovex::sandbox {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Whether a Sec-WebSocket-Key is 16 bytes in base64: 22 characters of the alphabet, then "==".
bool is_websocket_key(std::string_view key)
{
    auto const in_alphabet = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/'; };
    return key.size() == 24 && key.ends_with("==") && std::all_of(key.begin(), key.end() - 2, in_alphabet);
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<Dispatcher const> dispatcher, std::shared_ptr<Upgrader const> upgrader,
        std::chrono::milliseconds time_limit, std::chrono::milliseconds idle_limit)
        : m_stream(std::move(socket))
        , m_dispatcher(std::move(dispatcher))
        , m_upgrader(std::move(upgrader))
        , m_time_limit(time_limit)
        , m_idle_limit(idle_limit)
        , m_deadline(m_stream.get_executor())
    {
    }

    void start() { read(); }

private:
    void read()
    {
        m_parser.emplace();
        m_parser->body_limit(max_body_bytes);
        m_parser->header_limit(64 * 1024);
        // A connection kept open between requests may rest up to the idle limit, then it is
        // closed: the request's time limit starts when the next request begins to come.
        if (m_served > 0 && m_buffer.size() == 0) {
            auto const resting = ++m_reading;
            m_deadline.expires_after(m_idle_limit);
            m_deadline.async_wait([self = shared_from_this(), resting](beast::error_code error) {
                if (error || self->m_reading != resting)
                    return;
                beast::error_code ignored;
                self->m_stream.socket().cancel(ignored);
            });
            m_stream.socket().async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code error) {
                ++self->m_reading;
                self->m_deadline.cancel();
                if (error)
                    return self->close();
                self->read_request();
            });
            return;
        }
        read_request();
    }

    void read_request()
    {
        // The stream's own timeout would close the socket before the 408 could be written.
        m_timed_out = false;
        auto const reading = ++m_reading;
        m_deadline.expires_after(m_time_limit);
        m_deadline.async_wait([self = shared_from_this(), reading](beast::error_code error) {
            // A deadline that passes as its read completes is that read's no more.
            if (error || self->m_reading != reading)
                return;
            self->m_timed_out = true;
            beast::error_code ignored;
            self->m_stream.socket().cancel(ignored);
        });
        http::async_read(m_stream, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->on_read(error); });
    }

    void on_read(beast::error_code error)
    {
        ++m_reading;
        m_deadline.cancel();
        if (m_timed_out && error) {
            m_keep_alive = false;
            write(
                error_string("the request did not arrive within " + std::to_string(m_time_limit.count()) + " ms", 408),
                11);
            return;
        }
        if (error == http::error::end_of_stream || error == asio::error::eof || error == asio::error::connection_reset)
            return close();
        if (error) {
            // An oversized or malformed request: told so, then the connection ends once what
            // the client is still sending has been read (else the close could reset the
            // connection before the client reads the answer).
            m_keep_alive = false;
            m_drain = true;
            write(bad_request(error == http::error::body_limit ? "the body is larger than 1 MiB"
                                                               : "the request cannot be read: " + error.message()),
                11);
            return;
        }
        ++m_served;
        auto& message = m_parser->get();
        // Two Host fields leave which host is meant to whoever reads them: refused, as HTTP/1.1
        // asks, and the connection ends.
        if (message.count(http::field::host) > 1) {
            m_keep_alive = false;
            write(bad_request("a request has one Host header"), static_cast<int>(message.version()));
            return;
        }
        if (beast::websocket::is_upgrade(message)) {
            // The key is sent once and is 16 bytes in base64; anything else is no handshake.
            if (message.count(http::field::sec_websocket_key) != 1
                || !is_websocket_key(message[http::field::sec_websocket_key])) {
                m_keep_alive = false;
                write(bad_request("Sec-WebSocket-Key is 16 bytes in base64, given once"),
                    static_cast<int>(message.version()));
                return;
            }
            if (m_upgrader && *m_upgrader && (*m_upgrader)(message, m_stream))
                return; // the WebSocket has the connection now
        }
        m_keep_alive = message.keep_alive();
        int const version = static_cast<int>(message.version());
        auto const target = parse_target(std::string(message.target()));
        if (!target) {
            write(bad_request("the request target cannot be read"), version);
            return;
        }
        Request request;
        request.method = std::string(message.method_string());
        request.path = target->path;
        request.query = target->query;
        for (auto const& field : message) {
            request.headers[ascii_lower(std::string(field.name_string()))] = std::string(field.value());
        }
        request.body = message.body();
        beast::error_code ignored;
        auto const peer = m_stream.socket().remote_endpoint(ignored);
        bool const loopback = !ignored && peer.address().is_loopback();
        (*m_dispatcher)(std::move(request), loopback,
            [self = shared_from_this(), version](Response response) { self->write(std::move(response), version); });
    }

    void write(Response response, int version)
    {
        if (response.sent_bytes)
            return write_broken(std::move(response));
        std::shared_ptr<http::response<http::string_body>> answer;
        try {
            answer = answer_of(std::move(response), version);
        } catch (std::exception const&) {
            // A head field the HTTP library refuses (too large, or not a field value) is the
            // server's fault: that request gets a 500 and the server goes on.
            Response fault;
            fault.status = 500;
            fault.content_type = "application/json";
            fault.body = R"({"error":"the answer could not be written"})";
            answer = answer_of(std::move(fault), version);
        }
        http::async_write(m_stream, *answer, [self = shared_from_this(), answer](beast::error_code error, std::size_t) {
            if (!error && self->m_drain)
                return self->drain();
            if (error || !self->m_keep_alive)
                return self->close();
            self->read();
        });
    }

    std::shared_ptr<http::response<http::string_body>> answer_of(Response response, int version) const
    {
        auto answer = std::make_shared<http::response<http::string_body>>();
        answer->version(version);
        // A status no HTTP answer may carry is the server's fault.
        answer->result(
            response.status >= 100 && response.status <= 999 ? static_cast<unsigned>(response.status) : 500U);
        answer->set(http::field::server, "kovex-sandbox");
        answer->set(http::field::content_type, response.content_type);
        for (auto const& [name, value] : response.headers)
            answer->set(name, value);
        answer->keep_alive(m_keep_alive);
        answer->body() = std::move(response.body);
        answer->prepare_payload();
        return answer;
    }

    // The head for the whole body, then only part of it; the connection ends there or falls silent.
    void write_broken(Response response)
    {
        auto const status = static_cast<unsigned>(response.status);
        auto text = std::make_shared<std::string>("HTTP/1.1 " + std::to_string(status) + " "
            + std::string(http::obsolete_reason(http::int_to_status(status)))
            + "\r\nServer: kovex-sandbox\r\nContent-Type: " + response.content_type
            + "\r\nContent-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n");
        *text += response.body.substr(0, std::min(*response.sent_bytes, response.body.size()));
        asio::async_write(m_stream, asio::buffer(*text),
            [self = shared_from_this(), text, stall = response.stall](beast::error_code error, std::size_t) {
                if (!error && stall)
                    return self->hold_silent();
                beast::error_code ignored;
                self->m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                self->m_stream.socket().close(ignored);
            });
    }

    // Keeps the connection open, sending nothing, until the client closes it.
    void hold_silent()
    {
        m_stream.async_read_some(
            asio::buffer(m_scratch), [self = shared_from_this()](beast::error_code error, std::size_t) {
                if (!error)
                    self->hold_silent();
            });
    }

    // Reads and drops what the client still sends, up to a limit and for at most a few seconds.
    void drain()
    {
        close();
        m_stream.expires_after(std::chrono::seconds(5));
        m_stream.async_read_some(
            asio::buffer(m_scratch), [self = shared_from_this()](beast::error_code error, std::size_t size) {
                self->m_drained += size;
                if (!error && self->m_drained < 4 * max_body_bytes)
                    self->drain();
            });
    }

    void close()
    {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::shared_ptr<Dispatcher const> m_dispatcher;
    std::shared_ptr<Upgrader const> m_upgrader;
    std::chrono::milliseconds m_time_limit;
    std::chrono::milliseconds m_idle_limit;
    asio::steady_timer m_deadline;
    bool m_timed_out { false };
    // Counts reads begun and ended: a deadline acts only on the read it was set for.
    std::uint64_t m_reading { 0 };
    std::size_t m_served { 0 };
    bool m_keep_alive { true };
    bool m_drain { false };
    std::size_t m_drained { 0 };
    std::array<char, 16384> m_scratch {};
};

} // namespace

struct Server::Impl : std::enable_shared_from_this<Impl> {
    Impl(asio::io_context& io, std::uint16_t port, Dispatcher fn, Upgrader up, std::chrono::milliseconds limit,
        std::chrono::milliseconds idle)
        : acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), port))
        , dispatcher(std::make_shared<Dispatcher const>(std::move(fn)))
        , upgrader(std::make_shared<Upgrader const>(std::move(up)))
        , time_limit(limit)
        , idle_limit(idle)
    {
    }

    void accept()
    {
        acceptor.async_accept([self = shared_from_this()](beast::error_code error, tcp::socket socket) {
            if (error == asio::error::operation_aborted)
                return;
            if (!error)
                std::make_shared<Session>(
                    std::move(socket), self->dispatcher, self->upgrader, self->time_limit, self->idle_limit)
                    ->start();
            self->accept();
        });
    }

    tcp::acceptor acceptor;
    // Shared with the sessions, which may outlive the server by a request.
    std::shared_ptr<Dispatcher const> dispatcher;
    std::shared_ptr<Upgrader const> upgrader;
    std::chrono::milliseconds time_limit;
    std::chrono::milliseconds idle_limit;
};

Server::Server(asio::io_context& io, std::uint16_t port, Dispatcher dispatcher, Upgrader upgrader,
    std::chrono::milliseconds request_time_limit, std::chrono::milliseconds idle_time_limit)
    : m_impl(std::make_shared<Impl>(
        io, port, std::move(dispatcher), std::move(upgrader), request_time_limit, idle_time_limit))
{
    m_impl->accept();
}

Server::~Server()
{
    beast::error_code ignored;
    m_impl->acceptor.close(ignored);
}

std::uint16_t Server::port() const
{
    return m_impl->acceptor.local_endpoint().port();
}

} // namespace kovex::sandbox
