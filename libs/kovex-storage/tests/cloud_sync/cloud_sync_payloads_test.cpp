// Cloud-sync payloads: collected units, wire entries both ways, digests, decisions and backups.
#include <kovex/storage/cloud_sync/cloud_sync_payloads.h>

#include <kovex/core/gzip.h>
#include <kovex/core/program_version.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>

#include <gtest/gtest.h>
#include <kovex/testing/config_home.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace kovex;
using namespace kovex::storage;
namespace fs = std::filesystem;

namespace {

using kovex::testing::ConfigHome;
using kovex::testing::read_file;
using kovex::testing::write_file;

// The parse result is dereferenced unchecked, so every literal passed here must be valid JSON.
// Malformed text belongs in raw strings or files, as the decoding and collecting tests do it.
Value json(std::string_view text)
{
    return *read_value_text(text);
}

// A JSON string whose compact text is `size` bytes (the two quotes included).
Value text_of_compact_size(std::size_t size)
{
    // The letter a needs no escaping, so each one costs one byte of compact text: size 131072
    // gives 131070 letters plus the two quotes. The size must be at least 2, or the unsigned
    // subtraction wraps.
    return Value(std::string(size - 2, 'a'));
}

// Characters from a 64-letter set: about six bits each, so gzip cannot shrink them much.
std::string random_letters(std::size_t size)
{
    // A fixed seed gives the same text on every run, because the standard defines the exact output
    // of this generator. A compressed size measured on it therefore does not vary by chance.
    std::mt19937 generator(11);
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text(size, ' ');
    for (auto& c : text)
        c = letters[generator() % letters.size()];
    return text;
}

// Encoder written out for the tests, so that wire text is built and checked without relying on the
// library's own base64 code.
std::string base64(std::string_view bytes)
{
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t index = 0;
    // After this loop index points at the first byte not yet encoded, so 0, 1 or 2 bytes remain
    // and pick the padding below.
    for (; index + 3 <= bytes.size(); index += 3) {
        // The casts to unsigned bytes matter where char is signed: a byte such as 0xff would
        // otherwise widen to a negative number and spill ones over its neighbours.
        std::uint32_t const group = (std::uint8_t(bytes[index]) << 16) | (std::uint8_t(bytes[index + 1]) << 8)
            | std::uint8_t(bytes[index + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            out.push_back(alphabet[(group >> shift) & 0x3f]);
    }
    // One byte fills the first digit and the top two bits of the second; the four bits left over
    // stay zero. Byte 0x41 becomes group 0x410000, whose first two digits are both 16, giving
    // "QQ==".
    if (bytes.size() - index == 1) {
        std::uint32_t const group = std::uint8_t(bytes[index]) << 16;
        out += { alphabet[group >> 18], alphabet[(group >> 12) & 0x3f], '=', '=' };
    } else if (bytes.size() - index == 2) {
        // Two bytes are 16 bits spread over three digits, so the low two bits of the third digit
        // stay zero and one padding sign completes the group.
        std::uint32_t const group = (std::uint8_t(bytes[index]) << 16) | (std::uint8_t(bytes[index + 1]) << 8);
        out += { alphabet[group >> 18], alphabet[(group >> 12) & 0x3f], alphabet[(group >> 6) & 0x3f], '=' };
    }
    return out;
}

// Lenient counterpart of base64: it stops at the first padding sign and drops leftover bits
// without looking at them. Every earlier character must be in the alphabet, as a failed find is
// not checked. A caller that wants to prove strict form encodes the result again and compares.
std::string base64_decoded(std::string_view text)
{
    std::string bytes;
    std::uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // The group is never cleared. Bits already used move up and fall off the top of the
        // unsigned 32-bit number, and the 0xff mask below picks out just the wanted byte.
        group = (group << 6) | std::uint32_t(alphabet.find(c));
        bits += 6;
        // A byte is ready as soon as eight bits are pending. For "QQ==" the second digit brings
        // the count to 12 with group 0x410; shifting by the remaining 4 gives 0x41, and the four
        // spare bits are never emitted.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(char((group >> bits) & 0xff));
        }
    }
    return bytes;
}

// Wraps compressed text in an otherwise valid entry of version 1. The fixed time 7 is what the
// decoding tests expect back in their RemoteValue.
Value gz_entry(std::string_view base64_text)
{
    Value entry = Value::object();
    entry["v"] = 1;
    entry["updatedAt"] = 7;
    entry["dataGz"] = std::string(base64_text);
    return entry;
}

} // namespace

