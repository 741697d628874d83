// Fuzz target: any bytes through the stored-JSON reader (against kovex-core's reader without
// positions), a record described by a member table using every member rule, and the writers,
// whose output must read back as the same value and the same record.
#include <kovex/core/json.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/stored_record.h>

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
    bool operator==(Inner const&) const = default;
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

ReadResult<Kind> read_kind(Node node)
{
    return read_enum(node, "Kind", kind_names);
}

Value kind_value(Kind const& kind)
{
    return Value(std::string(enum_name(kind, kind_names)));
}

constexpr auto kind_codec = via(read_kind, kind_value);

constexpr auto inner_record = stored_record<Inner>("Inner", ArrayForm::Accepted,
    core::MemberTable {
        core::member("level", &Inner::level, required(stored_integer<std::int16_t>)),
        core::member("label", &Inner::label, optional_of(stored_text)),
    });

constexpr auto inner_codec = record_of(inner_record);

constexpr auto probe_record = stored_record<Probe, &Probe::other>("Probe", ArrayForm::Refused,
    core::MemberTable {
        core::member("on", &Probe::on, stored_bool),
        core::member("slot", &Probe::slot, stored_integer<std::uint8_t>),
        core::member("offset", &Probe::offset, stored_integer<std::int64_t>),
        core::member("scale", &Probe::scale, stored_float),
        core::member("kind", &Probe::kind, kind_codec),
        core::member("order", &Probe::order, fixed_list_of<3>(kind_codec)),
        core::member("inner", &Probe::inner, list_of(inner_codec)),
        core::member("named", &Probe::named, text_map_of(stored_float)),
        core::member("numbered", &Probe::numbered, integer_map_of<std::uint64_t>(inner_codec)),
    });

ReadResult<Probe> read_probe(Node node)
{
    return probe_record.read(node);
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

    // A record read through its table is written so that it reads back as the same record.
    if (direct) {
        auto const written = probe_record.value(*direct);
        auto const again = read_record_value(written, read_probe);
        check(again.has_value());
        check(probe_record.equal(*direct, *again));
    }

    check_round_trip(document->value());
    return 0;
}
