// Fuzz target: any bytes through the stored-JSON reader (against kovex-core's reader without
// positions), a record reader using every member rule, and the writer, whose output must read
// back as the same value.
#include <kovex/core/json.h>
#include <kovex/storage/codec.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

using namespace kovex::storage;
namespace core = kovex::core;

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

enum class Kind : std::uint8_t { Line, Area, Bar };
constexpr std::array<EnumName<Kind>, 3> kind_names { {
    { Kind::Line, "Line" },
    { Kind::Area, "Area" },
    { Kind::Bar, "Bar" },
} };

struct Inner {
    std::int16_t level { 0 };
    std::optional<std::string> label;
};

struct Probe {
    bool on { false };
    std::uint8_t slot { 0 };
    std::int64_t offset { 0 };
    double scale { 1.0 };
    Kind kind { Kind::Line };
    std::array<Kind, 3> order {};
    std::vector<Inner> inner;
    std::map<std::string, double> named;
    std::map<std::uint64_t, Inner> numbered;
    Value other;
};

constexpr std::array<std::string_view, 2> inner_keys { "level", "label" };
constexpr std::array<std::string_view, 9> probe_keys { "on", "slot", "offset", "scale", "kind", "order", "inner",
    "named", "numbered" };

ReadResult<Inner> read_inner(Node node)
{
    auto record = KX_TRY(RecordReader::open(node, "Inner", inner_keys, ArrayForm::Accepted));
    Inner inner;
    KX_TRY(record.read_required("level", inner.level, read_integer<std::int16_t>));
    KX_TRY(record.read_optional("label", inner.label, read_text));
    return inner;
}

ReadResult<Kind> read_kind(Node node)
{
    return read_enum(node, "Kind", kind_names);
}

ReadResult<Probe> read_probe(Node node)
{
    auto record = KX_TRY(RecordReader::open(node, "Probe", probe_keys, ArrayForm::Refused));
    Probe probe;
    KX_TRY(record.read("on", probe.on, read_bool));
    KX_TRY(record.read("slot", probe.slot, read_integer<std::uint8_t>));
    KX_TRY(record.read("offset", probe.offset, read_integer<std::int64_t>));
    KX_TRY(record.read("scale", probe.scale, read_float));
    KX_TRY(record.read("kind", probe.kind, read_kind));
    KX_TRY(record.read("order", probe.order, [](Node n) { return read_fixed_list<3>(n, read_kind); }));
    KX_TRY(record.read("inner", probe.inner, [](Node n) { return read_list(n, read_inner); }));
    KX_TRY(record.read("named", probe.named, [](Node n) { return read_text_map(n, read_float); }));
    KX_TRY(
        record.read("numbered", probe.numbered, [](Node n) { return read_integer_map<std::uint64_t>(n, read_inner); }));
    probe.other = record.unknown_members();
    return probe;
}

void check_error(ReadError const& error, std::size_t lines)
{
    auto const text = error.to_string();
    check(!text.empty());
    if (error.position)
        check(error.position->line >= 1 && error.position->line <= lines && error.position->column >= 1);
}

// Visits every node, asking for each position a record reader could ask for.
void walk(Node node, std::size_t lines)
{
    if (auto position = node.position())
        check(position->line >= 1 && position->line <= lines);
    for (auto const key : node.repeated_keys())
        check(node.repeat_of(key).has_value());
    for (std::size_t i = 0; i < node.size(); ++i) {
        if (node.kind() == ValueKind::Object) {
            (void)node.key(i);
            (void)node.key_position(i);
            walk(node.member(i), lines);
        } else {
            walk(node.element(i), lines);
        }
    }
}

// What is written reads back as the same value, and writing it again gives the same text.
void check_round_trip(Value const& value)
{
    for (auto const& text : { write_indented(value), write_compact(value) }) {
        auto back = read_value_text(text);
        check(back.has_value());
        check(*back == value);
        check(write_compact(*back) == write_compact(value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    std::size_t lines = 1;
    for (char const c : text)
        lines += c == '\n';

    auto document = parse_document(text);
    // The codec's reader is kovex-core's one reader with positions recorded: without them it
    // accepts the same texts and builds the same tree.
    auto const plain = core::json_read(
        text, core::JsonReadOptions { core::DuplicateKeys::LastWins, core::NegativeZero::Float, nullptr });
    check(plain.has_value() == document.has_value());
    if (!document) {
        check_error(document.error(), lines);
        return 0;
    }
    // The whole text is read: a NUL byte anywhere, even after the value, makes it unreadable.
    check(text.find('\0') == std::string_view::npos);
    check(*plain == document->value());
    walk(document->root(), lines);

    auto const direct = read_probe(document->root());
    if (!direct)
        check_error(direct.error(), lines);
    // Without the text's repeats the same value may read where the text did not, never the reverse.
    auto const via_value = read_record_value(document->value(), read_probe);
    if (direct)
        check(via_value.has_value());
    if (!via_value)
        check(!via_value.error().position.has_value());

    check_round_trip(document->value());
    return 0;
}
