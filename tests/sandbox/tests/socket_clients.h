// Clients of the sandbox's two sockets, written from the layouts as a client sees them: the
// market socket's binary records and the account socket's JSON frames.
#pragma once

#include "running.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kovex::sandbox {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// Opens a WebSocket to the sandbox at `path` with the API key; the handshake's failure, if any.
inline beast::error_code open_socket(beast::websocket::stream<beast::tcp_stream>& ws, std::uint16_t port,
    char const* path, std::string const& key = "sandbox-local-dev")
{
    ws.next_layer().connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
    ws.set_option(beast::websocket::stream_base::decorator(
        [key](beast::websocket::request_type& request) { request.set("X-API-Key", key); }));
    beast::error_code error;
    ws.handshake("127.0.0.1", path, error);
    return error;
}

// Little-endian fields, as the client writes them.
struct Bytes {
    std::string data;
    Bytes& u8(std::uint8_t v)
    {
        data.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8)); }
    Bytes& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16)); }
    Bytes& text(std::string const& t)
    {
        data += t;
        return *this;
    }
    // As one record of a message: its length first.
    std::string record() const { return Bytes {}.u32(static_cast<std::uint32_t>(data.size())).data + data; }
};

inline std::uint64_t read_le(std::string const& bytes, std::size_t at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// The next message of the socket; none once the connection ended, its close code then in
// `closed`.
inline std::optional<std::string> read_message(beast::websocket::stream<beast::tcp_stream>& ws, std::uint16_t& closed)
{
    beast::flat_buffer buffer;
    beast::error_code error;
    ws.read(buffer, error);
    if (error) {
        closed = ws.reason().code;
        return std::nullopt;
    }
    return beast::buffers_to_string(buffer.data());
}

class MarketClient {
public:
    explicit MarketClient(std::uint16_t port)
        : m_ws(m_io)
    {
        open_socket(m_ws, port, "/market/ws/binary");
        m_ws.binary(true);
    }
    void send(std::string const& message) { m_ws.write(asio::buffer(message)); }
    // The records of the next message; none once closed (the code then in `closed`).
    std::optional<std::vector<std::string>> next(bool* cut = nullptr)
    {
        auto const read = read_message(m_ws, closed);
        if (!read)
            return std::nullopt;
        auto const& message = *read;
        std::vector<std::string> records;
        std::size_t at = 0;
        while (at + 4 <= message.size()) {
            auto const length = read_le(message, at, 4);
            if (at + 4 + length > message.size()) {
                if (cut)
                    *cut = true;
                break;
            }
            records.push_back(message.substr(at + 4, length));
            at += 4 + length;
        }
        return records;
    }
    // Records until one of this family and kind comes (those after it in its message wait
    // for the next call).
    std::string until(std::uint8_t family, std::uint8_t kind)
    {
        for (int i = 0; i < 200; ++i) {
            if (m_pending.empty()) {
                auto const records = next();
                if (!records)
                    return {};
                m_pending.insert(m_pending.end(), records->begin(), records->end());
                continue;
            }
            auto record = std::move(m_pending.front());
            m_pending.pop_front();
            if (record.size() >= 2 && static_cast<std::uint8_t>(record[0]) == family
                && static_cast<std::uint8_t>(record[1]) == kind)
                return record;
        }
        return {};
    }

    std::uint16_t closed { 0 };

private:
    asio::io_context m_io;
    beast::websocket::stream<beast::tcp_stream> m_ws;
    std::deque<std::string> m_pending;
};

inline std::string market_auth(std::uint32_t id, std::string const& token)
{
    return Bytes {}.u8(0xA1).u8(0x01).u32(id).u16(static_cast<std::uint16_t>(token.size())).text(token).record();
}

inline std::string market_subscribe(std::uint32_t id, std::uint8_t mask, std::vector<std::string> const& symbols)
{
    Bytes bytes;
    bytes.u8(0xA1).u8(0x02).u32(id).u8(mask).u16(static_cast<std::uint16_t>(symbols.size()));
    for (auto const& symbol : symbols)
        bytes.u8(static_cast<std::uint8_t>(symbol.size())).text(symbol);
    return bytes.record();
}

// A quote snapshot's (A1 10) values by field id, each as its little-endian integer (prices in
// millionths); none when it is cut short or holds an id whose layout this client lacks.
inline std::optional<std::map<int, std::uint64_t>> snapshot_fields(std::string const& record)
{
    if (record.size() < 3)
        return std::nullopt;
    std::size_t at = 3 + static_cast<std::uint8_t>(record[2]);
    if (at + 16 > record.size() || read_le(record, at + 8, 8) != 0)
        return std::nullopt;
    auto const mask = read_le(record, at, 8);
    at += 16;
    std::map<int, std::uint64_t> fields;
    for (int id = 0; id < 64; ++id) {
        if ((mask >> id & 1) == 0)
            continue;
        // Sizes 3 and 4 are four bytes; the prices, times and the volume eight.
        static constexpr std::array<int, 14> eight_bytes { 1, 2, 8, 9, 15, 16, 17, 18, 19, 20, 21, 24, 37, 38 };
        std::size_t const size = id == 3 || id == 4 ? 4 : 8;
        if ((size == 8 && std::find(eight_bytes.begin(), eight_bytes.end(), id) == eight_bytes.end())
            || at + size > record.size())
            return std::nullopt;
        fields[id] = read_le(record, at, size);
        at += size;
    }
    return fields;
}

// A client of the account socket: frames out, frames in, the close code.
class AccountClient {
public:
    explicit AccountClient(std::uint16_t port, std::string const& key = "sandbox-local-dev")
        : m_ws(m_io)
    {
        m_handshake_error = open_socket(m_ws, port, "/accounts/ws", key);
    }

    bool open() const { return !m_handshake_error; }
    void send(Json const& frame) { m_ws.write(asio::buffer(frame.dump())); }
    void send_text(std::string const& text) { m_ws.write(asio::buffer(text)); }
    // The next frame, or none when the connection ended (its close code then in `closed`).
    std::optional<Json> next()
    {
        auto const message = read_message(m_ws, closed);
        if (!message)
            return std::nullopt;
        return Json::parse(*message);
    }
    // The next event frame whose payload's name starts with `prefix`.
    std::optional<Json> next_event(std::string const& prefix)
    {
        while (auto frame = next()) {
            if ((*frame)["type"] == "event" && frame->contains("payload") && (*frame)["payload"].contains("name")
                && (*frame)["payload"]["name"].get<std::string>().starts_with(prefix))
                return frame;
        }
        return std::nullopt;
    }

    std::uint16_t closed { 0 };

private:
    asio::io_context m_io;
    beast::websocket::stream<beast::tcp_stream> m_ws;
    beast::error_code m_handshake_error;
};

inline Json auth_frame(std::string const& token)
{
    return Json { { "type", "request" }, { "id", "auth" },
        { "payload",
            { { "method", "post" }, { "path", "/auth" }, { "body", { { "action", "auth" }, { "token", token } } } } } };
}

} // namespace kovex::sandbox
