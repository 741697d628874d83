// Tests of the signed update manifest: its check and readers, release keys, strict Ed25519,
// the manifest address and the fetch-scheme rule.
#include "update_fixtures.h"

#include <kovex/update/manifest.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kovex::update {
namespace {

using testing::signed_document;
using testing::TestKey;

// Gives success a text of its own, so one comparison covers both outcomes and a failed test shows
// which came up.
std::string error_of(UpdateResult<Manifest> const& result)
{
    return result ? std::string("(verified)") : result.error().to_string();
}

// Holds one document signed by key, and a second key that did not sign it. The order of the
// members matters: document is built from inner and key, so both must be declared before it.
class ManifestTest : public ::testing::Test {
protected:
    TestKey key;
    TestKey other;
    std::string inner = testing::manifest_text("0.9.0");
    std::string document = signed_document(inner, key);

    // An empty list stands for the fixture's own key. A test that really wants no keys must
    // therefore call verify_update_manifest itself, as RefusesInStepOrder does.
    UpdateResult<Manifest> verify(std::string_view text, std::vector<ReleaseKey> keys = {})
    {
        if (keys.empty())
            keys = { key.public_key() };
        return verify_update_manifest(text, keys, testing::test_target());
    }
};

TEST_F(ManifestTest, VerifiesASignedManifestUnderAnyListedKey)
{
    // The key that did not sign comes first, so the check has to go on past a key that fails.
    auto const manifest = verify(document, { other.public_key(), key.public_key() });
    ASSERT_TRUE(manifest) << error_of(manifest);
    EXPECT_EQ(semver_text(manifest->version), "0.9.0");
    EXPECT_EQ(manifest->archive.size, 10u);
    EXPECT_FALSE(manifest->minimum_os);
    // key_id plays no part.
    EXPECT_TRUE(verify(signed_document(inner, key, "no-such-key")));
    EXPECT_EQ(error_of(verify(document, { other.public_key() })), "manifest is not signed by a trusted release key");
}

TEST_F(ManifestTest, RefusesInStepOrder)
{
    // This text is too large and is not JSON either, yet the missing keys are reported, so the key
    // list is checked before anything else.
    EXPECT_EQ(error_of(verify_update_manifest(std::string(70'000, 'x'), {}, testing::test_target())),
        "no trusted release keys are configured");
    // Blanks alone would not parse, so this error shows that the size is checked before the JSON
    // is read.
    EXPECT_EQ(error_of(verify(std::string(65'537, ' '))), "manifest is too large");
    EXPECT_TRUE(error_of(verify("\xEF\xBB\xBF" + document)).starts_with("not a signed update manifest: "));
    EXPECT_TRUE(error_of(verify(document + "x")).starts_with("not a signed update manifest: "));
    // White space around the document is allowed, unlike the byte order mark and the trailing
    // letter above.
    EXPECT_TRUE(verify("\n\r\t " + document + "\n"));
    auto json = nlohmann::ordered_json::parse(document);
    auto const signature = json["signature"].get<std::string>();
    // Line breaks around the base64 text are trimmed before decoding.
    json["signature"] = "\n" + signature + "\n";
    EXPECT_TRUE(verify(json.dump()));
    // The 64 bytes of a signature take 88 base64 characters, the last two being padding. Cutting
    // those leaves 86, so unpadded text counts as invalid base64.
    json["signature"] = signature.substr(0, signature.size() - 2);
    EXPECT_TRUE(error_of(verify(json.dump())).starts_with("manifest signature is not valid base64: "));
    // Four characters are valid base64 but give three bytes, so the decoding passes and the length
    // of the signature is refused.
    json["signature"] = "AAAA";
    EXPECT_TRUE(error_of(verify(json.dump())).starts_with("malformed manifest signature: "));
}

TEST_F(ManifestTest, TheSignatureCoversTheInnerTextExactly)
{
    auto json = nlohmann::ordered_json::parse(document);
    // One more blank does not change what the inner JSON means, but it changes the signed bytes,
    // and those are what counts.
    json["manifest"] = inner + " ";
    EXPECT_EQ(error_of(verify(json.dump())), "manifest is not signed by a trusted release key");
    // A character written as an escape leaves the unescaped text, and so the signature, intact.
    auto escaped = document;
    // The app id sits in the inner text, and its first letter "c" is U+0063. Reading the outer
    // JSON turns the escape back into that letter before the signature is checked.
    auto const at = escaped.find("com.kovex");
    escaped.replace(at, 1, "\\u0063");
    EXPECT_TRUE(verify(escaped)) << escaped;
    // The outer document's white space and extra keys do not count.
    json = nlohmann::ordered_json::parse(document);
    json["extra"] = { 1, 2 };
    // Indenting moves only the outer document. The inner manifest is a string value there, so its
    // characters stay as they were signed.
    EXPECT_TRUE(verify(json.dump(2)));
}

TEST_F(ManifestTest, ReadsTheArrayFormAndRefusesRepeatsAndMissingKeys)
{
    auto json = nlohmann::ordered_json::parse(document);
    // The array form has no names, so the order manifest, key_id, signature carries the meaning.
    auto const array = nlohmann::ordered_json::array({ json["manifest"], json["key_id"], json["signature"] });
    EXPECT_TRUE(verify(array.dump()));
    EXPECT_TRUE(error_of(verify(nlohmann::ordered_json::array({ json["manifest"] }).dump()))
                    .starts_with("not a signed update manifest"));
    auto repeated = document;
    // Position 1 is just behind the opening brace, so the object now has key_id twice. That is
    // refused instead of letting one of the two values win.
    repeated.insert(1, "\"key_id\":\"a\",");
    EXPECT_TRUE(error_of(verify(repeated)).starts_with("not a signed update manifest")) << error_of(verify(repeated));
    json.erase("key_id");
    // The key must be present even though its value decides nothing.
    EXPECT_NE(error_of(verify(json.dump())).find("key_id"), std::string::npos);
}

// Each case changes the inner manifest and signs the result again. The signature therefore holds,
// and the error comes from the check of the content.
TEST_F(ManifestTest, ChecksTheSignedContent)
{
    struct Case {
        std::string name;
        std::function<void(nlohmann::ordered_json&)> change;
        std::string error;
    };
    // Errors that start with "signed manifest is malformed" come from reading the values, the
    // others from checks on values that were read. 4294967296 is 2^32, one more than 32 unsigned
    // bits can hold. The sha256 of 64 capital letters has the right length and fails on its case
    // alone.
    std::vector<Case> const cases {
        { "schema 0", [](auto& m) { m["schema"] = 0; }, "unknown manifest schema 0" },
        { "schema 2", [](auto& m) { m["schema"] = 2; },
            "this release uses a newer update format (schema 2); install it manually" },
        { "upper hex", [](auto& m) { m["archive"]["sha256"] = std::string(64, 'A'); },
            "archive sha256 must be 64 lowercase hex digits" },
        { "63 digits", [](auto& m) { m["archive"]["sha256"] = std::string(63, 'a'); },
            "archive sha256 must be 64 lowercase hex digits" },
        { "size 0", [](auto& m) { m["archive"]["size"] = 0; }, "archive size must be positive" },
        { "blank url", [](auto& m) { m["archive"]["url"] = "  "; }, "archive url is empty" },
        { "app", [](auto& m) { m["app_id"] = "com.other"; }, "manifest is for app com.other, not com.kovex.terminal" },
        { "channel", [](auto& m) { m["channel"] = "beta"; }, "manifest is for channel beta, not stable" },
        { "platform", [](auto& m) { m["platform"] = "windows-x86_64"; },
            "manifest is for platform windows-x86_64, not " + platform_id() },
        { "no optional texts",
            [](auto& m) {
                // These two keys may be absent, but that is not the same as null: the "notes null"
                // case is refused, while minimum_os may be null.
                m.erase("published_at");
                m.erase("notes");
            },
            "(verified)" },
        { "minimum_os null", [](auto& m) { m["minimum_os"] = nullptr; }, "(verified)" },
        { "extra keys",
            [](auto& m) {
                // A key the reader does not know is skipped, so a manifest can gain fields without
                // being refused by this reader.
                m["later"] = { { "x", 1 } };
            },
            "(verified)" },
        { "notes null", [](auto& m) { m["notes"] = nullptr; },
            "signed manifest is malformed: notes: expected a string" },
        { "negative size", [](auto& m) { m["archive"]["size"] = -1; },
            "signed manifest is malformed: archive: size: expected an unsigned integer" },
        { "fractional schema", [](auto& m) { m["schema"] = 1.5; },
            "signed manifest is malformed: schema: expected an unsigned integer" },
        { "huge schema", [](auto& m) { m["schema"] = 4294967296ULL; },
            "signed manifest is malformed: schema: out of range" },
        { "bad version", [](auto& m) { m["version"] = "v1.0.0"; },
            "signed manifest is malformed: version: major version is not a number" },
    };
    for (auto const& c : cases) {
        // Parsed afresh for each case, so that changes do not pile up.
        auto manifest = nlohmann::ordered_json::parse(inner);
        c.change(manifest);
        EXPECT_EQ(error_of(verify(signed_document(manifest.dump(), key))), c.error) << c.name;
    }
    // Unsigned, the same schema-2 document never gets as far as its schema.
    auto manifest = nlohmann::ordered_json::parse(inner);
    manifest["schema"] = 2;
    auto json = nlohmann::ordered_json::parse(document);
    // The signature still belongs to the old inner text, so the signature check fails before the
    // schema is looked at.
    json["manifest"] = manifest.dump();
    EXPECT_EQ(error_of(verify(json.dump())), "manifest is not signed by a trusted release key");
}

TEST(ManifestSize, AcceptsExactlyTheLimit)
{
    TestKey key;
    auto const document = signed_document(testing::manifest_text("0.9.0"), key);
    // Trailing blanks are legal and count towards the size, so they bring the document to the
    // limit exactly. The subtraction is unsigned, so the document itself must not be longer than
    // the limit.
    auto const padded = document + std::string(manifest_size_limit - document.size(), ' ');
    EXPECT_TRUE(verify_update_manifest(padded, { key.public_key() }, testing::test_target()));
    EXPECT_EQ(verify_update_manifest(padded + " ", { key.public_key() }, testing::test_target()).error().message,
        "manifest is too large");
}

TEST(ReleaseKeyText, ParsesOnlyCanonicalCurvePoints)
{
    TestKey key;
    EXPECT_EQ(parse_release_key("  " + key.public_text() + "\n"), key.public_key());
    EXPECT_TRUE(parse_release_key("AwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="));
    struct Case {
        std::string text;
        std::string error;
    };
    // The checks run from the outside in. Without its last character, the padding sign, the
    // 44-character key text is no longer base64; "AAAA" decodes to three bytes, not 32; the last
    // two have the right length and fail as points.
    for (auto const& [text, error] : std::vector<Case> {
             { key.public_text().substr(0, 43), "public key is not valid base64" },
             { "AAAA", "public key must be 32 bytes" },
             // y = 2 has no x on the curve.
             { "AgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "not a valid Ed25519 public key" },
             // y = p is not below the field prime.
             { "7f///////////////////////////////////////38=", "not a valid Ed25519 public key" },
         }) {
        // The assertion must come before error(), which may be called only when there is no value.
        auto const parsed = parse_release_key(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().message, error) << text;
    }
}

// Under a key of small order, one signature can hold for many different messages. Such keys are
// valid encodings of curve points, so they need a refusal of their own beyond the curve check.
TEST(ReleaseKeyText, RefusesKeysOfSmallOrder)
{
    struct Case {
        std::string_view what;
        std::string_view text;
    };
    // The expected error is the one for a bad point, so a text that failed as base64 or by its
    // length would not pass this test.
    for (auto const& [what, text] : std::array<Case, 9> { {
             { "identity", "AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=" },
             { "order 2", "7P///////////////////////////////////////38=" },
             { "order 4", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=" },
             { "order 4, other sign", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAIA=" },
             { "order 8", "JuiVj8KyJ7BFw/SJ8u+Y8NXfrAXTxjM5sTgCiG1T/AU=" },
             { "order 8, other sign", "JuiVj8KyJ7BFw/SJ8u+Y8NXfrAXTxjM5sTgCiG1T/IU=" },
             { "order 8, negated y", "xxdqcD1N2E+6PAt2DRBnDyogU/osOczGTsf9d5KsA3o=" },
             { "order 8, negated y, other sign", "xxdqcD1N2E+6PAt2DRBnDyogU/osOczGTsf9d5KsA/o=" },
             // y = p + 1, the identity written with a y that is not reduced.
             { "identity, non-canonical", "7v///////////////////////////////////////38=" },
         } }) {
        auto const parsed = parse_release_key(text);
        // Not an assertion that stops the test, so that one accepted key does not hide the results
        // of the rest. The condition below keeps error() from being called on a value.
        EXPECT_FALSE(parsed) << what;
        if (!parsed) {
            EXPECT_EQ(parsed.error().message, "not a valid Ed25519 public key") << what;
        }
    }
}

TEST(StrictEd25519, RefusesSmallOrderPointsAndNonCanonicalS)
{
    TestKey key;
    auto const message = std::string("message");
    // Decoded to raw bytes for the changes below: bytes 0 to 31 are R, bytes 32 to 63 are S.
    auto signature = *decode_trimmed_base64(key.sign(message));
    // The span only points into the string, so the string must outlive the call that uses it.
    auto bytes
        = [](std::string const& s) { return std::span(reinterpret_cast<std::uint8_t const*>(s.data()), s.size()); };
    // The untouched signature has to pass first; otherwise the refusals below would prove nothing
    // about the changes.
    EXPECT_TRUE(verify_ed25519_strict(key.public_key(), message, bytes(signature)));
    // The identity as key verifies the all-identity signature in lax verifiers.
    ReleaseKey identity;
    // Points are written with the lowest byte first, so a first byte of 1 means y = 1.
    identity.bytes[0] = 1;
    std::string identity_signature(64, '\0');
    // R is the identity and S is zero. With the identity as key, both sides of the equation S*B =
    // R + h*A are the identity whatever the message hashes to.
    identity_signature[0] = 1;
    EXPECT_FALSE(verify_ed25519_strict(identity, message, bytes(identity_signature)));
    // S + L is the same scalar but not canonical.
    constexpr std::array<std::uint8_t, 32> order { 0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
        0xa2, 0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10 };
    auto large = signature;
    // Adds L to S byte by byte from the lowest, passing the carry on: 0xf0 + 0xed is 0x1dd, which
    // stores 0xdd and carries 1. The cast to unsigned char matters where char is signed. S is
    // below L, and L is just above 2^252, so the sum fits in 32 bytes and no carry is lost.
    unsigned carry = 0;
    for (std::size_t i = 0; i < 32; ++i) {
        unsigned const sum = static_cast<unsigned char>(large[32 + i]) + order[i] + carry;
        large[32 + i] = static_cast<char>(sum & 0xff);
        carry = sum >> 8;
    }
    EXPECT_FALSE(verify_ed25519_strict(key.public_key(), message, bytes(large)));
    // Only R is replaced, by the encoding of the identity; S keeps its canonical value.
    auto small_r = signature;
    std::fill(small_r.begin(), small_r.begin() + 32, '\0');
    small_r[0] = 1;
    EXPECT_FALSE(verify_ed25519_strict(key.public_key(), message, bytes(small_r)));
}

TEST(ManifestAddress, JoinsChannelAndPlatform)
{
    auto const platform = platform_id();
    auto const plain = manifest_url("https://u.example/updates", "stable", platform);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text, "https://u.example/updates/stable/" + platform + ".json");
    // Outer blanks and a closing slash make no difference, so the joined address never gets a
    // double slash from them.
    EXPECT_EQ(manifest_url(" https://u.example/updates/ ", "stable", platform)->text, plain->text);
    EXPECT_TRUE(manifest_url("https://u.example/", "beta-2", platform));
    // The channel becomes one segment of the path. A slash would add a segment, an empty name
    // would leave one out, and blanks and letters outside ASCII are refused as well.
    for (auto channel : { "beta 2", "", "b/c", "é" })
        EXPECT_EQ(manifest_url("https://u.example/", channel, platform).error().message,
            "invalid update channel " + std::string(channel));
    EXPECT_TRUE(manifest_url("not a url", "stable", platform).error().to_string().starts_with("invalid update_url: "));
    // The scheme is checked on the joined address, which is why the message shows the channel and
    // platform too.
    EXPECT_EQ(manifest_url("http://updates.example", "stable", platform).error().message,
        "refusing to fetch updates over http: http://updates.example/stable/" + platform + ".json");
}

TEST(FetchScheme, AllowsHttpsAndLoopbackHttpOnly)
{
    struct Case {
        char const* url;
        bool allowed;
    };
    // The two accepted spellings LOCALHOST and [::1] rely on parse_url, which lowers the host and
    // strips the brackets. 127.example begins like a loopback address but is a name, so a test of
    // the prefix alone would be wrong. Being loopback excuses http and no other scheme, as the ftp
    // case shows.
    for (auto [url, allowed] : std::array<Case, 9> { {
             { "https://updates.example/x", true },
             { "http://localhost:8080/x", true },
             { "http://LOCALHOST/x", true },
             { "http://127.0.0.5/x", true },
             { "http://[::1]:9/x", true },
             { "http://10.0.0.1/x", false },
             { "http://updates.example/x", false },
             { "http://127.example/x", false },
             { "ftp://localhost/x", false },
         } }) {
        // Refused addresses must parse as well, so that the answer comes from the scheme rule and
        // not from the parser.
        auto const parsed = parse_url(url);
        ASSERT_TRUE(parsed) << url;
        EXPECT_EQ(check_fetch_scheme(*parsed).has_value(), allowed) << url;
    }
}

} // namespace
} // namespace kovex::update