// ---- Building entries ------------------------------------------------------------------------

TEST(CloudSyncPayloadEntry, TravelsInlineUpTo131072BytesOfCompactText)
{
    auto const value = text_of_compact_size(131072);
    // Guards the helper: if the text were a byte off, the test would no longer sit exactly on the
    // inline limit.
    ASSERT_EQ(write_compact(value).size(), 131072u);
    auto const entry = build_payload_entry(value, 1234);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->data, value);
    EXPECT_FALSE(entry->data_gz.has_value());
    // The version that pushed it is the program's own.
    auto const head = R"({"v":1,"updatedAt":1234,"app":")" + std::string(core::program_version()) + R"(","data":")";
    // Only the start is compared, since the data runs to 131072 bytes. The prefix fixes the member
    // order v, updatedAt, app, data, and its closing quote shows that the value is written as a
    // plain JSON string.
    EXPECT_EQ(write_compact(payload_entry_value(*entry)).substr(0, head.size()), head);
}

// One byte past the inline limit switches the whole value to the compressed member; the two
// members are never both filled.
TEST(CloudSyncPayloadEntry, GoesGzippedAbove131072Bytes)
{
    auto const value = text_of_compact_size(131073);
    auto const entry = build_payload_entry(value, 99);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(entry->data.is_null());
    ASSERT_TRUE(entry->data_gz.has_value());

    auto const member = base64_decoded(*entry->data_gz);
    // The decoder above ignores padding and spare bits, so only encoding the bytes again and
    // getting identical text shows that the entry is in canonical form.
    EXPECT_EQ(base64(member), *entry->data_gz) << "standard padded base64";
    // All ten gzip header bytes are pinned, so a header field that varied between runs or
    // machines, such as a time stamp, would fail here.
    std::array<std::uint8_t, 10> const header { 0x1f, 0x8b, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0xff };
    ASSERT_GE(member.size(), header.size());
    for (std::size_t index = 0; index < header.size(); ++index)
        EXPECT_EQ(std::uint8_t(member[index]), header[index]) << "header byte " << index;
    // The bound of 1048576 bytes is well above the 131073 expected, so it cannot cut the result
    // short.
    EXPECT_EQ(*core::gzip_decompress(member, 1 << 20), write_compact(value));

    auto const written = payload_entry_value(*entry);
    EXPECT_TRUE(written["data"].is_null());
    // Full round trip: null data beside a filled dataGz must decode to the value, not be taken for
    // a removal.
    EXPECT_EQ(decode_payload_entry(written), RemoteEntry(RemoteValue { value, 99 }));
}

TEST(CloudSyncPayloadEntry, AbsentUnitHasNullDataAndNegativeTimesAreKept)
{
    // A unit missing locally is still sent as an entry with a time, which lets the other side tell
    // a removal from an entry that never existed. The whole text is compared here, so both null
    // members must be written out rather than omitted.
    auto const entry = build_payload_entry(std::nullopt, -5);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(write_compact(payload_entry_value(*entry)),
        R"({"v":1,"updatedAt":-5,"app":")" + std::string(core::program_version()) + R"(","data":null,"dataGz":null})");
}

TEST(CloudSyncPayloadEntry, RefusesValuesTooLargeEvenGzipped)
{
    // Six bits per letter leave about 2.25 million bytes after compression, and base64 brings that
    // back to about 3 million. The second value has the same length but shrinks to very little, so
    // the refusal depends on the compressed size and not on the original one.
    EXPECT_FALSE(build_payload_entry(Value(random_letters(3'000'000)), 1).has_value());
    // Highly compressible text of the same size fits.
    EXPECT_TRUE(build_payload_entry(Value(std::string(3'000'000, 'x')), 1).has_value());
}

// ---- Decoding entries ------------------------------------------------------------------------

