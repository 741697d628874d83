// The market socket's binary codec: splitting messages, every record the server sends with its
// checks and error texts, symbol cleaning and UTF-8 repair, the client's own records, and both
// directions against the sandbox's independent writer and reader.
#include "market_records.h"

#include <kovex/net/binwire.h>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

using namespace kovex::net::binwire;
using namespace std::string_literals;

namespace {

// The Wire writer below copies each value's own memory, so on a big-endian host the hand-written
// records would come out with their fields reversed. The build stops here rather than letting the
// byte tables fail one by one.
static_assert(std::endian::native == std::endian::little, "the test writes its fields as the host lays them out");

// Record bytes written by hand, field after field, little-endian.
class Wire {
public:
    // These writers exist for their parameter types. An int literal such as 7 passed straight to
    // put would add four bytes, while u8(7) adds one and u16(7) two, so the method name fixes the
    // width on the wire. Each returns the Wire itself, which lets a record be written as one
    // chain.
    Wire& u8(std::uint8_t value) { return put(value); }
    Wire& u16(std::uint16_t value) { return put(value); }
    Wire& u32(std::uint32_t value) { return put(value); }
    Wire& u64(std::uint64_t value) { return put(value); }
    Wire& i32(std::int32_t value) { return put(value); }
    Wire& i64(std::int64_t value) { return put(value); }
    Wire& f64(double value) { return put(value); }
    // A text with a one-byte length before it. The cast keeps only the low eight bits of the size,
    // so the text must be at most 255 bytes: 256 would write a length of 0 followed by 256 bytes.
    Wire& text8(std::string_view text)
    {
        u8(static_cast<std::uint8_t>(text.size()));
        return raw(text);
    }
    // Adds the bytes with no length. A plain literal becomes a view that ends at its first zero
    // byte, so text holding zeros has to come in as a std::string, which is why the tables use the
    // s suffix.
    Wire& raw(std::string_view bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Grows the record by count zero bytes, for padding and for fields a test leaves at zero. A
    // count of 0 changes nothing, which depth_record relies on when it has no stray bytes to add.
    Wire& zeros(std::size_t count)
    {
        m_bytes.resize(m_bytes.size() + count, 0);
        return *this;
    }

    // A view into m_bytes, good only while this Wire lives and until the next write, which may
    // move the storage. On a temporary Wire it lasts to the end of the full expression, so the
    // tests decode it within that same expression.
    Bytes bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    // Turns the value into an array of its own bytes and appends them in memory order: u16(0xBEEF)
    // adds EF then BE. Integers and doubles alike go through here, so a double is written as its
    // bit pattern and not converted.
    template<typename T>
    Wire& put(T value)
    {
        auto const raw = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value);
        m_bytes.insert(m_bytes.end(), raw.begin(), raw.end());
        return *this;
    }

