// Tests of the embedded build configuration: unmasking, reading, refusals and the chat address rule.
#include <kovex/storage/config/build_config.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {
namespace {

// Feeds TOML text to the embedded-configuration reader in the masked form it expects, so that the
// cases can be written as plain text. mask_text builds the masked bytes and their mask, and
// read_text passes both to read_embedded_config; the tests then compare the whole Config or look
// into the error message. Tests that need uneven lengths, a program exit or the build's own bytes
// call the reader or loader directly. The chat address and loopback tests work on plain values and
// need no masking.
struct Masked {
    std::vector<std::uint8_t> masked;
    std::vector<std::uint8_t> mask;
};

Masked mask_text(std::string_view text)
{
    Masked out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast keeps the low eight bits: position 0 gives 11, position 1 gives 48, and
        // position 7 gives 270, stored as 14. As 37 is odd, no key value repeats within 256
        // positions.
        auto const key = static_cast<std::uint8_t>(i * 37 + 11);
        out.mask.push_back(key);
        // XOR with the same key restores the byte: 'a' is 0x61, masked at position 0 with 0x0B it
        // becomes 0x6A, and 0x6A with 0x0B is 0x61 again.
        out.masked.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ key));
    }
    return out;
}

Result<Config> read_text(std::string_view text)
{
    auto const bytes = mask_text(text);
    return read_embedded_config(bytes.masked, bytes.mask);
}

// Wrong types and broken syntax share this prefix, although a text with a wrong type may itself be
// well-formed TOML.
constexpr std::string_view fatal_prefix = "embedded config is not valid TOML: ";

TEST(BuildConfig, OnlyApiUrlLeavesTheRestEmpty)
{
    auto const config = read_text("api_url = \"https://api.example\"\n");
    // This has to be an assertion, since the next lines dereference the result, which holds no
    // Config after a failure.
    ASSERT_TRUE(config) << config.error().message;
    // The initializer leaves the other members at their defaults, so comparing the whole Config
    // also shows that missing keys change nothing.
    EXPECT_EQ(*config, (Config { .api_url = "https://api.example" }));
    EXPECT_FALSE(config->classic_themes);
}

TEST(BuildConfig, ReadsEveryKeyAsWrittenAndIgnoresOthers)
{
    // The byte order mark is skipped. It stands in a literal of its own because a hex escape takes
    // in every hex digit after it, and the 'a' of api_url is one. Values keep their spaces and
    // final slash. Keys are matched with their case, so API_URL = 3 raises no type error, and the
    // api_url inside [table] does not replace the top-level one.
    auto const config = read_text("\xEF\xBB\xBF"
                                  "api_url = \" https://a.example/ \"\n"
                                  "x_api_key = \"key\"\n"
                                  "ws_url = \"wss://w.example\"\n"
                                  "update_url = \"https://u.example/m.json\"\n"
                                  "update_channel = \"beta\"\n"
                                  "tv_stream_url = \"  https://tv.example/live.m3u8\"\n"
                                  "chat_api_url = \"https://c.example\"\n"
                                  "classic_themes = true\n"
                                  "API_URL = 3\n"
                                  "extra = [1, 2]\n"
                                  "[table]\n"
                                  "api_url = \"https://not.top.level\"\n"
                                  "[[list]]\n"
                                  "x = 1\n");
    ASSERT_TRUE(config) << config.error().message;
    EXPECT_EQ(*config,
        (Config {
            .api_url = " https://a.example/ ",
            .x_api_key = "key",
            .ws_url = "wss://w.example",
            .update_url = "https://u.example/m.json",
            .update_channel = "beta",
            .tv_stream_url = "  https://tv.example/live.m3u8",
            .chat_api_url = "https://c.example",
            .classic_themes = true,
        }));
}

TEST(BuildConfig, UnmasksOnlyTheCommonLength)
{
    auto bytes = mask_text("ws_url = \"wss://w\"\n");
    // The mask is now one byte longer than the masked text; the surplus byte must not add a
    // character to what is parsed.
    bytes.mask.push_back(0x41);
    auto const config = read_embedded_config(bytes.masked, bytes.mask);
    ASSERT_TRUE(config) << config.error().message;
    EXPECT_EQ(config->ws_url, "wss://w");
}

TEST(BuildConfig, RefusesWithTheFatalMessage)
{
    struct Case {
        std::string_view text;
        std::string_view detail;
    };
    // The first four rows have a value of the wrong type. In the fifth, 0xC3 opens a two-byte
    // UTF-8 sequence but a quote follows it. The last is a syntax error, for which only the line
    // in the message is pinned down, not the column.
    for (auto [text, detail] : std::array<Case, 6> { {
             { "classic_themes = \"true\"\n", "classic_themes must be a boolean" },
             { "api_url = 1\n", "api_url must be a string" },
             { "x_api_key = false\n", "x_api_key must be a string" },
             { "update_url = [\"https://u\"]\n", "update_url must be a string" },
             { "api_url = \"a\xC3\"\n", "the text is not valid UTF-8" },
             { "api_url = \"unterminated\n", "(line 1" },
         } }) {
        auto const config = read_text(text);
        ASSERT_FALSE(config) << text;
        EXPECT_TRUE(config.error().message.starts_with(fatal_prefix)) << text << " -> " << config.error().message;
        EXPECT_NE(config.error().message.find(detail), std::string::npos) << text << " -> " << config.error().message;
    }
}

