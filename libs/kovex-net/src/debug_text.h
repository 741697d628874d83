// The diagnostic text of a record: `Name { field: value, ... }`, texts quoted, secrets as
// <redacted>, lists of records as their lengths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::net::detail {

inline constexpr std::string_view redacted = "<redacted>";

// A quoted text with quotes, backslashes and control characters escaped.
std::string quoted(std::string_view text);

class DebugRecord {
public:
    explicit DebugRecord(std::string_view name);

    DebugRecord& text(std::string_view field, std::string_view value);
    DebugRecord& text(std::string_view field, std::string const& value) { return text(field, std::string_view(value)); }
    DebugRecord& text(std::string_view field, std::optional<std::string> const& value);
    DebugRecord& texts(std::string_view field, std::vector<std::string> const& values);
    DebugRecord& secret(std::string_view field);
    // An optional secret shows only whether it is there.
    DebugRecord& secret(std::string_view field, bool present);
    DebugRecord& number(std::string_view field, std::int64_t value);
    DebugRecord& unsigned_number(std::string_view field, std::uint64_t value);
    DebugRecord& flag(std::string_view field, bool value);
    DebugRecord& count(std::string_view field, std::size_t items);
    // A value rendered by its own rule.
    DebugRecord& raw(std::string_view field, std::string_view rendered);

    std::string finish();

private:
    void start(std::string_view field);

    std::string m_out;
    bool m_any { false };
};

} // namespace kovex::net::detail