    std::vector<std::uint8_t> m_bytes;
};

Bytes bytes_of(std::string_view text)
{
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

// Copies the bytes, so the text outlives the message it was viewed in.
std::string text_of(Bytes bytes)
{
    return { reinterpret_cast<char const*>(bytes.data()), bytes.size() };
}

// A quote record with the symbol's bytes after the fixed part and `cut` bytes left off the end.
Wire quote_record(std::string_view symbol, std::size_t cut = 0)
{
    Wire wire;
    // The length byte gives the whole symbol even when bytes are cut, so a cut record promises
    // more than it holds. The fixed part is 40 bytes, 16 on this line and 24 on the next, so
    // "AAPLX" with one byte cut makes 44 bytes where 45 are needed.
    wire.u8(1).u8(1).u8(0).u8(static_cast<std::uint8_t>(symbol.size())).u16(12).u16(3).u64(1'700'000'000'123);
    // Prices travel as whole millionths: 189'250'000 reads back as 189.25 and -1 as -1e-6. The cut
    // must not exceed the symbol's size, or the subtraction wraps and the whole symbol is written.
    wire.i64(189'250'000).i64(-1).u32(300).u32(500).raw(symbol.substr(0, symbol.size() - cut));
    return wire;
}

// The record decoded as a T; none, with the error reported, when it fails or is of another kind.
template<typename T>
std::optional<T> decoded_as(Bytes record)
{
    // The failures are added without ending the test, since a gtest ASSERT cannot be used in a
    // function that returns a value. Callers go on with value_or of an empty record, so their next
    // comparison still runs, with the cause already reported.
    auto decoded = decode_market_record(record);
    if (!decoded) {
        ADD_FAILURE() << "the record fails: " << decoded.error().message;
        return std::nullopt;
    }
    // The record is moved out of the local variant, which is dropped on return.
    if (auto* held = std::get_if<T>(&*decoded))
        return std::move(*held);
    ADD_FAILURE() << "the record decodes to kind " << decoded->index();
    return std::nullopt;
}

// Gives "decoded" for a record that decodes, so a table expecting an error shows a readable
// mismatch instead of reading the error of a success.
std::string error_of(Bytes record)
{
    auto decoded = decode_market_record(record);
    return decoded ? "decoded" : decoded.error().message;
}

// One part of a split message, as the tables write it: a record's bytes, or a framing error.
struct Part {
    // One of the two texts is filled at most. An empty record leaves both empty, which still
    // differs from a framing error because an error carries a text.
    std::string record;
    std::string error;
    bool operator==(Part const&) const = default;
};

std::vector<Part> parts_of(Bytes message)
{
    std::vector<Part> parts;
    // A part is either the view of a record or the text of a framing error. Records are copied
    // into owned strings here, so the result can be compared after the message is gone.
    for (auto const& part : split_market_frame(message)) {
        if (auto const* record = std::get_if<Bytes>(&part))
            parts.push_back({ text_of(*record), {} });
        else
            parts.push_back({ {}, std::get<std::string>(part) });
    }
    return parts;
}

} // namespace

TEST(MarketFrameSplit, DeliversRecordsUpToTheFramingError)
{
    struct Case {
        std::string_view name;
        std::string message;
        std::vector<Part> expected;
    };
    // Each record is preceded by its length in four little-endian bytes. In the first failing case
    // the length says 5 and "abc" leaves 3. In the case that goes on after an error, the length FF
    // FF FF FF is 4294967295 and five bytes remain; they would frame a record "b" of their own,
    // but splitting has ended, since a bad length leaves no way to find the next record.
    for (auto const& [name, message, expected] : std::array<Case, 8> { {
             { "empty message", "", {} },
             { "length beyond the bytes", "\x05\0\0\0abc"s, { { {}, "record of 5 bytes, 3 left" } } },
             { "stray bytes after a record", "\x02\0\0\0ab\x01\x02"s, { { "ab", {} }, { {}, "2 trailing bytes" } } },
             { "too short for a length", "\x01\0\0"s, { { {}, "3 trailing bytes" } } },
             { "empty record", "\0\0\0\0"s, { { "", {} } } },
             { "two records", "\x01\0\0\0a\x03\0\0\0xyz"s, { { "a", {} }, { "xyz", {} } } },
             { "nothing after the error", "\x01\0\0\0a\xff\xff\xff\xff\x01\0\0\0b"s,
                 { { "a", {} }, { {}, "record of 4294967295 bytes, 5 left" } } },
             { "a record to the last byte", "\x03\0\0\0abc"s, { { "abc", {} } } },
         } })
        EXPECT_EQ(parts_of(bytes_of(message)), expected) << name;
}

TEST(MarketFrameSplit, RecordsAreViewsIntoTheMessage)
{
    // The message is a named variable because the parts point into it and are read after the split
    // has returned.
    auto const message = "\x01\0\0\0a\x02\0\0\0bc"s;
    auto const parts = split_market_frame(bytes_of(message));
    // Fatal, because the lines below index both parts.
    ASSERT_EQ(parts.size(), 2U);
    // The first record starts after its four length bytes, at 4. It is one byte long, and four
    // more length bytes follow it, so the second starts at 4 + 1 + 4 = 9. Equal addresses show
    // that nothing was copied.
    EXPECT_EQ(std::get<Bytes>(parts[0]).data(), bytes_of(message).data() + 4);
    EXPECT_EQ(std::get<Bytes>(parts[1]).data(), bytes_of(message).data() + 9);
}

TEST(MarketRecordDecode, FailsWithTheErrorOfWhatRanShort)
{
    struct Case {
        std::string_view name;
        Wire record;
        std::string_view error;
    };
    // Writes a depth record up to and including its slot count: 8 bytes of header, the symbol's
    // 32-byte field, 8 more bytes and the count, 49 in all. The lambda returns by value, so each
    // use extends its own copy.
    auto const depth_header = [] { return Wire().u8(1).u8(4).u8(3).zeros(5).raw("SPY").zeros(29 + 8).u8(0); };
    // Fixed-layout records are measured as a whole, so their errors give the record's full size;
    // compact ones are read field by field, so theirs give the width of the field that ran short
    // and the bytes left. A trade needs 96 bytes plus its symbol, so 97 is short for two letters.
    // A depth record needs 56 bytes plus 24 slots of 32, which is 824, so 823 is one short. In the
    // backlog, the first print takes all the bytes and the second fails on its 8-byte price.
    for (auto const& [name, record, error] : std::array<Case, 19> { {
             { "empty", Wire(), "empty record" },
             { "one fixed-layout byte", Wire().u8(1), "nanex record of 1 bytes" },
             { "fixed-layout header cut", Wire().u8(1).u8(1).u8(0), "nanex record of 3 bytes" },
             { "quote one symbol byte short", quote_record("AAPLX", 1), "quote of 44 bytes" },
             { "quote without its fixed part", Wire().u8(1).u8(1).u8(0).u8(0).zeros(35), "quote of 39 bytes" },
             { "trade one symbol byte short", Wire().u8(1).u8(2).u8(0).u8(2).zeros(92).raw("X"), "trade of 97 bytes" },
             { "depth below its slots", depth_header().zeros(823 - 49), "level2 of 823 bytes" },
             { "compact without its kind", Wire().u8(0xA1), "need 1 bytes, have 0" },
             { "auth reply cut in its status", Wire().u8(0xA1).u8(0x81).u32(7).u8(200), "need 2 bytes, have 1" },
             { "text longer than the record", Wire().u8(0xA1).u8(0x85).u32(1).u16(500).u8(9).raw("slow"),
                 "need 9 bytes, have 4" },
             { "backlog counting more prints than it has",
                 Wire().u8(0xA1).u8(0x11).text8("SPY").u16(3).i64(1).u32(1).u32(2).u32(3).u64(4),
                 "need 8 bytes, have 0" },
             { "subscribe reply counting more rejections",
                 Wire().u8(0xA1).u8(0x82).u32(2).u16(207).text8("").u16(0).u16(2).u8(1).text8("ZZZ"),
                 "need 1 bytes, have 0" },
             { "expiries counting a thousand, holding none", Wire().u8(0xA1).u8(0x86).u32(3).u16(200).u16(1000),
                 "need 4 bytes, have 0" },
             { "contracts cut in a strike",
                 Wire().u8(0xA1).u8(0x87).u32(4).u16(200).u16(65535).u8('C').i64(1).text8("X").u8('P').raw("abc"),
                 "need 8 bytes, have 3" },
             { "exchange table cut in a code", Wire().u8(0xA1).u8(0x92).u16(2).u16(1).text8("NQEX").u8(3),
                 "need 2 bytes, have 1" },
             { "snapshot cut in its bid", Wire().u8(0xA1).u8(0x10).text8("SPY").u64(0b110).u64(0).raw("abc"),
                 "need 8 bytes, have 3" },
             { "snapshot cut in a skipped text",
                 Wire().u8(0xA1).u8(0x10).text8("SPY").u64(1ULL << 26).u64(0).u8(10).raw("ab"),
                 "need 10 bytes, have 2" },
             { "snapshot cut in its masks", Wire().u8(0xA1).u8(0x10).text8("SPY").u64(0).u32(0),
                 "need 8 bytes, have 4" },
             { "market status without its time", Wire().u8(0xA1).u8(0x91).text8("US").u8(1), "need 8 bytes, have 0" },
         } })
        EXPECT_EQ(error_of(record.bytes()), error) << name;
}

TEST(MarketRecordDecode, IgnoresFamiliesKindsAndSubTypesItDoesNotRead)
{
    struct Case {
        std::string_view name;
        Wire record;
    };
    // Unread kinds must decode without an error, so that a record the client does not know does
    // not look like a broken one. Sub-type 3 claims a symbol of 200 bytes and has none: the
    // symbol's length must not be checked until the sub-type is known to be one that is read.
    for (auto const& [name, record] : std::array<Case, 7> { {
             { "first byte 2", Wire().u8(2) },
             { "first byte 0 with more", Wire().u8(0).u32(99) },
             { "compact kind 0x8a", Wire().u8(0xA1).u8(0x8A) },
             { "the client's own heartbeat", Wire().u8(0xA1).u8(0x04).u32(5) },
             { "fixed-layout sub-type 3", Wire().u8(1).u8(3).u8(0).u8(200) },
             { "fixed-layout sub-type 0", Wire().u8(1).u8(0).u8(0).u8(0) },
             { "fixed-layout sub-type 255", Wire().u8(1).u8(255).u8(0).u8(0).zeros(900) },
         } }) {
        EXPECT_TRUE(decoded_as<IgnoredRecord>(record.bytes())) << name;
    }
}

TEST(FixedLayoutRecords, QuoteReadsItsFieldsOnceItsSymbolIsWhole)
{
    // The symbol is needed in full before the record counts as a quote, even though its prices and
    // sizes are all present: 40 + 5 bytes are needed and 44 are there.
    EXPECT_EQ(error_of(quote_record("eAAPL", 1).bytes()), "quote of 44 bytes");
    EXPECT_EQ(decoded_as<QuoteRecord>(quote_record("eAAPL").bytes()),
        (QuoteRecord { "AAPL", 12, 3, 1'700'000'000'123, 189.25, -1e-6, 300, 500 }));

    // Bytes after the symbol are not part of it.
    auto longer = quote_record("MSFT");
    // Were the symbol read to the end of the record instead of by its length byte, it would come
    // out as "MSFTjunk".
    longer.raw("junk");
    EXPECT_EQ(decoded_as<QuoteRecord>(longer.bytes()).value_or(QuoteRecord {}).symbol, "MSFT");
}

TEST(FixedLayoutRecords, TradeReadsEveryFieldAndItsFurtherPrices)
{
    Wire record;
    // The bytes set to 0xEE, and the second u16, are ones the decoded trade does not show, so a
    // field read from a wrong offset picks up a value the expected record lacks. The lone 0xFF is
    // a signed byte and reads as -1.
    record.u8(1).u8(2).u8(0xEE).u8(5).u16(17).u16(0xFFFF).u64(1'700'000'000'456).u8(0xEE).u8(0xFF).u8(0x83).u8(0xEE);
    record.u32(100).u32(42).u32(0xEEEEEEEE).u64(2'000'000).i64(410'500'000);
    // Writes 2.5 to 7.5 as millionths, 2'500'000 for i = 2. The prices all differ, so two fields
    // swapped in the decoder cannot pass.
    for (std::int64_t i = 2; i <= 7; ++i)
        record.i64(i * 1'000'000 + 500'000);
    // The length byte of 5 counts the leading x, which cleaning then drops.
    record.raw("xMSFT");
    TradeRecord const expected { "MSFT", 17, 1'700'000'000'456, -1, 0x83, 100, 42, 2'000'000, 410.5, 2.5, 3.5, 4.5, 5.5,
        6.5, 7.5 };
    EXPECT_EQ(decoded_as<TradeRecord>(record.bytes()), expected);
}

TEST(SymbolCleaning, DropsOneLeadingLowercaseLetter)
{
    struct Case {
        std::string_view symbol;
        std::string_view cleaned;
    };
    // Only one letter goes, so "aeX" keeps its e and "e" alone becomes empty. The backquote and
    // the brace are the ASCII neighbours of a and z, which pins both ends of the range.
    for (auto const [symbol, cleaned] : std::array<Case, 9> { {
             { "eAAPL", "AAPL" },
             { "AAPL", "AAPL" },
             { "e", "" },
             { "Apple", "Apple" },
             { "", "" },
             { "aeX", "eX" },
             { "zZ", "Z" },
             { "`X", "`X" },
             { "{X", "{X" },
         } }) {
        EXPECT_EQ(clean_symbol(std::string(symbol)), cleaned) << symbol;
        // The same table through a whole quote shows that the decoder applies the cleaning. A
        // record that failed to decode would also give an empty symbol, but decoded_as has
        // reported the failure by then.
        EXPECT_EQ(decoded_as<QuoteRecord>(quote_record(symbol).bytes()).value_or(QuoteRecord {}).symbol, cleaned)
            << symbol;
    }
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidPartOnce)
{
    struct Case {
        std::string_view name;
        std::string_view bytes;
        std::string_view text;
    };
    // The number of replacement characters depends on how far a sequence could still have been
    // valid. F0 9F 98 is a proper start of a four-byte character, so the three bytes give one
    // replacement and the z after them survives. ED cannot be followed by A0, nor F4 by 90, so
    // there each byte is replaced by itself: three for the surrogate and four beyond the range.
    for (auto const [name, bytes, text] : std::array<Case, 9> { {
             { "ASCII", "AAPL", "AAPL" },
             { "two-byte character", "caf\xC3\xA9", "caf\xC3\xA9" },
             { "four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80" },
             { "lone continuation", "a\x80z", "a\uFFFDz" },
             { "cut four-byte character", "\xF0\x9F\x98z", "\uFFFDz" },
             { "overlong encoding", "\xC0\x80", "\uFFFD\uFFFD" },
             { "surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD" },
             { "beyond U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD" },
             { "bytes never in UTF-8", "\xFF\xFE", "\uFFFD\uFFFD" },
         } }) {
        EXPECT_EQ(utf8_lossy(bytes_of(bytes)), text) << name;
        // Sends the same bytes as the message of a server error, so the repair is checked where a
        // record's text is read and not just in the function alone.
        auto const record = Wire().u8(0xA1).u8(0x85).u32(1).u16(500).text8(bytes);
        EXPECT_EQ(decoded_as<ServerErrorRecord>(record.bytes()).value_or(ServerErrorRecord {}).message, text) << name;
    }
}

namespace {

// The id must fit the eight bytes an entry has for it, because depth_record pads with 8 minus its
// size. "MM" leaves room for six digits.
std::string mmid_of(std::size_t entry)
{
    return "MM" + std::to_string(entry);
}

// A book with all 24 venue slots written (slot i at venue i + 1) and `written` market-maker
// entries (entry i at venue 100 + i), then `stray` bytes that make no whole entry.
Wire depth_record(std::uint8_t slot_count, std::uint16_t entry_count, std::size_t written, std::size_t stray)
{
    Wire wire;
    // The symbol's five bytes and 27 zeros fill its 32-byte field. The 0xEE runs here and below
    // stand in bytes the decoder should pass over, so reading one by mistake gives a value that
    // cannot match.
    wire.u8(1).u8(4).u8(5).zeros(5).raw("eMSFT").zeros(27).u64(0xEEEE'EEEE'EEEE'EEEE);
    // These eight bytes bring the header to 56, where the slots begin. The two counts are written
    // as given, whatever follows them, which lets a case claim more or fewer entries than it
    // holds.
    wire.u8(slot_count).u8(0xEE).u16(entry_count).u32(0xEEEEEEEE);
    // A slot is 32 bytes: two doubles, two sizes, the venue and six of padding. The values grow
    // with i, so a slot read at a wrong stride shows. All 24 are written even when slot_count is
    // lower, since the entries start after the full set.
    for (std::uint16_t i = 0; i < 24; ++i)
        wire.f64(100 + i + 0.5).f64(101 + i + 0.25).u32(10U * i).u32(20U * i).u16(i + 1).zeros(6);
    // An entry is 40 bytes: 8 + 8 + 4 + 4 + 2 + 2 + 8 + 4. The id is padded with zeros to its
    // eight bytes.
    for (std::uint16_t i = 0; i < written; ++i)
        wire.f64(i + 0.125)
            .f64(i + 0.75)
            .u32(i)
            .u32(i + 1U)
            .u16(100 + i)
            .u16(0xEEEE)
            .raw(mmid_of(i))
            .zeros(8 - mmid_of(i).size())
            .u32(0xEEEEEEEE);
    return wire.zeros(stray);
}

} // namespace

TEST(DepthRecords, ClampSlotsToTheLayoutAndEntriesToTheLength)
{
    struct Case {
        std::uint8_t slot_count;
        std::uint16_t entry_count;
        std::size_t written;
        std::size_t stray;
        std::size_t slots;
        std::size_t entries;
    };
    // The decoder takes the smaller of what is claimed and what fits. Thirty slots become the
    // layout's 24. Ten entries claimed over three written and 39 stray bytes give three, as 39 is
    // one short of an entry. With 40 stray bytes a fourth entry would fit, but the count of 3
    // holds. In the second row the counts are the smaller side, so 5 slots and 2 entries are taken
    // although more are there.
    for (auto const [slot_count, entry_count, written, stray, slots, entries] : std::array<Case, 5> { {
             { 30, 10, 3, 39, 24, 3 },
             { 5, 2, 4, 0, 5, 2 },
             { 0, 0, 0, 0, 0, 0 },
             { 24, 65535, 1, 0, 24, 1 },
             { 255, 3, 3, 40, 24, 3 },
         } }) {
        auto const depth = decoded_as<DepthRecord>(depth_record(slot_count, entry_count, written, stray).bytes())
                               .value_or(DepthRecord {});
        EXPECT_EQ(depth.symbol, "MSFT");
        // Fatal, since the loops below index up to the expected sizes. The braces turn the count
        // into an int, which prints as a number and not as a character.
        ASSERT_EQ(depth.slots.size(), slots) << int { slot_count };
        ASSERT_EQ(depth.entries.size(), entries) << entry_count;
        // The slots have no id on the wire, so theirs stays empty.
        for (std::uint16_t i = 0; i < slots; ++i)
            EXPECT_EQ(depth.slots[i],
                (DepthLevel {
                    100 + i + 0.5, 101 + i + 0.25, 10U * i, 20U * i, static_cast<std::uint16_t>(i + 1), "" }));
        for (std::uint16_t i = 0; i < entries; ++i)
            EXPECT_EQ(depth.entries[i],
                (DepthLevel { i + 0.125, i + 0.75, i, i + 1U, static_cast<std::uint16_t>(100 + i), mmid_of(i) }));
    }
}

TEST(DepthRecords, SymbolIsAtMostItsThirtyTwoBytes)
{
    Wire wire;
    // The length byte says 200, but the field holds 32: the 26 letters and six digits. The eight
    // bytes of "overflow" lie right after it and would join the symbol if the length were
    // followed. The zeros after them bring the record to 864 bytes, above the 824 it needs, and
    // leave both counts at 0.
    wire.u8(1).u8(4).u8(200).zeros(5).raw("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345").raw("overflow").zeros(816);
    EXPECT_EQ(
        decoded_as<DepthRecord>(wire.bytes()).value_or(DepthRecord {}).symbol, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST(DepthRecords, MarketMakerIdEndsAtItsFirstZeroByte)
{
    struct Case {
        std::string_view name;
        std::string mmid;
        std::string_view expected;
    };
    // Each id is exactly eight bytes, as the entry built below needs. Text after the first zero is
    // dropped even when it is readable, so "AB", a zero and "CD" gives "AB", and the repair of bad
    // UTF-8 applies to what is left.
    for (auto const& [name, mmid, expected] : std::array<Case, 5> { {
             { "eight letters", "ABCDEFGH", "ABCDEFGH" },
             { "four letters and four zeros", "GSCO\0\0\0\0"s, "GSCO" },
             { "zero first", "\0BCDEFGH"s, "" },
             { "letters after a zero", "AB\0CD\0\0\0"s, "AB" },
             { "invalid UTF-8", "\xFFMM\0\0\0\0\0"s, "\uFFFDMM" },
         } }) {
        // The header claims one entry and none is written, so the 40 bytes added next are that
        // entry.
        auto wire = depth_record(0, 1, 0, 0);
        // The four bytes after the id are not part of it.
        wire.f64(1).f64(2).u32(3).u32(4).u16(5).u16(0).raw(mmid).raw("ZZZZ");
        auto const entries = decoded_as<DepthRecord>(wire.bytes()).value_or(DepthRecord {}).entries;
        ASSERT_EQ(entries.size(), 1U) << name;
        EXPECT_EQ(entries[0].mmid, expected) << name;
    }
}

TEST(SnapshotRecords, StopAtTheFirstPresentIdWithoutAWireType)
{
    // The second mask covers ids from 64 up, so id 70 is its bit 6. Ids 1 and 2 are read as prices
    // before it. With no wire type for 70 its width is unknown and nothing after it can be
    // located, so reading ends there without an error and keeps the two prices.
    auto const record = Wire()
                            .u8(0xA1)
                            .u8(0x10)
                            .text8("eSPY")
                            .u64((1ULL << 1) | (1ULL << 2))
                            .u64(1ULL << (70 - 64))
                            .i64(501'250'000)
                            .i64(501'270'000)
                            .raw("whatever follows");
    QuoteSnapshotRecord expected;
    expected.symbol = "SPY";
    expected.bid = 501.25;
    expected.ask = 501.27;
    EXPECT_EQ(decoded_as<QuoteSnapshotRecord>(record.bytes()), expected);
}

TEST(SnapshotRecords, ReadEveryIdsWireTypeAndKeepOnlyTheKeptIds)
{
    // The wire type of ids 0–67 in order: 4 four bytes, P price, U uint32, L uint64, I int32,
    // J int64, T text8, B one byte, D IEEE double.
    constexpr std::string_view types = "4PPUUUUPLP"
                                       "UUIUULPPPP"
                                       "PLP4PPTTIB"
                                       "BTTP4BJPP4"
                                       "4PP44PDIID"
                                       "DDDDDDDDDD"
                                       "IJDDDIII";
    // A letter's place in the string is its id, so a dropped or doubled letter would shift the ids
    // after it. The length check catches that at build time.
    static_assert(types.size() == 68);
    Wire record;
    // Every id 0–67 present, and 69, which ends the reading.
    record.u8(0xA1).u8(0x10).text8("QQQ").u64(~0ULL).u64(0b10'1111);
    // Each value is made from its id, so an expected field shows which id it came from: id 2 gives
    // the price 2.25, id 3 the number 1003 and id 36 the value -36'000'000'000'000. One id read
    // with a wrong width moves the reading of those after it, and their values no longer match.
    for (std::size_t id = 0; id < types.size(); ++id) {
        auto const n = static_cast<std::int64_t>(id);
        switch (types[id]) {
        case '4': record.u32(static_cast<std::uint32_t>(id)); break;
        case 'P': record.i64(n * 1'000'000 + 250'000); break;
        case 'U': record.u32(static_cast<std::uint32_t>(1000 + id)); break;
        case 'L': record.u64(1'700'000'000'000 + id); break;
        case 'I': record.i32(static_cast<std::int32_t>(-n)); break;
        case 'J': record.i64(-n * 1'000'000'000'000); break;
        case 'T': record.text8("t" + std::to_string(id)); break;
        case 'B': record.u8(static_cast<std::uint8_t>(id)); break;
        case 'D': record.f64(static_cast<double>(id) + 0.5); break;
        }
    }
    record.raw("\xFF\xFF\xFF");
    // Ids such as 5, 22 and 26 are written but have no field here. They must still be read past at
    // their right width, or the later fields would be wrong. Their absence from the result shows
    // they are not kept.
    QuoteSnapshotRecord const expected {
        .symbol = "QQQ",
        .bid = 1.25,
        .ask = 2.25,
        .bid_size = 1003,
        .ask_size = 1004,
        .quote_time = 1'700'000'000'008,
        .last = 9.25,
        .trade_time = 1'700'000'000'015,
        .field_16 = 16.25,
        .field_17 = 17.25,
        .field_18 = 18.25,
        .field_19 = 19.25,
        .field_20 = 20.25,
        .volume = 1'700'000'000'021,
        .field_24 = 24.25,
        .field_25 = 25.25,
        .field_36 = -36'000'000'000'000,
        .field_37 = 37.25,
        .field_38 = 38.25,
        .field_47 = -47,
        .field_60 = -60,
        .field_61 = -61'000'000'000'000,
        .field_62 = 62.5,
        .field_64 = 64.5,
        .field_67 = -67,
    };
    EXPECT_EQ(decoded_as<QuoteSnapshotRecord>(record.bytes()), expected);
}

TEST(CompactRecords, DecodeEveryKindFieldByField)
{
    struct Case {
        std::string_view name;
        Wire record;
        MarketWireRecord expected;
    };
    // The two bytes that begin a compact record, returned by value so that each case builds on its
    // own copy.
    auto const compact = [](std::uint8_t kind) { return Wire().u8(0xA1).u8(kind); };
    // The session flags of the market status are single bits. 0xFD has bit 0 set and bit 1 clear,
    // giving true and false; 0x02 gives the reverse; the other bits of 0xFD change nothing.
    // Cleaning depends on the field: "qQQQ" and "oAAPL250117C150" lose their first letter, while
    // the rejected "eBAD" and the market "us" are kept as sent.
    std::vector<Case> const cases {
        { "tape backlog",
            compact(0x11)
                .text8("qQQQ")
                .u16(2)
                .i64(401'010'000)
                .u32(100)
                .u32(7)
                .u32(12)
                .u64(1'700'000'000'001)
                .i64(-5)
                .u32(1)
                .u32(8)
                .u32(3)
                .u64(2),
            TapeBacklogRecord { "QQQ", { { 401.01, 100, 7, 12, 1'700'000'000'001 }, { -5e-6, 1, 8, 3, 2 } } } },
        { "auth reply", compact(0x81).u32(7).u16(200).u32(99).text8("ok"), AuthReplyRecord { 7, 200, 99, "ok" } },
        { "subscribe reply, its symbols not cleaned",
            compact(0x82).u32(8).u16(207).text8("partial").u16(3).u16(2).u8(1).text8("eBAD").u8(2).text8("ZZZ"),
            SubscribeReplyRecord { 8, 207, "partial", 3, { { 1, "eBAD" }, { 2, "ZZZ" } } } },
        { "unsubscribe reply", compact(0x83).u32(9).u16(200).u16(5), UnsubscribeReplyRecord { 9, 200, 5 } },
        { "pong, bytes after it ignored", compact(0x84).u32(10).u64(123'456'789'012).raw("more"),
            PongRecord { 10, 123'456'789'012 } },
        { "server error", compact(0x85).u32(11).u16(429).text8("slow down"),
            ServerErrorRecord { 11, 429, "slow down" } },
        { "expiries reply",
            compact(0x86).u32(12).u16(200).u16(2).u32(20250117).text8("20250117").u32(20250221).text8("2025-02-21W"),
            ExpiriesReplyRecord { 12, 200, { { 20250117, "20250117" }, { 20250221, "2025-02-21W" } } } },
        { "contracts reply, its symbols cleaned",
            compact(0x87)
                .u32(13)
                .u16(200)
                .u16(2)
                .u8('C')
                .i64(150'500'000)
                .text8("oAAPL250117C150")
                .u8('P')
                .i64(-1)
                .text8("X"),
            ContractsReplyRecord { 13, 200, { { 'C', 150.5, "AAPL250117C150" }, { 'P', -1e-6, "X" } } } },
        { "token notice", compact(0x90).u8(3).u32(77), TokenNoticeRecord { 3, 77 } },
        { "market status, early hours", compact(0x91).text8("us").u8(0xFD).u64(1'700'000'000'000),
            MarketStatusRecord { "us", true, false, 1'700'000'000'000 } },
        { "market status, after hours", compact(0x91).text8("US").u8(0x02).u64(0),
            MarketStatusRecord { "US", false, true, 0 } },
        { "exchange table", compact(0x92).u16(2).u16(1).text8("NQEX").u16(76).text8("NEWX"),
            ExchangeTableRecord { { { 1, "NQEX" }, { 76, "NEWX" } } } },
        { "empty lists", compact(0x92).u16(0), ExchangeTableRecord {} },
    };
    for (auto const& [name, record, expected] : cases) {
        auto const decoded = decode_market_record(record.bytes());
        // Fatal, as the next line reads the decoded value. That comparison is between whole
        // variants, so a record decoded to another kind fails too.
        ASSERT_TRUE(decoded) << name << ": " << decoded.error().message;
        EXPECT_EQ(*decoded, expected) << name;
    }
}

TEST(CursorReaders, ConsumeTheirWidthOrFailLeavingThePosition)
{
    // The chain ends in a reference to a temporary, and the auto here copies it into a Wire that
    // lives as long as the cursor reading it. The values are all different and must be read below
    // in the order they are written.
    auto const wire = Wire().u8(0xFE).u16(0xBEEF).i32(-2).i64(-3).u64(4).f64(0.5).i64(1'250'000).text8("ok").u8(1);
    Cursor in(wire.bytes());
    EXPECT_EQ(in.u8(), 0xFE);
    EXPECT_EQ(in.u16(), 0xBEEF);
    EXPECT_EQ(in.i32(), -2);
    EXPECT_EQ(in.i64(), -3);
    EXPECT_EQ(in.u64(), 4U);
    EXPECT_EQ(in.f64(), 0.5);
    EXPECT_EQ(in.price(), 1.25);
    EXPECT_EQ(in.text8(), "ok");
    // What is left is the single byte written last, which the failures below need.
    EXPECT_EQ(in.position(), wire.size() - 1);
    // A four-byte read with one byte left must fail without using it up. The remaining count stays
    // 1 and take(1) can still get that byte. With nothing left, text8 then fails on its length
    // byte, before any text.
    EXPECT_EQ(in.u32().error().message, "need 4 bytes, have 1");
    EXPECT_EQ(in.remaining(), 1U);
    EXPECT_EQ(in.take(1)->size(), 1U);
    EXPECT_EQ(in.text8().error().message, "need 1 bytes, have 0");
}

TEST(ClientRecords, EncodeByteExact)
{
    struct Case {
        std::string_view name;
        std::string encoded;
        std::string expected;
    };
    std::vector<std::string> const symbols { "AAPL", "eMSFT" };
    // A request number is four little-endian bytes, so 0x01020304 goes out as 04 03 02 01. The
    // token has a two-byte length, symbols and roots a one-byte one. The date 20250117 is
    // 0x0134FE05, sent as 05 FE 34 01. Symbols go out as given, with no cleaning of "eMSFT". The
    // literal is split after \x04 because a hex escape would take the A of "AAPL" as another
    // digit.
    for (auto const& [name, encoded, expected] : std::array<Case, 8> { {
             { "authentication", encode_auth(0x01020304, "tok"), "\xA1\x01\x04\x03\x02\x01\x03\0tok"s },
             { "subscribe", encode_subscription(true, 5, 0x0D, symbols),
                 "\xA1\x02\x05\0\0\0\x0D\x02\0\x04"
                 "AAPL\x05"
                 "eMSFT"s },
             { "unsubscribe nothing", encode_subscription(false, 6, 8, {}), "\xA1\x03\x06\0\0\0\x08\0\0"s },
             { "expiries request", encode_expiries_request(7, "SPY"), "\xA1\x05\x07\0\0\0\x03SPY"s },
             { "contracts request", encode_contracts_request(0x0A0B0C0D, "SPY", 20250117, "W"),
                 "\xA1\x06\x0D\x0C\x0B\x0A\x03SPY\x05\xFE\x34\x01\x01W"s },
             { "heartbeat", encode_heartbeat(0xFFFFFFFF), "\xA1\x04\xFF\xFF\xFF\xFF"s },
             { "framed record", frame_record("abc"), "\x03\0\0\0abc"s },
             { "framed empty record", frame_record(""), "\0\0\0\0"s },
         } })
        EXPECT_EQ(encoded, expected) << name;
}

TEST(ClientRecords, CutLengthsToWhatTheirFieldsCount)
{
    auto const token = std::string(70'000, 'k');
    auto const auth = encode_auth(1, token);
    // Six bytes of marker, kind and request number come first, then the two-byte length and the
    // 65'535 bytes it can count. Fatal, since substr below relies on the size.
    ASSERT_EQ(auth.size(), 6U + 2 + 65'535);
    EXPECT_EQ(auth.substr(6, 2), "\xFF\xFF");
    EXPECT_EQ(auth.substr(8), token.substr(0, 65'535));

    auto const long_symbol = std::string(300, 'S');
    std::vector<std::string> const symbols { long_symbol, "B" };
    // The long symbol is cut to 255 bytes and its length says so, which keeps "B" readable right
    // after it. The count of 2 is unaffected by the cut.
    EXPECT_EQ(encode_subscription(true, 1, 1, symbols),
        "\xA1\x02\x01\0\0\0\x01\x02\0\xFF"s + std::string(255, 'S')
            + "\x01"
              "B");
    EXPECT_EQ(encode_expiries_request(1, long_symbol), "\xA1\x05\x01\0\0\0\xFF"s + std::string(255, 'S'));
    // The suffix is one byte over the limit. A length merely narrowed to a byte would be 0 here;
    // the record has to say 255 and carry 255 bytes.
    EXPECT_EQ(encode_contracts_request(1, long_symbol, 0, std::string(256, 'x')),
        "\xA1\x06\x01\0\0\0\xFF"s + std::string(255, 'S') + "\0\0\0\0\xFF"s + std::string(255, 'x'));
}

TEST(ClientRecords, SandboxReadsWhatIsEncoded)
{
    namespace market = kovex::sandbox::market;
    std::vector<std::string> const symbols { "AAPL", "MSFT", "BRK.B" };
    // Six framed records in one message, so the framing is read back together with the records.
    // The unsubscribe takes just the first symbol, which tells its list apart from the
    // subscribe's.
    auto const message = frame_record(encode_auth(1, "token-1"))
        + frame_record(encode_subscription(true, 2, 9, symbols))
        + frame_record(encode_subscription(false, 3, 4, std::span(symbols).first(1)))
        + frame_record(encode_heartbeat(4)) + frame_record(encode_expiries_request(5, "SPY"))
        + frame_record(encode_contracts_request(6, "SPY", 20250117, "W"));
    auto const read = market::read_client_message(bytes_of(message));
    // The reader gives either the records or an error text. The text is fetched only when the
    // check fails, which is when the variant holds it.
    ASSERT_TRUE(std::holds_alternative<std::vector<market::ClientRecord>>(read)) << std::get<std::string>(read);
    auto const& records = std::get<std::vector<market::ClientRecord>>(read);
    ASSERT_EQ(records.size(), 6U);
    auto const& auth = std::get<market::Auth>(records[0]);
    EXPECT_EQ(auth.request, 1U);
    EXPECT_EQ(auth.token, "token-1");
    auto const& subscribe = std::get<market::Subscribe>(records[1]);
    EXPECT_EQ(subscribe.request, 2U);
    EXPECT_EQ(subscribe.mask, 9);
    EXPECT_EQ(subscribe.symbols, symbols);
    EXPECT_TRUE(subscribe.add);
    // Both directions are read into the same type; the add flag alone tells an unsubscribe from a
    // subscribe.
    auto const& unsubscribe = std::get<market::Subscribe>(records[2]);
    EXPECT_EQ(unsubscribe.symbols, std::vector<std::string> { "AAPL" });
    EXPECT_FALSE(unsubscribe.add);
    EXPECT_EQ(std::get<market::Heartbeat>(records[3]).request, 4U);
    EXPECT_EQ(std::get<market::ExpiriesRequest>(records[4]).root, "SPY");
    auto const& contracts = std::get<market::ContractsRequest>(records[5]);
    EXPECT_EQ(contracts.request, 6U);
    EXPECT_EQ(contracts.root, "SPY");
    EXPECT_EQ(contracts.date, 20250117U);
    EXPECT_EQ(contracts.suffix, "W");
}

TEST(ServerRecords, DecodeWhatTheSandboxWrites)
{
    namespace market = kovex::sandbox::market;
    constexpr std::uint64_t time = 1'737'124'200'123;
    market::RecordWriter writer;
    // Each write is paired with the record it should decode to. The two lists are matched by
    // position at the end, so a new write needs its expected record pushed in the same order.
    std::vector<MarketWireRecord> expected;

    // The third price, 189.26, is given to the writer but has no place in the decoded quote; the
    // snapshot further down does carry its last price.
    writer.quote("AAPL", kovex::sandbox::Quote { 189.25, 189.27, 189.26, 300, 500, 0 }, time, 12, 3);
    expected.push_back(QuoteRecord { "AAPL", 12, 3, time, 189.25, 189.27, 300, 500 });
    writer.trade("MSFT", 410.5, 100, 2'000'000, 42, -1, 0x81, time, 17);
    // The trade's further prices are not given to the writer and are expected as zeros.
    expected.push_back(TradeRecord { "MSFT", 17, time, -1, 0x81, 100, 42, 2'000'000, 410.5, 0, 0, 0, 0, 0, 0 });
    writer.depth("SPY", { { 501.25, 501.27, 100, 200, 3, "" }, { 501.2, 501.3, 5, 6, 60, "" } },
        { { 501.24, 501.28, 7, 8, 12, "GSCO" }, { 501.23, 501.29, 9, 10, 13, "ABCDEFGH" } });
    expected.push_back(DepthRecord { "SPY", { { 501.25, 501.27, 100, 200, 3, "" }, { 501.2, 501.3, 5, 6, 60, "" } },
        { { 501.24, 501.28, 7, 8, 12, "GSCO" }, { 501.23, 501.29, 9, 10, 13, "ABCDEFGH" } } });
    writer.snapshot("QQQ", kovex::sandbox::Quote { 401.01, 401.03, 401.02, 1, 2, 3'000'000 }, time);
    // Fields not set below keep their defaults, so the comparison also shows that the sandbox
    // sends no other kept id. One time is written, and both the quote's and the trade's time are
    // expected to hold it.
    QuoteSnapshotRecord snapshot;
    snapshot.symbol = "QQQ";
    snapshot.bid = 401.01;
    snapshot.ask = 401.03;
    snapshot.bid_size = 1;
    snapshot.ask_size = 2;
    snapshot.quote_time = time;
    snapshot.last = 401.02;
    snapshot.trade_time = time;
    snapshot.volume = 3'000'000;
    expected.push_back(snapshot);
    writer.tape_backlog("IWM", { { 201.5, 10, 1, 3, time }, { 201.55, 20, 2, 12, time + 1 } });
    expected.push_back(TapeBacklogRecord { "IWM", { { 201.5, 10, 1, 3, time }, { 201.55, 20, 2, 12, time + 1 } } });
    writer.auth_reply(1, 200, "welcome");
    // The 0 stands for a field the writer takes no argument for, as in the unsubscribe reply and
    // the token notice. In the subscribe reply each rejected symbol is likewise expected with the
    // code 1.
    expected.push_back(AuthReplyRecord { 1, 200, 0, "welcome" });
    writer.subscribe_reply(2, 207, "some unknown", { "NOPE", "ZZZZ" });
    expected.push_back(SubscribeReplyRecord { 2, 207, "some unknown", 0, { { 1, "NOPE" }, { 1, "ZZZZ" } } });
    writer.unsubscribe_reply(3, 200);
    expected.push_back(UnsubscribeReplyRecord { 3, 200, 0 });
    writer.pong(4, 99);
    expected.push_back(PongRecord { 4, 99 });
    writer.server_error(5, 429, "too many requests");
    expected.push_back(ServerErrorRecord { 5, 429, "too many requests" });
    writer.expiries(6, { 20250117, 20250221 });
    // The writer gets bare dates; the decoded entries also have the date as text, expected as its
    // decimal digits, and the status 200.
    expected.push_back(ExpiriesReplyRecord { 6, 200, { { 20250117, "20250117" }, { 20250221, "20250221" } } });
    writer.contracts(7, { { 'C', 150, "AAPL250117C00150000" }, { 'P', 145.5, "AAPL250117P00145500" } });
    expected.push_back(ContractsReplyRecord {
        7, 200, { { 'C', 150, "AAPL250117C00150000" }, { 'P', 145.5, "AAPL250117P00145500" } } });
    writer.token_notice(2);
    expected.push_back(TokenNoticeRecord { 2, 0 });
    writer.market_status("US", false, true, time);
    expected.push_back(MarketStatusRecord { "US", false, true, time });
    writer.exchange_table({ { 1, "NQEX" }, { 76, "NEWX" } });
    expected.push_back(ExchangeTableRecord { { { 1, "NQEX" }, { 76, "NEWX" } } });

    auto const parts = split_market_frame(bytes_of(writer.bytes()));
    // Checks the split against the writer's own count, and the next line the count of expected
    // records, before the loop indexes both lists.
    ASSERT_EQ(parts.size(), writer.records());
    ASSERT_EQ(parts.size(), expected.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A framing error among the parts would make std::get throw here, which ends the test as a
        // failure.
        auto const decoded = decode_market_record(std::get<Bytes>(parts[i]));
        ASSERT_TRUE(decoded) << "record " << i << ": " << decoded.error().message;
        EXPECT_EQ(*decoded, expected[i]) << "record " << i;
    }
}