TEST(BuildConfig, ParseErrorsNeverShowTheApiKey)
{
    struct Case {
        std::string_view text;
        std::string_view secret_part;
    };
    // Each row breaks the syntax at another place around the key, or, with twenty nines, exceeds
    // the largest 64-bit integer. The searched part is only a fragment of the key, so a message
    // quoting a shortened piece of the line fails as well.
    for (auto [text, secret_part] : std::array<Case, 5> { {
             { "x_api_key = \"s3cretKEY12\n", "cretKEY" },
             { "x_api_key = s3cretKEY12\n", "cretKEY" },
             { "x_api_key = 12s3cretKEY\n", "cretKEY" },
             { "x_api_key = \"s3cretKEY12\" junk\n", "cretKEY" },
             { "x_api_key = 99999999999999999999\n", "9999" },
         } }) {
        auto const config = read_text(text);
        ASSERT_FALSE(config) << text;
        EXPECT_TRUE(config.error().message.starts_with(fatal_prefix)) << config.error().message;
        EXPECT_EQ(config.error().message.find(secret_part), std::string::npos)
            << text << " -> " << config.error().message;
    }
}

TEST(BuildConfigDeathTest, LoadStopsTheProgramWithTheMessage)
{
    auto const bytes = mask_text("classic_themes = \"true\"\n");
    // The call runs in a child process, so its exit does not end the test run. The text is matched
    // as a regular expression against what the child writes to standard error.
    EXPECT_EXIT(load_embedded_config(bytes.masked, bytes.mask), ::testing::ExitedWithCode(EXIT_FAILURE),
        "embedded config is not valid TOML: classic_themes must be a boolean");
}

TEST(BuildConfig, TheBuildsConfigurationIsMaskedAndReads)
{
    auto const masked = embedded_config_masked();
    // Unmasking stops at the shorter length, so a mask that is too short would cut the
    // configuration off instead of failing here by itself.
    EXPECT_EQ(masked.size(), embedded_config_mask().size());
    EXPECT_EQ(std::string(masked.begin(), masked.end()).find("api_url"), std::string::npos);
    // No values are expected, so the test holds for whatever configuration is built in, provided
    // it reads.
    auto const config = read_embedded_config(masked, embedded_config_mask());
    EXPECT_TRUE(config) << config.error().message;
}

TEST(BuildConfig, ChatAddressRule)
{
    ChatAddressPairs const pairs {
        .production_api = "https://api.prod.example",
        .production_chat = "https://chat.prod.example",
        .development_api = "https://api.dev.example",
        .development_chat = "https://chat.dev.example",
    };
    struct Case {
        std::string_view chat_api_url;
        std::string_view api_url;
        // No value means that neither the configured chat address nor the pairs gave one.
        std::optional<std::string_view> expected;
    };
    for (auto [chat, api, expected] : std::array<Case, 15> { {
             { "  https://chat.example//  ", "", "https://chat.example" },
             { "https://chat.example/v2/", "https://api.prod.example", "https://chat.example/v2" },
             { "HTTPS://chat.example", "", std::nullopt },
             { "HTTPS://chat.example", "https://api.prod.example", "https://chat.prod.example" },
             { "ftp://chat.example", "", std::nullopt },
             { "", "https://api.prod.example/", "https://chat.prod.example" },
             { "", " https://api.dev.example ", "https://chat.dev.example" },
             { "", "https://api.prod.example/v1", std::nullopt }, { "", "", std::nullopt },
             { "http://127.0.0.1:18080/", "", "http://127.0.0.1:18080" },
             { "http://localhost:8080", "", "http://localhost:8080" },
             { "http://[::1]:9000/chat", "", "http://[::1]:9000/chat" },
             { "http://chat.example", "https://api.prod.example", "https://chat.prod.example" },
             { "http://127.0.0.1.evil.example", "", std::nullopt },
             { "http://evil\\@127.0.0.1", "", std::nullopt }, // the host is "evil"
         } }) {
        auto const resolved
            = resolve_chat_api_url(Config { .api_url = std::string(api), .chat_api_url = std::string(chat) }, pairs);
        EXPECT_EQ(resolved, expected) << "chat_api_url '" << chat << "', api_url '" << api << "'";
    }
}

TEST(BuildConfig, LoopbackHosts)
{
    struct Case {
        std::string_view host;
        bool loopback;
    };
    for (auto [host, loopback] : std::array<Case, 10> { {
             { "127.0.0.1", true },
             { "127.1.2.3", true },
             { "LocalHost", true },
             { "[::1]", true },
             { "128.0.0.1", false },
             { "127.0.0", false },
             { "127.0.0.256", false },
             { "127.0.0.1.example", false },
             { "localhost.example", false },
             { "", false },
         } })
        EXPECT_EQ(is_loopback_host(host), loopback) << host;
}

} // namespace
} // namespace kovex::storage
