// Fuzz target: any bytes as a CSV file to import symbols from, as text and through the file
// reader, and its first line through the line splitter. Imported symbols are clean, each once,
// and an export of them imports as the same list; the fields of a line, written as the export
// writes cells, split into the same fields; a suggested file name is safe.
#include "fuzz_support.h"

#include <kovex/core/market/watchlist_csv.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;
using kovex::fuzzing::check;

namespace {

void check_symbols(std::vector<std::string> const& symbols)
{
    std::set<std::string_view> seen;
    std::vector<WatchlistCsvRow> rows;
    for (auto const& symbol : symbols) {
        check(seen.insert(symbol).second, "each symbol is imported once");
        check(normalize_import_symbol(symbol) == symbol, "an imported symbol is already clean");
        rows.push_back({ symbol, {}, {} });
    }
    check(parse_watchlist_csv(watchlist_csv_text(rows, {})).symbols == symbols,
        "an export of the symbols imports as them");
}

void check_line(std::string_view line)
{
    auto const fields = split_csv_line(line);
    check(!fields.empty(), "a line has at least one field");
    // The splitter drops each U+FEFF it meets in the text; one whose bytes a quote split
    // ("\xEF\xBB\"\xBF") stays in its field, and written whole it would then be dropped.
    if (std::any_of(fields.begin(), fields.end(),
            [](auto const& field) { return field.find("\xEF\xBB\xBF") != std::string::npos; }))
        return;
    std::string written;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            written += ',';
        written += csv_quote(csv_escape_formula(fields[i]));
    }
    check(split_csv_line(written) == fields, "fields written as cells split into the same fields");
}

void check_file_name(std::string_view text)
{
    auto const name = csv_file_name(text);
    check(name.ends_with(".csv") && name.size() > 4, "a file name ends in .csv after a name");
    for (char const c : name)
        check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F
                && std::string_view("\"*/:<>?\\|").find(c) == std::string_view::npos,
            "a file name holds no character a file name cannot");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static auto const& home = kovex::fuzzing::scratch_config_home();
    home.clear();
    auto const text = kovex::fuzzing::input_text(data, size);

    auto const parsed = parse_watchlist_csv(text);
    check_symbols(parsed.symbols);
    // A file the reader takes (UTF-8, not too large) imports as its text reads.
    auto const read = read_watchlist_csv_file(home.put("import.csv", text));
    check(!read || parse_watchlist_csv(*read) == parsed, "the file imports as its text reads");

    check_line(text.substr(0, text.find('\n')));
    check_file_name(text.substr(0, 64));
    return 0;
}
