// Watchlist CSV files: the export text with its suggested file name, and the import of
// symbols from a CSV file another program wrote.
#pragma once

#include <kovex/core/market/quote.h>
#include <kovex/core/market/watchlist_columns.h>
#include <kovex/core/result.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

struct WatchlistCsvRow {
    std::string symbol;
    std::string name; // the display name
    Quote quote;
};

// A header line "Symbol,Name," and the long names of `columns`, then one line per row; every
// line ends with CR LF. Text cells that a spreadsheet would take for a formula are escaped
// (csv_escape_formula).
std::string watchlist_csv_text(std::vector<WatchlistCsvRow> const& rows, std::vector<WatchlistColumn> const& columns);

// The column's value as the export writes it: numbers with the column's decimals and no
// trailing zeros, exchange codes as delivered, times in New York, "Y" or "N"; empty when absent.
std::string csv_cell_text(WatchlistColumn column, Quote const& quote);

// The field, or when it holds a ",", a double quote, CR or LF, the field in double quotes with
// its double quotes doubled.
std::string csv_quote(std::string_view field);

// A text cell that starts with "=", "+", "-", "@", a tab or a carriage return after any
// apostrophes gets one more apostrophe in front, so that a spreadsheet shows it as text.
std::string csv_escape_formula(std::string_view cell);

// Drops the apostrophe csv_escape_formula added; any other text stays as it is.
std::string csv_unescape_formula(std::string_view field);

// The trimmed list name with the characters a file name cannot hold replaced by "-", and
// ".csv"; "Watchlist.csv" for a blank name.
std::string csv_file_name(std::string_view list_name);

// The fields of one line, trimmed and unescaped; never empty, never fails.
std::vector<std::string> split_csv_line(std::string_view line);

// What an import read from a CSV text: its symbols and the data rows that gave none.
struct WatchlistCsvImport {
    std::vector<std::string> symbols;
    // Rows whose symbol cell is missing or holds no symbol.
    std::size_t without_symbol { 0 };
    // Rows repeating the symbol of an earlier row.
    std::size_t repeated { 0 };
    // Rows whose symbol cell is a spreadsheet formula ("=HYPERLINK(...)"), never read as a symbol.
    std::size_t formulas { 0 };

    bool operator==(WatchlistCsvImport const&) const = default;
};

// The symbols of the "Symbol" or "Ticker" column (else the first column), cleaned, each once,
// in the order of their first appearance; blank rows count for nothing. Records are read as
// split_csv_line reads a line, except that a cell quoted from its start runs across line breaks
// up to its closing quote.
WatchlistCsvImport parse_watchlist_csv(std::string_view text);

// The upper-cased symbol after the last ":" ("NASDAQ:aapl" gives "AAPL") when it is an
// option symbol or a stock symbol of at most 24 bytes (letters, digits, "-", ".", "/", "^");
// none for a spreadsheet formula (a text beginning with "="). The rule of every other outside
// symbol (outside_symbol.h) is built on it.
std::optional<std::string> normalize_import_symbol(std::string_view field);

// Whether the cell's text is a spreadsheet formula: it begins with "=".
bool is_formula_cell(std::string_view field);

inline constexpr std::uintmax_t csv_import_max_bytes = std::uintmax_t { 1 } << 20;

// The text of a CSV file to import; a file larger than csv_import_max_bytes is refused unread,
// one that is not UTF-8 after reading. The failure says why in words for the user, without the
// path ("not UTF-8 text (byte 126)").
Result<std::string> read_watchlist_csv_file(std::filesystem::path const& path);

} // namespace kovex::core
