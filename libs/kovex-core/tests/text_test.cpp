// Unicode trimming, ASCII case handling and UTF-8 character boundaries.
#include <kovex/core/text.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace kovex::core;

// Checks the text helpers mostly through tables of input and expected output, with each failure
// printing the input that caused it. Two themes run through the cases: functions limited to ASCII
// must leave other characters' bytes as they are, and ill-formed UTF-8 must come through trimming
// and splitting unchanged, with replacement left to the repair function. Positions and counts are
// tested apart, since positions are byte offsets while counts are in characters.
TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds)
{
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // U+200B and U+FEFF are invisible but lack the Unicode White_Space property, so they stay,
    // whereas U+0085 and U+2028 have it and go. White space between other characters is kept too.
    for (auto [text, expected] : std::array<Case, 11> { {
             { " a ", "a" },
             { "\t\r\n a b \n", "a b" },
             { "\u00A0a\u00A0", "a" },
             { "\u3000AAPL\u3000", "AAPL" },
             { "\u2028\u0085x\u2029\u202F", "x" },
             { "\u00A0 \u3000", "" },
             { "", "" },
             { "a\u00A0b", "a\u00A0b" },
             { "\u200Ba\u200B", "\u200Ba\u200B" },
             { "\uFEFFa", "\uFEFFa" },
             { "\u00E9 ", "\u00E9" },
         } })
        EXPECT_EQ(trim(text), expected) << '"' << text << '"';
}

TEST(Trim, LeavesInvalidUtf8Alone)
{
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // A lone A0 byte is not a no-break space, which is C2 A0 in UTF-8, so it stays. In the last
    // case E3 80 80 is U+3000 and is trimmed, but the stray 80 bytes before it must not be taken
    // for part of that character.
    for (auto [text, expected] : std::array<Case, 7> { {
             { "\xFF", "\xFF" },
             { " \xFF ", "\xFF" },
             { "a\xA0", "a\xA0" },
             { "\xA0 ", "\xA0" },
             { " \xC2", "\xC2" },
             { "\xC2\xA0\xC2", "\xC2" },
             { "a\x80\x80\x80\xE3\x80\x80", "a\x80\x80\x80" },
         } })
        EXPECT_EQ(trim(text), expected) << testing::PrintToString(std::string(text));
}

TEST(AsciiCase, UpperCasesOnlyAsciiLetters)
{
    EXPECT_EQ(ascii_upper("abc-xyz_09"), "ABC-XYZ_09");
    EXPECT_EQ(ascii_upper("stp lmt"), "STP LMT");
    EXPECT_EQ(ascii_upper("\u00E9t\u00E9"), "\u00E9T\u00E9");
    // These four characters sit directly outside the ranges a-z and A-Z, so a range check that is
    // off by one would change one of them.
    EXPECT_EQ(ascii_upper("`{@["), "`{@[");
    EXPECT_EQ(ascii_upper(""), "");
}

TEST(AsciiCase, ComparesIgnoringAsciiCaseOnly)
{
    struct Case {
        std::string_view a;
        std::string_view b;
        bool expected;
    };
    // "[" and "{", like "@" and "`", differ by 0x20 just as the two cases of a letter do, so a
    // comparison that merely ignored that bit would wrongly match them.
    for (auto [a, b, expected] : std::array<Case, 8> { {
             { "opt", "OPT", true },
             { "Option", "oPTION", true },
             { "", "", true },
             { "ab", "abc", false },
             { "[", "{", false },
             { "@", "`", false },
             { "\u00E9", "\u00C9", false },
             { "a ", "a", false },
         } })
        EXPECT_EQ(equals_ignore_ascii_case(a, b), expected) << '"' << a << "\" / \"" << b << '"';
}

TEST(CharBoundary, IsTrueAtCharacterStartsAndAtTheEnd)
{
    std::string_view const text = "a\u00E9\u20AC"; // 1, 2 and 3 bytes
    struct Case {
        std::size_t index;
        bool expected;
    };
    // The characters start at 0, 1 and 3, and the text ends at 6. The end counts as a boundary,
    // but 7 lies past it and does not.
    for (auto [index, expected] : std::array<Case, 8> { {
             { 0, true },
             { 1, true },
             { 2, false },
             { 3, true },
             { 4, false },
             { 5, false },
             { 6, true },
             { 7, false },
         } })
        EXPECT_EQ(is_char_boundary(text, index), expected) << index;
    EXPECT_TRUE(is_char_boundary("", 0));
    EXPECT_FALSE(is_char_boundary("", 1));
}