TEST(CloudSyncPayloadDecode, ReadsEntriesAsTheEngineNeeds)
{
    struct Case {
        std::string_view entry;
        RemoteEntry expected;
    };
    // Versions are read leniently: "2" counts as 2, 1.9 truncates to 1, and -3 is accepted. A
    // too-new version is reported before the data is examined, so broken data under version 7 or 2
    // gives RemoteTooNew rather than RemoteUnreadable. An entry with no data at all is absent
    // whatever its version. String data is parsed as JSON text, and null data with a time means
    // the unit was cleared.
    std::array<Case, 14> const cases { {
        { R"({"v":"2","data":{"a":1}})", RemoteTooNew { 2 } },
        { R"({"v":7,"data":"not json"})", RemoteTooNew { 7 } },
        { R"({"v":1.9,"data":3,"updatedAt":10})", RemoteValue { Value(3), 10 } },
        { R"({"v":-3,"data":3})", RemoteValue { Value(3), 0 } },
        { R"({"data":"{\"a\":1}","updatedAt":"12"})", RemoteValue { json(R"({"a":1})"), 12 } },
        { R"({"data":"not json"})", RemoteUnreadable {} },
        { R"({"dataGz":"","data":5})", RemoteValue { Value(5), 0 } },
        { R"({"data":null,"updatedAt":" 1700000000000 "})", RemoteCleared { 1700000000000 } },
        { R"({"updatedAt":0})", RemoteAbsent {} },
        { R"({"v":2,"updatedAt":5})", RemoteAbsent {} },
        { R"({})", RemoteAbsent {} },
        { R"([1,2])", RemoteAbsent {} },
        { R"({"dataGz":"!!!!"})", RemoteUnreadable {} },
        { R"({"v":2,"dataGz":"!!!!"})", RemoteTooNew { 2 } },
    } };
    for (auto const& [entry, expected] : cases)
        EXPECT_EQ(decode_payload_entry(json(entry)), expected) << entry;
    // No entry at all cannot be written as JSON text, so it is checked apart from the table; it
    // counts the same as an empty object.
    EXPECT_EQ(decode_payload_entry(std::nullopt), RemoteEntry(RemoteAbsent {}));
}

TEST(CloudSyncPayloadDecode, AcceptsPaddedBase64WithBlanksAround)
{
    auto const member = *core::gzip_compress(R"({"k":[1,2]})");
    // The blanks surround the base64 text inside the JSON string, so the decoder has to strip them
    // itself before its strict check of the digits.
    auto const decoded = decode_payload_entry(gz_entry(" \n" + base64(member) + "\t "));
    EXPECT_EQ(decoded, RemoteEntry(RemoteValue { json(R"({"k":[1,2]})"), 7 }));
}

TEST(CloudSyncPayloadDecode, RefusesMalformedCompressedData)
{
    auto const member = *core::gzip_compress("[true]");
    auto const good = base64(member);
    // The untouched entry must decode first; otherwise the failures below could come from the
    // setup rather than from the damage done in each case.
    ASSERT_EQ(decode_payload_entry(gz_entry(good)), RemoteEntry(RemoteValue { json("[true]"), 7 }));

    auto bad_crc = member;
    // A gzip member ends with four checksum bytes followed by four length bytes, so the sixth byte
    // from the end lies inside the checksum. Flipping one bit there leaves the compressed data
    // itself intact, and only checksum verification can notice it.
    bad_crc[bad_crc.size() - 6] ^= 0x01;
    auto unpadded = good;
    // This case needs a compressed member whose length is not a multiple of three. If the text
    // under test is changed to one without padding, nothing is stripped here and the entry stays
    // valid.
    while (!unpadded.empty() && unpadded.back() == '=')
        unpadded.pop_back();
    // "QR==" carries one byte but leaves non-zero bits in its second digit.
    for (auto const& [name, text] : std::array<std::pair<char const*, std::string>, 6> { {
             { "crc", base64(bad_crc) },
             { "unpadded", unpadded },
             { "unused bits", "QR==" },
             { "url alphabet", base64(member).replace(0, 1, "-") },
             { "not gzip", base64("plain text") },
             { "not json", base64(*core::gzip_compress("{oops")) },
         } })
        EXPECT_EQ(decode_payload_entry(gz_entry(text)), RemoteEntry(RemoteUnreadable {})) << name << ": " << text;
}

