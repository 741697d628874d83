// Tests of the stored-JSON codec: strict text reading with positions, the record member rules
// (records read through their member tables) and the written forms.
#include <kovex/storage/codec.h>
#include <kovex/storage/stored_record.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using namespace kovex::storage;
using namespace std::string_literals;

namespace {

enum class Colour : std::uint8_t { Red, Green, Blue };
// The names are matched by exact case, so "red" is unknown. Their order here is also the order in
// which an error message lists the allowed names.
constexpr std::array<EnumName<Colour>, 3> colour_names { {
    { Colour::Red, "Red" },
    { Colour::Green, "Green" },
    { Colour::Blue, "Blue" },
} };

// A record exercising each member rule, accepting the array form, with one required member.
struct Sample {
    bool flag { false };
    // Eight bits wide, so that 256 and -1 serve as the out-of-range values in the refusal cases.
    std::uint8_t slot { 0 };
    // The default differs from zero, so a missing member that keeps its default can be told apart
    // from one that was zeroed.
    double scale { 1.0 };
    std::optional<std::string> name;
    Colour colour { Colour::Red };
    std::vector<std::int32_t> numbers;
    bool operator==(Sample const&) const = default;
};

// A name may come as plain text or as an object with a single key and a null value, so "Blue" and
// {"Blue":null} both give Colour::Blue.
ReadResult<Colour> read_colour(Node node)
{
    return read_enum(node, "Colour", colour_names);
}

// The writing half to read_colour. The two are joined by via in the member table and must use the
// same names, otherwise a written colour could not be read back.
Value colour_value(Colour const& colour)
{
    return Value(std::string(enum_name(colour, colour_names)));
}

// The order of the entries is the layout of the array form: element 0 is flag, element 1 is slot,
// and so on. Moving an entry changes what existing arrays mean, and the six entries set the
// longest array accepted.
constexpr auto sample_record = stored_record<Sample>("Sample", ArrayForm::Accepted,
    kovex::core::MemberTable {
        kovex::core::member("flag", &Sample::flag, stored_bool),
        kovex::core::member("slot", &Sample::slot, stored_integer<std::uint8_t>),
        kovex::core::member("scale", &Sample::scale, stored_float),
        kovex::core::member("name", &Sample::name, optional_of(stored_text)),
        kovex::core::member("colour", &Sample::colour, via(read_colour, colour_value)),
        kovex::core::member("numbers", &Sample::numbers, list_of(stored_integer<std::int32_t>)),
    });

// Wraps the table's reader as a plain function, the form that read_record_text and
// read_record_value take as their argument.
ReadResult<Sample> read_sample(Node node)
{
    return sample_record.read(node);
}

// A record whose "id" is required and that keeps unknown members.
struct Keeper {
    std::string id;
    Value other;
};

// The second template argument names the member that collects unknown keys; Sample has none, so
// its unknown keys are dropped. With the array form refused, a Keeper can only come from an
// object.
constexpr auto keeper_record = stored_record<Keeper, &Keeper::other>("Keeper", ArrayForm::Refused,
    kovex::core::MemberTable { kovex::core::member("id", &Keeper::id, required(stored_text)) });

ReadResult<Keeper> read_keeper(Node node)
{
    return keeper_record.read(node);
}

// Gives brackets nested to the given depth: 2 yields [[]]. The text has twice as many characters
// as levels.
std::string nested_arrays(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

// Common JSON extensions such as comments, trailing commas, NaN and a leading plus are refused,
// and so is anything but blanks, tabs and line ends after the value. Arrays may nest 127 deep; one
// level more is an error instead of a deeper recursion.
TEST(CodecText, AcceptsOnlyStrictJson)
{
    struct Case {
        std::string text;
        bool readable;
    };
    for (auto const& [text, readable] : std::vector<Case> {
             { "{} \t\r\n", true },
             { "\f{}", false },
             { "{} x", false },
             { "[1,]", false },
             { "{\"a\":1,}", false },
             { "{1:2}", false },
             { "{\"a\" 1}", false },
             { "\"a\tb\"", false },
             { "\"\\x\"", false },
             { "\"\\ud83d\\ude00\"", true },
             { "\"\\ud800\"", false },
             { "\"\xff\"", false },
             { "+1", false },
             { "01", false },
             { "NaN", false },
             { "[1 2]", false },
             { "", false },
             { "// c\n{}", false },
             { nested_arrays(127), true },
             { nested_arrays(128), false },
             { "{}\0"s, false },
             { "{\"a\":1}\0xyz{{{"s, false },
             { "{\"a\": \"b\"}\n\0\0\0\0\0\0"s, false },
             { "\"\\u0000\"", true },
         }) {
        auto const result = read_value_text(text);
        EXPECT_EQ(result.has_value(), readable) << text;
        if (!result) {
            // The nesting limit and invalid UTF-8 are reported with the same kind as syntax
            // errors, so a caller needs one check for text that cannot be read.
            EXPECT_EQ(result.error().kind, ReadErrorKind::MalformedJson) << text;
        }
    }
}

// Lines and columns count from 1, and a text that ends too early is reported just past its last
// character. In the first case the second line has 8 characters, so the position is column 9.
TEST(CodecText, ErrorsCarryLineAndColumn)
{
    struct Case {
        std::string text;
        TextPosition position;
        std::string_view message_part;
    };
    // In the nesting case 10 blanks come first and the 128th bracket is the one too many, which
    // gives column 10 + 128 = 138. A zero byte is named at its own place, also inside a string.
    for (auto const& [text, position, message_part] : std::vector<Case> {
             { "{\n  \"a\": 1", { 2, 9 }, "end of input" },
             { "", { 1, 1 }, "end of input" },
             { "[\n\n   x]", { 3, 4 }, "invalid literal" },
             { std::string(10, ' ') + nested_arrays(128), { 1, 138 }, "nesting deeper than 127" },
             { "{}\n  }", { 2, 3 }, "end of input" },
             { "{\"a\": 1}\n\0\0\0"s, { 2, 1 }, "unexpected NUL byte" },
             { "[1,\n \"x\0\"]"s, { 2, 4 }, "unexpected NUL byte" },
         }) {
        auto const result = read_value_text(text);
        ASSERT_FALSE(result.has_value()) << text;
        EXPECT_EQ(result.error().position, position) << text << " -> " << result.error().to_string();
        EXPECT_NE(result.error().message.find(message_part), std::string::npos) << result.error().to_string();
    }
}

// Integers keep their kind from -2^63 up to 2^64 - 1; beyond that a number becomes floating point.
// Thus -9223372036854775809 is rounded to the nearest double and written as
// -9223372036854775808.0. Minus zero is a float, since an integer could not keep the sign.
TEST(CodecText, NumbersKeepTheirKind)
{
    struct Case {
        std::string_view text;
        ValueKind kind;
        std::string_view written;
    };
    for (auto const& [text, kind, written] : std::vector<Case> {
             { "12.0", ValueKind::Float, "12.0" },
             { "1e3", ValueKind::Float, "1000.0" },
             { "0", ValueKind::Integer, "0" },
             { "18446744073709551615", ValueKind::Integer, "18446744073709551615" },
             { "18446744073709551616", ValueKind::Float, "18446744073709551616.0" },
             { "-9223372036854775808", ValueKind::Integer, "-9223372036854775808" },
             { "-9223372036854775809", ValueKind::Float, "-9223372036854775808.0" },
             { "-0", ValueKind::Float, "-0.0" },
             { "0.1", ValueKind::Float, "0.1" },
         }) {
        auto const value = read_value_text(text);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_EQ(value_kind(*value), kind) << text;
        EXPECT_EQ(write_compact(*value), written) << text;
        // The ".0" in the written form is what makes this hold: without it, 12.0 would come back
        // as the integer 12.
        EXPECT_EQ(read_value_text(write_compact(*value)), *value) << text;
    }
}

// The second "a" replaces the value 1 by 3 but does not move the member behind "b".
TEST(CodecText, RepeatedKeyKeepsFirstPlaceAndLastValue)
{
    auto const value = read_value_text(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(write_compact(*value), R"({"a":3,"b":2})");
}

// The parsed document folds repeats like the generic value does, but also records where each key
// was first repeated. Record readers need that to refuse a repeat that is no longer visible in the
// folded value.
TEST(CodecText, RemembersEachRepeatedKeyOnceAtItsFirstRepeat)
{
    auto const document = parse_document("{\"b\": 1, \"a\": 2,\n \"b\": 3, \"a\": 4, \"b\": [5]}");
    ASSERT_TRUE(document.has_value()) << document.error().to_string();
    auto const root = document->root();
    EXPECT_EQ(write_compact(root.value()), R"({"b":[5],"a":4})");
    EXPECT_EQ(root.repeated_keys(), (std::vector<std::string_view> { "b", "a" }));
    EXPECT_EQ(root.repeat_of("b"), (TextPosition { 2, 2 }));
    EXPECT_EQ(root.repeat_of("a"), (TextPosition { 2, 10 }));
    EXPECT_EQ(root.repeat_of("c"), std::nullopt);
    // The member stands where its key was first given, with the last value's position.
    EXPECT_EQ(root.key_position(0), (TextPosition { 1, 2 }));
    EXPECT_EQ(root.member(0).position(), (TextPosition { 2, 23 }));
    EXPECT_EQ(root.member(0).element(0).position(), (TextPosition { 2, 24 }));
    EXPECT_EQ(root.member(1).position(), (TextPosition { 2, 15 }));
}

// A repeated member is an error only when the record is read from text. Reading through a generic
// value has already folded the repeat, so the same input succeeds there with the last value, "y".
TEST(CodecRecord, RepeatedKnownKeyFailsInTextOnly)
{
    std::string const text = "{\"id\": \"x\",\n \"id\": \"y\"}";
    auto const direct = read_record_text(text, read_keeper);
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(direct.error().kind, ReadErrorKind::RepeatedKey);
    EXPECT_NE(direct.error().message.find("\"id\""), std::string::npos) << direct.error().message;
    EXPECT_EQ(direct.error().position, (TextPosition { 2, 2 }));

    auto const value = read_value_text(text);
    ASSERT_TRUE(value.has_value());
    auto const via_value = read_record_value(*value, read_keeper);
    ASSERT_TRUE(via_value.has_value()) << via_value.error().to_string();
    EXPECT_EQ(via_value->id, "y");
}

// Unknown keys may repeat, unlike known ones. The first "z" fixes the place, the last one supplies
// the value, and "id" stays out of the collected members because the table knows it.
TEST(CodecRecord, UnknownMembersAreKeptInOrderWithRepeatsAllowed)
{
    auto const keeper = read_record_text(R"({"z":1,"id":"k","a":[{}],"z":{"q":null}})", read_keeper);
    ASSERT_TRUE(keeper.has_value()) << keeper.error().to_string();
    EXPECT_EQ(write_compact(keeper->other), R"({"z":{"q":null},"a":[{}]})");
}

TEST(CodecRecord, DefaultsFromEmptyObjectAndEmptyArray)
{
    // The third text shows that an unknown member is skipped whatever its value holds. An empty
    // array is the array form with every element left out.
    for (std::string_view text : { "{}", "[]", " { \"unknown\": [1, {\"x\": null}] } " }) {
        auto const sample = read_record_text(text, read_sample);
        ASSERT_TRUE(sample.has_value()) << text << ": " << sample.error().to_string();
        EXPECT_EQ(*sample, Sample {}) << text;
    }
}

TEST(CodecRecord, ReadsMembersFromObjectAndArrayForms)
{
    Sample const expected { true, 7, 2.0, "n", Colour::Blue, { -1, 2 } };
    // The object gives scale as the integer 2, which a floating-point member accepts; the
    // opposite, 12.0 for an integer member, is refused further down.
    for (std::string_view text : {
             R"({"flag":true,"slot":7,"scale":2,"name":"n","colour":"Blue","numbers":[-1,2]})",
             R"([true,7,2.0,"n",{"Blue":null},[-1,2]])",
         }) {
        auto const sample = read_record_text(text, read_sample);
        ASSERT_TRUE(sample.has_value()) << text << ": " << sample.error().to_string();
        EXPECT_EQ(*sample, expected) << text;
    }
    // An array may stop early, and the members it does not reach keep their defaults, here scale
    // at 1.0.
    auto const short_array = read_record_text(R"([true,7])", read_sample);
    ASSERT_TRUE(short_array.has_value());
    EXPECT_EQ(short_array->scale, 1.0);
    // Null is a value only for optional members. The same null for "flag" is a type error.
    auto const null_name = read_record_text(R"({"name":null})", read_sample);
    ASSERT_TRUE(null_name.has_value());
    EXPECT_FALSE(null_name->name.has_value());
}

TEST(CodecRecord, RefusesValuesAgainstTheRules)
{
    struct Case {
        std::string_view text;
        ReadErrorKind kind;
        std::string_view display_part;
    };
    // An integer member refuses 12.0 and 1e3 for their notation, although both are whole numbers,
    // while 256 has the right type but the wrong range, hence the different kinds. In the array
    // with seven elements the first six are valid, so its length is the only thing to complain
    // about.
    for (auto const& [text, kind, display_part] : std::vector<Case> {
             { R"({"flag":null})", ReadErrorKind::WrongType, "flag: expected boolean, found null" },
             { R"({"flag":1})", ReadErrorKind::WrongType, "found integer" },
             { R"({"slot":256})", ReadErrorKind::InvalidValue, "integer 256 is out of range for unsigned 8-bit" },
             { R"({"slot":-1})", ReadErrorKind::InvalidValue, "integer -1" },
             { R"({"slot":12.0})", ReadErrorKind::WrongType, "found floating-point number" },
             { R"({"slot":1e3})", ReadErrorKind::WrongType, "found floating-point number" },
             { R"({"scale":"2"})", ReadErrorKind::WrongType, "scale: expected number, found text" },
             { R"({"name":5})", ReadErrorKind::WrongType, "name: expected text" },
             { R"({"colour":"red"})", ReadErrorKind::UnknownName, R"(expected one of "Red", "Green", "Blue")" },
             { R"({"colour":{"Pink":null}})", ReadErrorKind::UnknownName, R"(name "Pink")" },
             { R"({"colour":{"Red":1}})", ReadErrorKind::WrongType, "expected Colour name, found object" },
             { R"({"colour":0})", ReadErrorKind::WrongType, "found integer" },
             { R"({"numbers":[1,"2"]})", ReadErrorKind::WrongType, "numbers[1]: expected signed 32-bit" },
             { R"({"numbers":[4294967296]})", ReadErrorKind::InvalidValue, "numbers[0]: integer 4294967296" },
             { R"([true,1,1,null,"Red",[],7])", ReadErrorKind::WrongLength, "at most 6 elements" },
             { R"("text")", ReadErrorKind::WrongType, "expected Sample (an object or an array), found text" },
             { R"({"flag":true,"flag":false})", ReadErrorKind::RepeatedKey, R"("flag")" },
         }) {
        auto const sample = read_record_text(text, read_sample);
        ASSERT_FALSE(sample.has_value()) << text;
        EXPECT_EQ(sample.error().kind, kind) << text << ": " << sample.error().to_string();
        EXPECT_NE(sample.error().to_string().find(display_part), std::string::npos)
            << text << ": " << sample.error().to_string();
        // Whatever the rule broken, an error from text can point at a place in it.
        EXPECT_TRUE(sample.error().position.has_value()) << text;
    }
}

TEST(CodecRecord, RequiredMemberMissing)
{
    auto const object = read_record_text(R"({"other":1})", read_keeper);
    ASSERT_FALSE(object.has_value());
    EXPECT_EQ(object.error().kind, ReadErrorKind::MissingKey);
    // There is no place for an absent key, so the error points to the start of the object that
    // lacks it.
    EXPECT_EQ(object.error().to_string(), R"(missing key "id" in Keeper at line 1, column 1)");

    auto const array = read_record_text("[]", read_keeper);
    ASSERT_FALSE(array.has_value());
    // The array is refused for its form before any member is looked for, so the kind is WrongType
    // and not MissingKey.
    EXPECT_EQ(array.error().kind, ReadErrorKind::WrongType);
}

// A generic value has lost the layout of its text. The path "slot" and the reason stay the same,
// but the line and column are left out.
TEST(CodecRecord, ErrorsFromAGenericValueHaveNoPosition)
{
    auto const value = read_value_text(R"({"slot":256})");
    ASSERT_TRUE(value.has_value());
    auto const sample = read_record_value(*value, read_sample);
    ASSERT_FALSE(sample.has_value());
    EXPECT_EQ(sample.error().kind, ReadErrorKind::InvalidValue);
    EXPECT_FALSE(sample.error().position.has_value());
    EXPECT_EQ(sample.error().to_string(), "slot: integer 256 is out of range for unsigned 8-bit integer");
}

TEST(CodecRecord, FixedLengthList)
{
    // The count is a template argument and must match exactly; a shorter list is not filled up
    // with defaults as a record's array form is.
    auto const read_three = [](Node n) { return read_fixed_list<3>(n, read_bool); };
    EXPECT_TRUE(read_record_text("[true,false,true]", read_three).has_value());
    for (std::string_view text : { "[true,false]", "[true,false,true,true]" }) {
        auto const list = read_record_text(text, read_three);
        ASSERT_FALSE(list.has_value()) << text;
        EXPECT_EQ(list.error().kind, ReadErrorKind::WrongLength) << text;
    }
}

TEST(CodecRecord, IntegerKeyedMapsTakeStrictKeys)
{
    auto const read_map = [](Node n) { return read_integer_map<std::uint64_t>(n, read_bool); };
    // Five entries give four keys, because "2" occurs twice and its later value, true, replaces
    // false.
    auto const map
        = read_record_text(R"({"10":true,"2":false,"0":true,"18446744073709551615":true,"2":true})", read_map);
    ASSERT_TRUE(map.has_value()) << map.error().to_string();
    EXPECT_EQ(map->size(), 4u);
    EXPECT_TRUE(map->at(2));

    // The keys come out in numeric order, 2 before 10, where sorting them as text would put "10"
    // first. The object keeps insertion order, so the order seen is that of the map.
    Value written = Value::object();
    for (auto const& [key, flag] : *map)
        written[std::to_string(key)] = flag;
    EXPECT_EQ(write_compact(written), R"({"0":true,"2":true,"10":true,"18446744073709551615":true})");

    // Only the plain decimal spelling of a key is taken. If "01" were accepted it would collide
    // with "1", and the last key is 2^64, one above the largest 64-bit value.
    for (std::string_view key : { "01", "-1", "+1", "a", "", "1.0", "1e2", " 1", "1 ", "18446744073709551616" }) {
        auto const text = "{\"" + std::string(key) + "\":true}";
        auto const refused = read_record_text(text, read_map);
        ASSERT_FALSE(refused.has_value()) << text;
        EXPECT_EQ(refused.error().kind, ReadErrorKind::InvalidValue) << text;
    }
    // The limit follows the key type asked for: 256 fits the 64-bit map above but not an 8-bit
    // one.
    auto const narrow
        = read_record_text(R"({"256":true})", [](Node n) { return read_integer_map<std::uint8_t>(n, read_bool); });
    EXPECT_FALSE(narrow.has_value());
}

// Each level adds two blanks, empty objects and arrays stay on one line, and no newline follows
// the last bracket.
TEST(CodecWrite, IndentedForm)
{
    auto const value = read_value_text(R"({"a":1,"b":[true,null,{"c":"d"}],"e":{},"f":[]})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(write_indented(*value),
        "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null,\n    {\n      \"c\": \"d\"\n    }\n  ],\n  \"e\": {},\n"
        "  \"f\": []\n}");
    EXPECT_EQ(write_compact(*value), R"({"a":1,"b":[true,null,{"c":"d"}],"e":{},"f":[]})");
    EXPECT_EQ(write_indented(Value::object()), "{}");
    EXPECT_EQ(write_indented(Value::array()), "[]");
}

// JSON has no spelling for NaN or infinity, so they are written as null and cannot be restored.
// Whole floats keep a ".0", so that they read back as floats.
TEST(CodecWrite, FloatsKeepTheirKindAndNonFiniteIsNull)
{
    struct Case {
        double value;
        std::string_view written;
    };
    for (auto const& [value, written] : std::vector<Case> {
             { 1.0, "1.0" },
             { -2.5, "-2.5" },
             { 1e300, "1e+300" },
             { std::numeric_limits<double>::quiet_NaN(), "null" },
             { std::numeric_limits<double>::infinity(), "null" },
         }) {
        EXPECT_EQ(write_compact(Value(value)), written) << value;
        EXPECT_EQ(write_compact(float_value(value)), written) << value;
    }
    // float_value makes the value itself null, before any writing takes place.
    EXPECT_TRUE(float_value(std::nan("")).is_null());
    // These values are easy to lose: 1e16 might be printed like an integer, 5e-324 is the smallest
    // double, and 0.1 + 0.2 needs 17 digits. The comparison is exact, without a tolerance.
    for (double value : { 1e16, 5e-324, 0.1 + 0.2, 123456789.125 }) {
        auto const back = read_value_text(write_compact(Value(value)));
        ASSERT_TRUE(back.has_value()) << value;
        EXPECT_TRUE(back->is_number_float()) << value;
        EXPECT_EQ(back->get<double>(), value);
    }
}

TEST(CodecWrite, TextEscapes)
{
    // Only what JSON requires is escaped: quotes, backslashes and control characters, with the
    // short form where one exists. The slash, byte 0x7f and the two bytes of é pass through
    // unchanged.
    EXPECT_EQ(write_compact(Value("\t\"\\\xc3\xa9\x01/\x7f\x1f\b\f\n\r")),
        "\"\\t\\\"\\\\\xc3\xa9\\u0001/\x7f\\u001f\\b\\f\\n\\r\"");
    // Bytes that are not UTF-8 would make the file unreadable; they are written as U+FFFD.
    EXPECT_EQ(write_compact(Value("a\xff")), "\"a\xef\xbf\xbd\"");
}

TEST(CodecWrite, ReadsBackWhatItWrites)
{
    // The raw literal hands the escapes to the reader as they stand, so it has to decode a zero
    // character in a key and a surrogate pair. The empty key and the nested empty arrays are easy
    // to drop when writing.
    std::string const text = R"({"k\u0000":[1,-2,3.5,"\ud83d\ude00",{"":false}],"n":null,"x":{"y":{"z":[[]]}}})";
    auto const value = read_value_text(text);
    ASSERT_TRUE(value.has_value());
    for (auto const& written : { write_indented(*value), write_compact(*value) }) {
        auto const back = read_value_text(written);
        ASSERT_TRUE(back.has_value()) << written;
        EXPECT_EQ(*back, *value) << written;
    }
}

TEST(CodecError, TextJoinsPathMessageAndPosition)
{
    ReadError error { ReadErrorKind::WrongType, "expected text, found null", {}, TextPosition { 3, 7 } };
    // Segments are put in front, so they are added from the innermost outwards, as an error passes
    // up through the readers. A dot joins names, while an index such as [2] follows its list
    // directly.
    error = with_path_segment(with_path_segment(with_path_segment(error, "name"), "[2]"), "columns");
    EXPECT_EQ(error.to_string(), "columns[2].name: expected text, found null at line 3, column 7");
    // The general error type gets the complete text, path and position included, as its message,
    // so nothing readable is lost when a read error is passed on.
    kovex::Error const passed_on = error;
    EXPECT_EQ(passed_on.message, error.to_string());
}
