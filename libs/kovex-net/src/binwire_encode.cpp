// Writing the client's request records of the market socket, and framing a record as a message.
#include <kovex/net/binwire.h>

#include <algorithm>
#include <limits>

namespace kovex::net::binwire {

namespace {

template<typename T>
void put(std::string& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i)));
}

// The bytes behind a length field of type `Length`, cut to the most that field can count; the
// length written is the cut one.
template<typename Length>
void put_counted(std::string& out, std::string_view bytes)
{
    auto const cut = bytes.substr(0, std::numeric_limits<Length>::max());
    put(out, static_cast<Length>(cut.size()));
    out += cut;
}

// 0xA1, the kind and the request id that every client record starts with; `body` is how many
// bytes follow, to allocate once.
std::string request_record(std::uint8_t kind, std::uint32_t request_id, std::size_t body)
{
    std::string out;
    out.reserve(6 + body);
    put<std::uint8_t>(out, 0xA1);
    put(out, kind);
    put(out, request_id);
    return out;
}

constexpr std::size_t max_symbol = std::numeric_limits<std::uint8_t>::max();

} // namespace

std::string encode_auth(std::uint32_t request_id, std::string_view token)
{
    auto out = request_record(0x01, request_id, 2 + std::min<std::size_t>(token.size(), 65'535));
    put_counted<std::uint16_t>(out, token);
    return out;
}

// A count beyond what the u16 holds keeps the record whole: only the symbols it counts follow.
std::string encode_subscription(
    bool subscribe, std::uint32_t request_id, std::uint8_t channels, std::span<std::string const> symbols)
{
    auto const count = std::min<std::size_t>(symbols.size(), std::numeric_limits<std::uint16_t>::max());
    auto const counted = symbols.first(count);
    std::size_t body = 3;
    for (auto const& symbol : counted)
        body += 1 + std::min(symbol.size(), max_symbol);
    auto out = request_record(subscribe ? 0x02 : 0x03, request_id, body);
    put(out, channels);
    put(out, static_cast<std::uint16_t>(count));
    for (auto const& symbol : counted)
        put_counted<std::uint8_t>(out, symbol);
    return out;
}

std::string encode_expiries_request(std::uint32_t request_id, std::string_view symbol)
{
    auto out = request_record(0x05, request_id, 1 + std::min(symbol.size(), max_symbol));
    put_counted<std::uint8_t>(out, symbol);
    return out;
}

std::string encode_contracts_request(
    std::uint32_t request_id, std::string_view symbol, std::uint32_t expiry_date, std::string_view suffix)
{
    auto out = request_record(
        0x06, request_id, 6 + std::min(symbol.size(), max_symbol) + std::min(suffix.size(), max_symbol));
    put_counted<std::uint8_t>(out, symbol);
    put(out, expiry_date);
    put_counted<std::uint8_t>(out, suffix);
    return out;
}

std::string encode_heartbeat(std::uint32_t request_id)
{
    return request_record(0x04, request_id, 0);
}

std::string frame_record(std::string_view record)
{
    std::string out;
    out.reserve(4 + record.size());
    put(out, static_cast<std::uint32_t>(record.size()));
    out += record;
    return out;
}

} // namespace kovex::net::binwire
