// The market socket's pure rules: close texts, the address, expiry keys, request ids, record
// groups and the subscription table.
#include <kovex/core/hash.h>
#include <kovex/net/market_socket.h>
#include <kovex/net/ws_client.h>

#include "subscription_wants.h"

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovex::net {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::wants;

// Pure rules --------------------------------------------------------------------------------------

TEST(MarketSocketRules, CloseReasonTexts)
{
    // With `frame` false the code plays no part in the text: the last row passes 1012 and gets
    // neither its wording nor its number, only the reason.
    struct Case {
        bool frame;
        std::uint16_t code;
        std::string reason;
        std::string text;
    };
    // The reason is trimmed before use, so a lone tab counts as no reason at all. A code with
    // wording of its own puts that first and the reason after a comma. 4000 has none, so the
    // reason follows the colon directly, and without a reason only the number is left.
    std::vector<Case> const cases {
        { true, 1012, " maintenance ", "closed by server: server restarting, maintenance (1012)" },
        { true, 4401, "token expired", "closed by server: auth expired, token expired (4401)" },
        { true, 1001, "", "closed by server: server going away (1001)" },
        { true, 1011, "\t", "closed by server: server error (1011)" },
        { true, 4008, "behind", "closed by server: slow client, behind (4008)" },
        { true, 4000, "", "closed by server (4000)" },
        { true, 4000, " custom ", "closed by server: custom (4000)" },
        { false, 0, "", "closed by server" },
        { false, 1012, "gone", "closed by server: gone" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(close_reason_text(c.frame, c.code, c.reason), c.text) << c.code << " " << c.reason;
}

TEST(MarketSocketRules, AddressHasOneSlashBeforeThePath)
{
    // All slashes at the end of the base are dropped before the path is joined, two in this case,
    // while a path already in the base, such as /v2, is kept.
    EXPECT_EQ(market_socket_url("wss://stream.example//"), "wss://stream.example/market/ws/binary");
    EXPECT_EQ(market_socket_url("ws://127.0.0.1:18080"), "ws://127.0.0.1:18080/market/ws/binary");
    EXPECT_EQ(market_socket_url("wss://stream.example/v2/"), "wss://stream.example/v2/market/ws/binary");
}

TEST(MarketSocketRules, WebSocketAddresses)
{
    // No port is given, so the wss default of 443 is filled in, and as text, not as a number.
    auto tls = parse_ws_address("wss://stream.example/market/ws/binary");
    ASSERT_TRUE(tls);
    EXPECT_TRUE(tls->tls);
    EXPECT_EQ(tls->host, "stream.example");
    EXPECT_EQ(tls->port, "443");
    EXPECT_EQ(tls->target, "/market/ws/binary");
    // The brackets only mark an IPv6 address inside a URL, so the host comes back without them.
    // Plain ws is accepted here because ::1 is loopback.
    auto local = parse_ws_address("ws://[::1]:9000/x");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->host, "::1");
    EXPECT_EQ(local->port, "9000");
    EXPECT_TRUE(parse_ws_address("ws://localhost/x"));
    // In order: plain ws to a host that is not loopback, a scheme other than ws or wss, user
    // information before the host, an empty host, a port that is not a number, and an empty
    // address.
    for (auto const* refused :
        { "ws://stream.example/x", "http://127.0.0.1/x", "wss://user@host/x", "wss://:443/x", "wss://host:port/x", "" })
        EXPECT_FALSE(parse_ws_address(refused)) << refused;
    EXPECT_THAT(parse_ws_address("ws://stream.example/x").error().message, HasSubstr("loopback"));
}

TEST(MarketSocketRules, ExpiryKeys)
{
    using Parsed = std::optional<std::pair<std::uint32_t, std::string>>;
    // The date's digits become one number, year first: 2025-01-17 gives 20250117. What follows the
    // first colon is kept as text, so a second colon stays in it, as in "W:X".
    EXPECT_EQ(parse_expiry_key("2025-01-17:W"), Parsed(std::make_pair(20250117u, std::string("W"))));
    EXPECT_EQ(parse_expiry_key("2025-01-17"), Parsed(std::make_pair(20250117u, std::string())));
    // One leading plus is accepted, and a colon with nothing after it gives the same result as no
    // colon.
    EXPECT_EQ(parse_expiry_key("+2025-01-17:"), Parsed(std::make_pair(20250117u, std::string())));
    EXPECT_EQ(parse_expiry_key("2025-01-17:W:X"), Parsed(std::make_pair(20250117u, std::string("W:X"))));
    // Refused are a letter among the digits, keys with no digits before the colon, a second plus,
    // and spaces. 99999999999 has only digits but exceeds 4294967295, the largest value 32 bits
    // hold.
    for (auto const* bad : { "2025-0A-17", "", "+", "-", ":W", "++2025", "99999999999", "2025 01 17" })
        EXPECT_EQ(parse_expiry_key(bad), std::nullopt) << bad;
}

TEST(MarketSocketRules, RequestIdsSkipZero)
{
    // The counter holds the last id handed out. After 0xFFFFFFFF a plain increment would wrap to
    // 0, so the next id is 1.
    std::uint32_t counter = 0;
    EXPECT_EQ(next_market_request_id(counter), 1u);
    counter = 0xFFFF'FFFE;
    EXPECT_EQ(next_market_request_id(counter), 0xFFFF'FFFFu);
    EXPECT_EQ(next_market_request_id(counter), 1u);
}

TEST(MarketSocketRules, RecordGroupsByMaskInChunksOfFiveHundred)
{
    std::vector<ChannelChange> changes;
    // 1001 symbols with one mask is the smallest number that fills two chunks of 500 and leaves a
    // third with a single symbol.
    for (int i = 0; i < 1001; ++i)
        changes.push_back({ "S" + std::to_string(i), 1, tape::unchanged, 3 });
    // The mask 3 | 4 | 8 is 15, but no group has the mask 15: the 4 goes into a group of its own
    // kind and the remaining 11 into another, so BOOKED is listed twice.
    changes.push_back({ "BOOKED", 1, tape::added, 3 | 4 | 8 });
    changes.push_back({ "DEPTH", 0, tape::unchanged, 4 });
    auto const groups = subscription_record_groups(changes);
    // Three chunks for mask 3, one group for 4 and one for 11. Groups come in rising order of
    // mask, and symbols keep the order of the changes.
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].first, 3);
    EXPECT_EQ(groups[0].second.size(), 500u);
    EXPECT_EQ(groups[0].second.front(), "S0");
    EXPECT_EQ(groups[1].second.size(), 500u);
    EXPECT_EQ(groups[2].second, std::vector<std::string> { "S1000" });
    EXPECT_EQ(groups[3].first, 4);
    EXPECT_EQ(groups[3].second, (std::vector<std::string> { "BOOKED", "DEPTH" }));
    EXPECT_EQ(groups[4].first, 11);
    EXPECT_EQ(groups[4].second, std::vector<std::string> { "BOOKED" });
}

TEST(MarketSubscriptionTable, ChannelsFollowTheKinds)
{
    MarketSubscriptionTable table;
    // The three flags stand for quotes, book and trades, which map to the masks 3, 4 and 8 here.
    EXPECT_THAT(apply_subscription_delta(table, { wants("KVXA", true, false, false) }, true),
        ElementsAre(ChannelChange { "KVXA", 1, tape::unchanged, 3 }));
    // Trades alone need 8 and 2, but quotes already hold the 2, so only 8 is sent.
    EXPECT_THAT(apply_subscription_delta(table, { wants("KVXA", false, false, true) }, true),
        ElementsAre(ChannelChange { "KVXA", 0, tape::added, 8 }));
    // Nothing new, nothing sent.
    EXPECT_TRUE(apply_subscription_delta(table, { wants("KVXA", true, false, true) }, true).empty());
    // Quotes go while trades stay: of their mask 3 only the 1 is given up, since trades still need
    // the 2.
    EXPECT_THAT(apply_subscription_delta(table, { wants("KVXA", true, false, false) }, false),
        ElementsAre(ChannelChange { "KVXA", 0, tape::unchanged, 1 }));
    // With the last kind gone nothing needs the shared 2 any more, so it leaves together with the
    // 8: 10.
    EXPECT_THAT(apply_subscription_delta(table, { wants("KVXA", false, false, true) }, false),
        ElementsAre(ChannelChange { "KVXA", 0, tape::removed, 10 }));
    // A symbol with no kind left is erased, so removing it once more finds nothing and sends
    // nothing.
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(apply_subscription_delta(table, { wants("KVXA", true, true, true) }, false).empty());

    apply_subscription_delta(table, { wants("BRKT", true, true, false) }, true);
    EXPECT_TRUE(apply_subscription_delta(table, { wants("LMTD", true, false, false) }, false).empty());
    EXPECT_THAT(apply_subscription_delta(table, { wants("BRKT", false, true, false) }, false),
        ElementsAre(ChannelChange { "BRKT", 0, tape::unchanged, 4 }));
    // The book was removed just above, so a full resubscription, built from the table alone, asks
    // only for the quotes.
    EXPECT_THAT(resubscribe_all(table), ElementsAre(ChannelChange { "BRKT", 1, tape::unchanged, 3 }));
}

TEST(MarketSubscriptionTable, ARenewalSendsAgainOnlyTheKindsTheTableHolds)
{
    MarketSubscriptionTable table;
    apply_subscription_delta(table, { wants("BRKT", false, true, true) }, true);
    // BRKT holds book and trades and is renewed for quotes and book; the overlap is the book, mask
    // 4. LMTD is not in the table and is skipped.
    EXPECT_THAT(renewed_subscriptions(table, { wants("BRKT", true, true, false), wants("LMTD", true, true, true) }),
        ElementsAre(ChannelChange { "BRKT", 0, tape::unchanged, 4 }));
    EXPECT_TRUE(renewed_subscriptions(table, { wants("BRKT", true, false, false) }).empty());
    EXPECT_EQ(table.at("BRKT"), wants("BRKT", false, true, true)) << "the table is unchanged";
}

// Against the sandbox -------------------------------------------------------------------------------

// A signed-in service with its market socket on the sandbox, on a driven clock.

} // namespace
} // namespace kovex::net
