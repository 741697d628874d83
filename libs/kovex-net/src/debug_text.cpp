// Diagnostic texts of records.
#include "debug_text.h"

#include <fmt/format.h>

namespace kovex::net::detail {

// The result holds no raw line breaks, so a record stays on one log line.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char const c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(static_cast<unsigned char>(c)));
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

DebugRecord::DebugRecord(std::string_view name)
    : m_out(name)
{
}

// The first field opens the brace and later ones add a comma, as in Name { a: 1, b: true }. Every
// field method must call this before it appends.
void DebugRecord::start(std::string_view field)
{
    m_out += m_any ? ", " : " { ";
    m_any = true;
    m_out += field;
    m_out += ": ";
}

DebugRecord& DebugRecord::text(std::string_view field, std::string_view value)
{
    start(field);
    m_out += quoted(value);
    return *this;
}

// Some("x") or None, so an empty string and a missing one look different.
DebugRecord& DebugRecord::text(std::string_view field, std::optional<std::string> const& value)
{
    start(field);
    m_out += value ? "Some(" + detail::quoted(*value) + ")" : std::string("None");
    return *this;
}

// Gives ["a", "b"], or [] for an empty list.
DebugRecord& DebugRecord::texts(std::string_view field, std::vector<std::string> const& values)
{
    start(field);
    m_out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0)
            m_out += ", ";
        m_out += detail::quoted(values[i]);
    }
    m_out += ']';
    return *this;
}

// Takes no value, so the secret cannot reach the text.
DebugRecord& DebugRecord::secret(std::string_view field)
{
    start(field);
    m_out += redacted;
    return *this;
}

// Shows only whether the secret is set.
DebugRecord& DebugRecord::secret(std::string_view field, bool present)
{
    start(field);
    m_out += present ? std::string("Some(") + std::string(redacted) + ")" : std::string("None");
    return *this;
}

DebugRecord& DebugRecord::number(std::string_view field, std::int64_t value)
{
    start(field);
    m_out += std::to_string(value);
    return *this;
}

DebugRecord& DebugRecord::unsigned_number(std::string_view field, std::uint64_t value)
{
    start(field);
    m_out += std::to_string(value);
    return *this;
}

DebugRecord& DebugRecord::flag(std::string_view field, bool value)
{
    start(field);
    m_out += value ? "true" : "false";
    return *this;
}

// Gives the size without the contents: [0 items], [1 item], [2 items].
DebugRecord& DebugRecord::count(std::string_view field, std::size_t items)
{
    start(field);
    m_out += fmt::format("[{} item{}]", items, items == 1 ? "" : "s");
    return *this;
}

// Appended without quoting, so the caller passes text that is already rendered.
DebugRecord& DebugRecord::raw(std::string_view field, std::string_view rendered)
{
    start(field);
    m_out += rendered;
    return *this;
}

// Closes the brace only if a field opened it; a record without fields is just its name. The text
// is moved out, so this is the last call on the record.
std::string DebugRecord::finish()
{
    if (m_any)
        m_out += " }";
    return std::move(m_out);
}

} // namespace kovex::net::detail
