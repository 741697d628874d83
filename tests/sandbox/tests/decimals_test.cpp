// Every price and size the sandbox gives is a decimal of its increment, never binary noise
// such as 187.42000000000002: its REST answers, the account socket's frames and the market
// socket's records are walked, and a value with more decimals than its increment fails.
#include "running.h"
#include "socket_clients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::sandbox {
namespace {

// The decimals of the shortest text that reads back as the value ("187.42" has two).
int decimal_places(double value)
{
    char text[64];
    auto const written = std::to_chars(text, text + sizeof text, value);
    std::string_view const shown(text, static_cast<std::size_t>(written.ptr - text));
    auto const exponent_at = shown.find('e');
    auto const mantissa = shown.substr(0, exponent_at);
    int const exponent
        = exponent_at == std::string_view::npos ? 0 : std::stoi(std::string(shown.substr(exponent_at + 1)));
    auto const point = mantissa.find('.');
    int const places = point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    return std::max(0, places - exponent);
}

// The decimals a value may have by its key: sizes and times none, money two, an average price
// of several fills four, a price those of its grid (two at and above 1, four below); any other
// number no more than the finest grid's four.
int places_allowed(std::string_view key, double value)
{
    static constexpr std::array<std::string_view, 10> whole { "quantity", "qty", "cumQty", "bidSize", "askSize",
        "volume", "v", "t", "id", "timestamp" };
    static constexpr std::array<std::string_view, 17> money { "unrealizedPl", "dailyPl", "todayRealizedPnL",
        "mtmRealizedPnL", "totalEquity", "sodTtlEquity", "settledFunds", "amountAvailableToWithdraw",
        "stockBuyingPower", "optionBuyingPower", "dayTradeBuyingPower", "maintReq", "maintenanceExcess",
        "smaCreditRemaining", "unsettledFunds", "heldBackFunds", "sma" };
    static constexpr std::array<std::string_view, 13> prices { "bid", "ask", "last", "price", "stopPrice", "open",
        "high", "low", "previousClose", "o", "h", "l", "c" };
    auto const listed = [&](auto const& keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    if (listed(whole))
        return 0;
    if (listed(money))
        return 2;
    if (listed(prices))
        return std::abs(value) >= 1 ? 2 : 4;
    return 4;
}

// Where each value with too many decimals was, and the value.
using Noise = std::vector<std::string>;

// Every number in the JSON, by the key it is under (an array's items by the array's).
void find_noise(Noise& noise, Json const& json, std::string const& where, std::string const& key = {})
{
    if (json.is_object()) {
        for (auto const& [name, value] : json.items())
            find_noise(noise, value, where + "." + name, name);
    } else if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i)
            find_noise(noise, json[i], where + "[" + std::to_string(i) + "]", key);
    } else if (json.is_number_float()) {
        auto const value = json.get<double>();
        if (decimal_places(value) > places_allowed(key, value))
            noise.push_back(where + " = " + json.dump());
    }
}

// A price in millionths on its grid: whole cents at and above 1, hundredths of a cent below.
void find_noise_in_millionths(Noise& noise, std::int64_t price, std::string const& where)
{
    std::int64_t const unit = std::abs(price) >= 1'000'000 ? 10'000 : 100;
    if (price % unit != 0)
        noise.push_back(where + " = " + std::to_string(price) + " millionths");
}

void find_noise_in_double(Noise& noise, std::string const& record, std::size_t at, std::string const& where)
{
    double price = 0;
    std::memcpy(&price, record.data() + at, sizeof price);
    if (decimal_places(price) > (std::abs(price) >= 1 ? 2 : 4))
        noise.push_back(where + " = " + Json(price).dump());
}

// The prices of one market record, by its layout: quotes, prints, books, snapshots, the
// tape's backlog and the strikes of a chain. Whether it was one of those.
bool find_noise_in_record(Noise& noise, std::string const& record)
{
    auto const kind = static_cast<std::uint8_t>(record[0]) << 8 | static_cast<std::uint8_t>(record[1]);
    auto const millionths = [&](std::size_t at) { return static_cast<std::int64_t>(read_le(record, at, 8)); };
    switch (kind) {
    case 0x0101:
        find_noise_in_millionths(noise, millionths(16), "a quote's bid");
        find_noise_in_millionths(noise, millionths(24), "a quote's ask");
        return true;
    case 0x0102:
        for (std::size_t i = 0; i < 7; ++i)
            find_noise_in_millionths(noise, millionths(40 + 8 * i), "a print's price " + std::to_string(i + 1));
        return true;
    case 0x0104: {
        // 24 slots of 32 bytes from 56, then the market makers' entries of 40 bytes.
        auto const entries = read_le(record, 50, 2);
        for (std::size_t slot = 0; slot < 24; ++slot) {
            find_noise_in_double(noise, record, 56 + 32 * slot, "a book slot's bid");
            find_noise_in_double(noise, record, 64 + 32 * slot, "a book slot's ask");
        }
        for (std::size_t entry = 0; entry < entries; ++entry) {
            find_noise_in_double(noise, record, 824 + 40 * entry, "a market maker's bid");
            find_noise_in_double(noise, record, 832 + 40 * entry, "a market maker's ask");
        }
        return true;
    }
    case 0xA110: {
        auto const fields = snapshot_fields(record);
        EXPECT_TRUE(fields) << "a snapshot this client can read";
        for (auto const& [id, value] : fields.value_or(std::map<int, std::uint64_t> {})) {
            if (id != 3 && id != 4 && id != 8 && id != 15 && id != 21)
                find_noise_in_millionths(noise, static_cast<std::int64_t>(value), "snapshot id " + std::to_string(id));
        }
        return true;
    }
    case 0xA111: {
        std::size_t const prints_at = 3 + static_cast<std::uint8_t>(record[2]) + 2;
        auto const count = read_le(record, prints_at - 2, 2);
        for (std::size_t print = 0; print < count; ++print)
            find_noise_in_millionths(noise, millionths(prints_at + 28 * print), "a backlog print");
        return true;
    }
    case 0xA187: {
        std::size_t at = 10;
        for (std::uint64_t contract = read_le(record, 8, 2); contract > 0; --contract) {
            find_noise_in_millionths(noise, millionths(at + 1), "a strike");
            at += 10 + static_cast<std::uint8_t>(record[at + 9]);
        }
        return true;
    }
    default: return false;
    }
}