TEST(CloudSyncPayloadDecode, StopsInflatingAt16MiB)
{
    // A JSON string of exactly the limit is read; one byte more makes the entry unreadable.
    auto const at_limit = write_compact(text_of_compact_size(max_inflated_payload));
    auto const over_limit = write_compact(text_of_compact_size(max_inflated_payload + 1));
    // Repeated letters compress to a small entry, so the limit reached here is the one on inflated
    // bytes, not one on the size of the entry.
    auto const read = decode_payload_entry(gz_entry(base64(*core::gzip_compress(at_limit))));
    ASSERT_TRUE(std::holds_alternative<RemoteValue>(read));
    // The string is two shorter than the limit because the limit counts the JSON text with its
    // quotes.
    EXPECT_EQ(std::get<RemoteValue>(read).value.get_ref<std::string const&>().size(), max_inflated_payload - 2);
    EXPECT_EQ(
        decode_payload_entry(gz_entry(base64(*core::gzip_compress(over_limit)))), RemoteEntry(RemoteUnreadable {}));
}

// Numbers and strings follow different rules. Numbers truncate toward zero and clamp to the 64-bit
// range, so 1e300 becomes the maximum. Strings must hold a whole integer, with blanks and one sign
// allowed, and are refused when out of range: "9223372036854775808" is one above the maximum and
// yields nothing. Booleans, null and arrays yield nothing as well.
TEST(CloudSyncPayloadDecode, ReadsIntegersLeniently)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::string_view value;
        std::optional<std::int64_t> expected;
    };
    for (auto const& [value, expected] : std::array<Case, 18> { {
             { "42", 42 },
             { "-42", -42 },
             { "18446744073709551615", max },
             { "1.9", 1 },
             { "-1.9", -1 },
             { "1e300", max },
             { "-1e300", min },
             { R"(" +17 ")", 17 },
             { R"("-9223372036854775808")", min },
             { R"("9223372036854775808")", std::nullopt },
             { R"("12a")", std::nullopt },
             { R"("+")", std::nullopt },
             { R"("+-1")", std::nullopt },
             { R"("1.5")", std::nullopt },
             { R"("")", std::nullopt },
             { "true", std::nullopt },
             { "null", std::nullopt },
             { "[1]", std::nullopt },
         } }) {
        // The function takes a pointer, so the parsed value is kept in a variable that outlives
        // the call.
        auto const parsed = json(value);
        EXPECT_EQ(lenient_i64(&parsed), expected) << value;
    }
    // A null pointer stands for a value that is not there and gives no number, instead of being
    // dereferenced.
    EXPECT_EQ(lenient_i64(nullptr), std::nullopt);
    // JSON text has no way to write NaN, so the value is built directly. It reads as 0, unlike the
    // other unusable inputs, which give no number.
    Value const not_a_number(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(lenient_i64(&not_a_number), 0);
}

// ---- Digests ---------------------------------------------------------------------------------

TEST(CloudSyncPayloadDigest, IgnoresMemberOrderAtEveryDepth)
{
    struct Case {
        std::optional<std::string_view> value;
        std::string_view digest;
    };
    // The digests are written out literally, so a change to the hashing or to the text being
    // hashed fails even if member order still has no effect. Such a change would also stop digests
    // already held in a CatState from matching. An absent value and JSON null share one digest.
    for (auto const& [value, digest] : std::array<Case, 5> { {
             { std::nullopt, "74234e98afe7498fb5daf1f3" },
             { "null", "74234e98afe7498fb5daf1f3" },
             { "{}", "44136fa355b3678a1146ad16" },
             { R"({"b":1,"a":[true,null]})", "51705a2c9eb3e7e410a58f69" },
             { R"({"a":[true,null],"b":1})", "51705a2c9eb3e7e410a58f69" },
         } }) {
        auto const input = value ? std::optional<Value>(json(*value)) : std::nullopt;
        EXPECT_EQ(payload_digest(input), digest) << value.value_or("absent");
    }
    EXPECT_EQ(json_digest(json(R"({"x":{"b":2,"a":1}})")), json_digest(json(R"({"x":{"a":1,"b":2}})")));
    // Only object members may be reordered freely; the order of array elements is part of the
    // value.
    EXPECT_NE(json_digest(json("[1,2]")), json_digest(json("[2,1]")));
    EXPECT_EQ(json_digest(json("{}")).size(), 24u);
}

// ---- Deciding units --------------------------------------------------------------------------

