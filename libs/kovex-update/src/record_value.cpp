// Setting one value of the install record.
#include <kovex/update/record_value.h>

#include <vector>

namespace kovex::update {

namespace {

// The length is given because the set includes a zero character, where a plain literal would end.
bool breaks_lines(std::string_view text)
{
    return text.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

} // namespace

// Sets the value in place or adds it at the end, and leaves other lines in their order. Names with
// "=" and texts with line breaks are refused, since they would read back as something else.
Result<std::string> set_record_string(std::string_view record, std::string_view name, std::string_view text)
{
    if (name.empty() || name.find('=') != std::string_view::npos || breaks_lines(name) || breaks_lines(text))
        return fail("invalid data");
    std::string const prefix = std::string(name) + "=";
    std::string updated;
    bool written = false;
    while (!record.empty()) {
        auto const end = record.find('\n');
        auto line = record.substr(0, end);
        record = end == std::string_view::npos ? std::string_view {} : record.substr(end + 1);
        if (line.starts_with(prefix)) {
            // Later lines with the same name are dropped, so one value remains.
            if (written)
                continue;
            updated += prefix + std::string(text) + "\n";
            written = true;
            continue;
        }
        // A last line without a newline gets one.
        updated += std::string(line) + "\n";
    }
    if (!written)
        updated += prefix + std::string(text) + "\n";
    return updated;
}

} // namespace kovex::update