TEST(SandboxDecimals, NoPriceOrSizeInTheAnswersOrOnEitherSocketHasMoreDecimalsThanItsIncrement)
{
    Running sandbox;
    sandbox.add_token("at-test");
    Noise noise;
    AccountClient account(sandbox.port());
    account.send(auth_frame("at-test"));
    ASSERT_EQ((*account.next())["payload"]["action"], "authSuccess");
    account.send(Json { { "type", "subscribe" }, { "id", "account" },
        { "payload", { { "topic", "account" }, { "params", { { "accountId", "KVX10001" } } } } } });
    account.send(Json { { "type", "subscribe" }, { "id", "pnl" },
        { "payload", { { "topic", "pnl" }, { "params", { { "accountId", "KVX10001" }, { "interval", "1d" } } } } } });
    for (int i = 0; i < 2; ++i)
        find_noise(noise, *account.next(), "the account socket's snapshot");

    // Symbols above and below a dollar and an index, on every channel, and a chain's strikes.
    std::vector<std::string> const symbols { "SPY", "KVXA", "BRKT", "PNNY", "$SPX" };
    MarketClient market(sandbox.port());
    market.send(market_auth(1, "at-test"));
    market.send(market_subscribe(2, 1 | 4 | 8, symbols));
    market.send(Bytes {}.u8(0xA1).u8(0x06).u32(3).u8(3).text("SPY").u32(20270115).u8(0).record());
    // The market socket until the chain came, which was asked after the subscription: the feed
    // moves only once the subscription is in.
    std::map<std::uint16_t, int> seen;
    auto const read_market_until = [&](auto done) {
        while (!done()) {
            auto const records = market.next();
            if (!records)
                return false;
            for (auto const& record : *records) {
                if (record.size() >= 2 && find_noise_in_record(noise, record))
                    ++seen[static_cast<std::uint16_t>(
                        static_cast<std::uint8_t>(record[0]) << 8 | static_cast<std::uint8_t>(record[1]))];
            }
        }
        return true;
    };
    ASSERT_TRUE(read_market_until([&] { return seen[0xA187] > 0; }));

    // Fills that average several prices and realise a profit: added to the long KVXA, part of
    // the short BRKT bought back, and sub-dollar shares.
    struct Fill {
        char const* symbol;
        char const* qty;
    };
    int filled = 0;
    for (int round = 0; round < 2; ++round) {
        for (auto const& [symbol, qty] : std::vector<Fill> { { "KVXA", "7" }, { "BRKT", "3" }, { "PNNY", "333" } }) {
            auto const placed = sandbox.post("/v1/orders",
                Json { { "accountId", "KVX10001" }, { "symbol", symbol }, { "side", "BUY" }, { "type", "MARKET" },
                    { "qty", qty }, { "timeInForce", "DAY" } },
                "at-test");
            ASSERT_EQ(placed.status, 200) << placed.body;
            ++filled;
        }
        ASSERT_EQ(sandbox.post("/__sandbox/feed/step", Json { { "steps", 7 } }).status, 200);
    }
    // Each fill tells the order's steps, the position and the balances.
    for (int balances = 0; balances < filled;) {
        auto const frame = account.next();
        ASSERT_TRUE(frame);
        find_noise(noise, *frame, "an account socket frame");
        balances += (*frame)["payload"].value("name", "") == "account.balance" ? 1 : 0;
    }

    // The prints of the feed's steps.
    ASSERT_TRUE(read_market_until([&] { return seen[0x0102] >= 2 * static_cast<int>(symbols.size()); }));
    for (std::uint16_t const kind : { 0x0101, 0x0104, 0xA110, 0xA111 })
        EXPECT_GT(seen[kind], 0) << std::hex << kind;

    for (auto const& path : { std::string("/v1/accounts/KVX10001/positions"),
             std::string("/v2/accounts/KVX10001/orders/history?limit=300") })
        find_noise(noise, sandbox.get(path, "at-test").json(), path);
    for (auto const& symbol : symbols) {
        find_noise(noise, sandbox.get("/__sandbox/quote/" + symbol).json(), "the quote of " + symbol);
        for (auto const* resolution : { "5", "1D" }) {
            auto const path
                = "/v1/chart/history?symbol=" + symbol + "&resolution=" + resolution + "&to=1798675200&countback=300";
            auto const bars = sandbox.get(path, "at-test").json();
            EXPECT_EQ(bars["s"], "ok") << path;
            find_noise(noise, bars, path);
        }
    }
    std::string shown;
    for (std::size_t i = 0; i < std::min<std::size_t>(noise.size(), 20); ++i)
        shown += "\n  " + noise[i];
    EXPECT_TRUE(noise.empty()) << noise.size() << " value(s) with more decimals than their increment:" << shown;
}

} // namespace
} // namespace kovex::sandbox