TEST(CharBoundary, CharactersAreCountedAndWalkedWholeAndTheWalkStopsAtTheEnd)
{
    std::string const text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, é, €, an emoji
    EXPECT_EQ(count_characters(text), 4u);
    EXPECT_EQ(count_characters(""), 0u);
    // Two characters from offset 0 cover 1 + 2 bytes, giving 3; one more adds the three bytes of
    // the euro sign, giving 6.
    EXPECT_EQ(advance_characters(text, 0, 2), 3u);
    EXPECT_EQ(advance_characters(text, 3, 1), 6u);
    EXPECT_EQ(advance_characters(text, 6, 9), text.size());
    // A start beyond the text is brought back to its end rather than returned as given.
    EXPECT_EQ(advance_characters(text, 99, 1), text.size());
}

TEST(RemoveWhiteSpace, DropsEveryWhiteSpaceCharacterAndKeepsTheRest)
{
    EXPECT_EQ(remove_white_space(" A\tB\u00A0C\u3000D "), "ABCD");
    EXPECT_EQ(remove_white_space("\xC3\xA9 \xFF"), "\xC3\xA9\xFF");
    EXPECT_EQ(remove_white_space(""), "");
}

TEST(UnicodeUpper, MapsFullUnicodeCaseAndMayLengthen)
{
    EXPECT_EQ(unicode_upper("aapl"), "AAPL");
    // The literal is split because a hex escape takes every hex digit that follows, so an "e"
    // directly after \x9F would be read as part of it.
    EXPECT_EQ(unicode_upper("stra\xC3\x9F"
                            "e"),
        "STRASSE");
    EXPECT_EQ(unicode_upper("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");
    EXPECT_EQ(unicode_upper(""), "");
}

TEST(FirstAlphanumeric, SkipsWhatIsNeitherLetterNorDigit)
{
    // The result is the whole character, not its first byte, and keeps its case. The stray FF byte
    // is passed over like punctuation.
    for (auto const& [text, first] : std::to_array<std::pair<std::string_view, std::optional<std::string>>>({
             { "_x@y", "x" },
             { "\xC3\x9F", "\xC3\x9F" },
             { "--7", "7" },
             { "...", std::nullopt },
             { "", std::nullopt },
             { "\xFF\xE6\x97\xA5", "\xE6\x97\xA5" },
         }))
        EXPECT_EQ(first_alphanumeric(text), first) << text;
}

TEST(UnicodeLower, MapsFullUnicodeCaseAndMayLengthen)
{
    EXPECT_EQ(unicode_lower("AAPL Q3"), "aapl q3");
    EXPECT_EQ(unicode_lower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    // The two bytes of U+0130 become three: "i" followed by U+0307.
    EXPECT_EQ(unicode_lower("\xC4\xB0"), "i\xCC\x87") << "a dotted capital I gains a combining dot";
    EXPECT_EQ(ascii_lower("\xC3\x89T"), "\xC3\x89t");
}

TEST(SplitAtWhiteSpace, GivesTheWordsBetweenRunsOfWhiteSpace)
{
    EXPECT_EQ(
        split_at_white_space("  Fed\u00A0holds\t rates "), (std::vector<std::string_view> { "Fed", "holds", "rates" }));
    EXPECT_TRUE(split_at_white_space(" \u3000 ").empty());
    EXPECT_EQ(split_at_white_space("\xFF x"), (std::vector<std::string_view> { "\xFF", "x" }));
}

TEST(RepairUtf8, ReplacesEachIllFormedPartOnce)
{
    struct Case {
        std::string_view bytes;
        std::string_view expected;
    };
    // C0 can never begin a well-formed sequence, so C0 and BC are replaced separately. E2 82 is a
    // valid start of a three-byte character, so the pair gets a single replacement.
    for (auto [bytes, expected] : std::array<Case, 5> { {
             { "plain", "plain" }, { "\xC3\xA9", "\xC3\xA9" },
             { "a\xFF"
               "b",
                 "a\xEF\xBF\xBD"
                 "b" },
             { "\xC0\xBC", "\xEF\xBF\xBD\xEF\xBF\xBD" }, // an overlong "<" is never a "<"
             { "\xE2\x82", "\xEF\xBF\xBD" }, // a cut character is one replacement
         } })
        EXPECT_EQ(repair_utf8(bytes), expected) << bytes;
}

TEST(FirstIllFormedUtf8, FindsWhereTheFirstIllFormedPartStarts)
{
    struct Case {
        std::string_view bytes;
        std::optional<std::size_t> first;
    };
    // A U+FFFD already in the text is well formed and must not be reported, so looking for
    // replacement characters in repaired text would not be a valid check.
    for (auto [bytes, first] : std::array<Case, 6> { {
             { "", std::nullopt },
             { "a\xC3\xA9\xEF\xBF\xBD", std::nullopt },
             { "ab\xFF", 2 },
             // A cut character that begins as U+FFFD does still starts where it starts.
             { "a\xEF", 1 },
             { "a\xEF\xBFx", 1 },
             { "\xC3\xA9\xC0\xBC", 2 },
         } })
        EXPECT_EQ(first_ill_formed_utf8(bytes), first) << bytes;
}