TEST(CloudSyncPayloadDecide, ServerWinsUnlessANewerLocalEditOfTheSameAccount)
{
    auto const old_value = json(R"({"x":1})");
    auto const local = json(R"({"x":2})");
    auto const remote = json(R"({"x":3})");
    // The last synced value was x=1 and the local edit came at time 1000. A local x=2 therefore
    // counts as changed since the sync, while a local x=1 does not.
    CatState const edited { payload_digest(old_value), 1000 };
    // With no synced digest there is nothing to compare the local value with, so an edit time
    // alone does not let it win.
    CatState never_synced;
    never_synced.edited_at = 1000;
    CatState no_edit_time;
    no_edit_time.synced = payload_digest(old_value);
    struct Case {
        char const* name;
        std::optional<Value> local;
        RemoteEntry remote;
        CatState state;
        SameAccount same;
        UnitDecision expected;
    };
    // A differing local value is pushed over a server entry only when four things hold: same
    // account, a synced digest, a local value that no longer matches it, and an edit time strictly
    // later than the server's. Time 1000 beats 900 but loses to 1000. Equal values are in sync
    // whatever the times say, and entries that are too new or unreadable are skipped, so neither
    // side is overwritten.
    std::vector<Case> const cases {
        { "local only", local, RemoteAbsent {}, {}, SameAccount::Yes, UnitPushLocal {} },
        { "nothing anywhere", std::nullopt, RemoteAbsent {}, {}, SameAccount::Yes, UnitInSync {} },
        { "too new", local, RemoteTooNew { 2 }, {}, SameAccount::Yes, UnitSkip {} },
        { "unreadable", local, RemoteUnreadable {}, {}, SameAccount::Yes, UnitSkip {} },
        { "cleared and absent", std::nullopt, RemoteCleared { 5 }, {}, SameAccount::Yes, UnitInSync {} },
        { "equal values", local, RemoteValue { local, 1 }, edited, SameAccount::Yes, UnitInSync {} },
        { "newer local edit", local, RemoteValue { remote, 900 }, edited, SameAccount::Yes, UnitPushLocal {} },
        { "tie goes to server", local, RemoteValue { remote, 1000 }, edited, SameAccount::Yes,
            UnitApplyRemote { remote } },
        { "other account", local, RemoteValue { remote, 900 }, edited, SameAccount::No, UnitApplyRemote { remote } },
        { "other account cleared", local, RemoteCleared { 900 }, edited, SameAccount::No, UnitRemoveLocal {} },
        { "newer local than removal", local, RemoteCleared { 900 }, edited, SameAccount::Yes, UnitPushLocal {} },
        { "never synced", local, RemoteValue { remote, 900 }, never_synced, SameAccount::Yes,
            UnitApplyRemote { remote } },
        { "unchanged since sync", old_value, RemoteValue { remote, 900 }, edited, SameAccount::Yes,
            UnitApplyRemote { remote } },
        { "no edit time", local, RemoteValue { remote, 900 }, no_edit_time, SameAccount::Yes,
            UnitApplyRemote { remote } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(decide_unit(c.local, c.remote, c.state, c.same), c.expected) << c.name;
}

// ---- Collecting categories -------------------------------------------------------------------

TEST(CloudSyncPayloadCollect, PrefsUnitJoinsPrefsWithoutShortcutsAndTheTrimmedTheme)
{
    struct Case {
        char const* name;
        std::optional<std::string_view> prefs;
        std::optional<std::string_view> theme;
        // No value here means that the category must produce no units at all, which differs from a
        // unit with empty prefs.
        std::optional<std::string_view> unit;
    };
    // Prefs that parse but are not an object count as empty, and the unit is still made. Prefs
    // that do not parse, with no theme file beside them, give no unit. A theme that is blank after
    // trimming leaves out the theme member, yet its file is enough to produce the unit.
    for (auto const& c : std::array<Case, 6> { {
             { "nothing", std::nullopt, std::nullopt, std::nullopt },
             { "theme only", std::nullopt, "dark\n", R"({"prefs":{},"theme":"dark"})" },
             { "blank theme", std::nullopt, "   ", R"({"prefs":{}})" },
             { "prefs", R"({"a":1,"shortcuts":{"k":"x"},"b":[2]})", std::nullopt, R"({"prefs":{"a":1,"b":[2]}})" },
             { "prefs not an object", "[1]", " light ", R"({"prefs":{},"theme":"light"})" },
             { "unparsable prefs", "{oops", std::nullopt, std::nullopt },
         } }) {
        // Each row gets its own home, because a prefs or theme file left by an earlier row would
        // change the result of the next.
        ConfigHome home { "kovex-cloud-sync-payloads", kovex::testing::CreateFolder::Yes };
        if (c.prefs)
            write_file(home.file("prefs.json"), *c.prefs);
        if (c.theme)
            write_file(home.file("theme.txt"), *c.theme);
        auto const payload = collect_category_payload(SyncCategory::DesktopPrefs);
        if (!c.unit) {
            EXPECT_TRUE(payload.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(payload.size(), 1u) << c.name;
        EXPECT_EQ(write_compact(payload.at("state")), *c.unit) << c.name;
    }
}

// Any prefs file that parses yields a unit, with an empty object when shortcuts are missing or not
// an object. The compact texts are compared, so the shortcuts must also keep the order of the
// file, b before a.
TEST(CloudSyncPayloadCollect, HotkeysUnitHoldsOnlyAnObjectOfShortcuts)
{
    for (auto const& [prefs, unit] : std::array<std::pair<std::string_view, std::string_view>, 4> { {
             { R"({"shortcuts":null})", R"({"shortcuts":{}})" },
             { R"({"a":1})", R"({"shortcuts":{}})" },
             { R"({"shortcuts":{"b":"B","a":"A"}})", R"({"shortcuts":{"b":"B","a":"A"}})" },
             { "7", R"({"shortcuts":{}})" },
         } }) {
        ConfigHome home { "kovex-cloud-sync-payloads", kovex::testing::CreateFolder::Yes };
        write_file(home.file("prefs.json"), prefs);
        auto const payload = collect_category_payload(SyncCategory::DesktopHotkeys);
        ASSERT_EQ(payload.size(), 1u) << prefs;
        EXPECT_EQ(write_compact(payload.at("state")), unit) << prefs;
    }
    // With no prefs file there is no unit, in contrast to the empty shortcuts that a file holding
    // 7 gives.
    ConfigHome empty { "kovex-cloud-sync-payloads", kovex::testing::CreateFolder::Yes };
    EXPECT_TRUE(collect_category_payload(SyncCategory::DesktopHotkeys).empty());
}

TEST(CloudSyncPayloadCollect, CanvasAndDockTakeTheWholeFileOfAnyKind)
{
    ConfigHome home { "kovex-cloud-sync-payloads", kovex::testing::CreateFolder::Yes };
    write_file(home.file("canvas.json"), R"([1,"two"])");
    // These two bytes can never occur in UTF-8, so the file cannot be read as JSON text and the
    // category stays empty.
    write_file(home.file("layout.json"), "\xff\xfe");
    auto const canvas = collect_category_payload(SyncCategory::DesktopCanvas);
    ASSERT_EQ(canvas.size(), 1u);
    EXPECT_EQ(canvas.at("state"), json(R"([1,"two"])"));
    EXPECT_TRUE(collect_category_payload(SyncCategory::DesktopDock).empty()) << "not UTF-8";
    write_file(home.file("layout.json"), "null");
    // A file holding null is a unit whose value is null, not a missing unit.
    EXPECT_EQ(collect_category_payload(SyncCategory::DesktopDock).at("state"), Value(nullptr));
}

TEST(CloudSyncPayloadCollect, ChartsAreTheMembersOfTheSyncEntries)
{
    ConfigHome home { "kovex-cloud-sync-payloads", kovex::testing::CreateFolder::Yes };
    PayloadSources sources;
    std::optional<Value> seen;
    sources.chart_sync_entries = [&](Value const& state) -> std::optional<Value> {
        seen = state;
        if (!state.contains("charts"))
            return std::nullopt;
        return json(R"({"slot2":{"chart":"dock","prefs":{}},"slot10":{"chart":"canvas:3","prefs":{}}})");
    };
    EXPECT_TRUE(collect_category_payload(SyncCategory::DesktopCharts, sources).empty()) << "no file";

    write_file(home.file("chart_state.json"), "[]");
    EXPECT_TRUE(collect_category_payload(SyncCategory::DesktopCharts, sources).empty()) << "not an object";
    // The source was not called for the missing file or for the array, so a source may rely on
    // receiving an object.
    EXPECT_FALSE(seen.has_value());

    write_file(home.file("chart_state.json"), R"({"other":1})");
    EXPECT_TRUE(collect_category_payload(SyncCategory::DesktopCharts, sources).empty()) << "not a chart state";

    write_file(home.file("chart_state.json"), R"({"charts":{}})");
    auto const payload = collect_category_payload(SyncCategory::DesktopCharts, sources);
    ASSERT_EQ(payload.size(), 2u);
    // Units are ordered by key as text, so slot10 comes before slot2 because the character 1 sorts
    // before 2.
    EXPECT_EQ(payload.begin()->first, "slot10");
    EXPECT_EQ(payload.at("slot2"), json(R"({"chart":"dock","prefs":{}})"));
    // The program's source reads the file as a chart state: its dock chart takes number 1.
    EXPECT_EQ(collect_category_payload(SyncCategory::DesktopCharts),
        (CategoryPayload { { "slot1", json(R"({"chart":"dock","prefs":{}})") } }));
}

TEST(CloudSyncPayloadCollect, DockPresetsKeyedByIdLaterWinsFailuresLeftOut)
{
    PayloadSources sources;
    // The folder is ignored and the units are fixed, which is why this test needs no config home.
    sources.dock_presets = [](std::filesystem::path const&) {
        return std::vector<DockPresetUnit> {
            { "b", json(R"({"id":"b","n":1})") },
            { "a", std::nullopt },
            { "b", json(R"({"id":"b","n":2})") },
            { "c", json(R"({"id":"c"})") },
        };
    };
    auto const payload = collect_category_payload(SyncCategory::DesktopDockPresets, sources);
    // Four units come in and two come out: a has no value and is dropped, and the second b
    // replaces the first under the same key.
    ASSERT_EQ(payload.size(), 2u);
    EXPECT_EQ(payload.at("preset-b"), json(R"({"id":"b","n":2})"));
    EXPECT_EQ(payload.at("preset-c"), json(R"({"id":"c"})"));
}

TEST(CloudSyncPayloadCollect, ThePresetsSourceIsThePresetsFile)
{
    core::ManualClock const clock;
    ConfigHome home { "kovex-cloud-sync-payloads", kovex::testing::CreateFolder::Yes };
    std::vector<DockPreset> presets;
    ASSERT_TRUE(create_preset(presets, "Morning", PresetContent {}, 1000));
    ASSERT_TRUE(write_dock_presets_file(presets, clock));

    auto const payload = collect_category_payload(SyncCategory::DesktopDockPresets);
    ASSERT_EQ(payload.size(), 1u);
    // The id is assigned when the preset is created, so the expected key is built from the preset
    // itself rather than from a literal.
    EXPECT_EQ(payload.begin()->first, "preset-" + presets[0].id);
    EXPECT_EQ(payload.begin()->second, dock_preset_to_json(presets[0]));
}

// ---- Backups ---------------------------------------------------------------------------------

TEST(CloudSyncPayloadBackup, CopiesEachFileOnceAndNeverOverwrites)
{
    // The two files start in different states: prefs already has a backup from earlier, theme has
    // none. One call must keep the first backup and create the second.
    ConfigHome home { "kovex-cloud-sync-payloads", kovex::testing::CreateFolder::Yes };
    write_file(home.file("prefs.json"), R"({"new":true})");
    write_file(home.file("prefs.json.before-sync"), R"({"old":true})");
    // The line ending is there to show that the backup is an exact copy, unlike the collected
    // theme, which is trimmed.
    write_file(home.file("theme.txt"), "dark\r\n");
    backup_category_files(SyncCategory::DesktopPrefs);
    EXPECT_EQ(read_file(home.folder() / "prefs.json.before-sync"), R"({"old":true})");
    EXPECT_EQ(read_file(home.folder() / "theme.txt.before-sync"), "dark\r\n");

    // The second call runs after the file has changed. The backup must still hold the earlier
    // content, or a later sync would replace the user's original with already synced data.
    write_file(home.file("theme.txt"), "light");
    backup_category_files(SyncCategory::DesktopPrefs);
    EXPECT_EQ(read_file(home.folder() / "theme.txt.before-sync"), "dark\r\n");

    backup_category_files(SyncCategory::DesktopCanvas);
    EXPECT_FALSE(fs::exists(home.folder() / "canvas.json.before-sync")) << "missing files are skipped";
}
