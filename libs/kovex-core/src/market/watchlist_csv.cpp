// Watchlist CSV export text, file names, line splitting and the symbol import.
#include <kovex/core/market/watchlist_csv.h>

#include <kovex/core/fs_read.h>
#include <kovex/core/market/watchlist.h>
#include <kovex/core/market_time.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace kovex::core {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t max_symbol_bytes = 24;

using enum WatchlistColumn;

unsigned csv_decimals(WatchlistColumn column)
{
    switch (column) {
    case ChangePercent:
    case Pe:
    case Off52High:
    case DivYield: return 2;
    case BidSize:
    case AskSize:
    case TotalVolume:
    case AvgVolume:
    case MarketCap:
    case SharesOut: return 0;
    default: return 4;
    }
}

std::string trimmed_number(double value, unsigned decimals)
{
    if (!std::isfinite(value))
        return {};
    auto text = format_fixed(value, decimals);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// Exchange codes, times and the flag are texts; every other column holds a number we wrote.
bool is_text_column(WatchlistColumn column)
{
    return column == BidExchange || column == AskExchange || column == TradeTime || column == QuoteTime
        || column == Ssr;
}

// Cells that begin with a tab or a carriage return are escaped too: some spreadsheets skip
// those before they look for a formula.
bool starts_formula_after_apostrophes(std::string_view text)
{
    auto const start = text.find_first_not_of('\'');
    return start != std::string_view::npos && std::string_view("=+-@\t\r").find(text[start]) != std::string_view::npos;
}

std::string finished_field(std::string_view field)
{
    return csv_unescape_formula(trim(field));
}

bool is_file_name_forbidden(char c)
{
    // Control characters are refused too: a NUL would cut the path short when it is opened.
    return std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20
        || c == 0x7F;
}

bool is_ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_stock_symbol_char(char c)
{
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '/' || c == '^';
}

bool is_header_field(std::string_view field)
{
    return equals_ignore_ascii_case(field, "symbol") || equals_ignore_ascii_case(field, "ticker");
}

// Whether a line feed outside quotes ends a record (a whole file) or is text of its cell (a
// line given by itself).
enum class LineFeeds { InCells, EndRecords };

// The records of a CSV text, one at a time. A double quote outside quotes opens a quoted part
// of the cell; inside, two double quotes add one and one ends the part. "," outside quotes ends
// a cell, U+FEFF is dropped wherever it stands, and each cell is trimmed and unescaped. With
// LineFeeds::EndRecords a line feed inside quotes belongs to the cell when the quote opened
// the cell (only blanks before it) and a double quote follows later in the text, as in a cell
// that a CSV writer quoted for its line break; a quote opened inside a cell, or one that can
// never close, runs to the end of its line as it does in split_csv_line.
class CsvReader {
public:
    CsvReader(std::string_view text, LineFeeds line_feeds)
        : m_text(text)
        , m_line_feeds(line_feeds)
        , m_last_quote(text.rfind('"'))
    {
    }

    bool at_end() const { return m_at >= m_text.size(); }

    // Never empty: a record without any "," is one cell, an empty one included.
    std::vector<std::string> next_record()
    {
        std::vector<std::string> cells;
        std::string cell;
        bool in_quotes = false;
        bool quote_spans_lines = false;
        bool quote_opened = false;
        while (m_at < m_text.size()) {
            if (m_text.substr(m_at, byte_order_mark.size()) == byte_order_mark) {
                m_at += byte_order_mark.size();
                continue;
            }
            char const c = m_text[m_at++];
            if (c == '\n' && m_line_feeds == LineFeeds::EndRecords
                && !(in_quotes && quote_spans_lines && closes_later()))
                break;
            if (c == '"') {
                if (!in_quotes) {
                    in_quotes = true;
                    quote_spans_lines = !quote_opened && trim(cell).empty();
                    quote_opened = true;
                } else if (m_at < m_text.size() && m_text[m_at] == '"') {
                    cell += m_text[m_at++];
                } else {
                    in_quotes = false;
                }
            } else if (c == ',' && !in_quotes) {
                cells.push_back(finished_field(cell));
                cell.clear();
                quote_opened = false;
            } else {
                cell += c;
            }
        }
        cells.push_back(finished_field(cell));
        return cells;
    }

private:
    bool closes_later() const { return m_last_quote != std::string_view::npos && m_last_quote >= m_at; }

    std::string_view m_text;
    LineFeeds m_line_feeds;
    std::size_t m_last_quote;
    std::size_t m_at { 0 };
};

// Calls `visit` with each record of the text until it returns false.
template<typename Visit>
void for_each_record(std::string_view text, Visit visit)
{
    CsvReader reader(text, LineFeeds::EndRecords);
    while (!reader.at_end() && visit(reader.next_record())) { }
}

} // namespace

// Only text cells are escaped. The cells of number columns are our own decimal texts, where a
// leading "-" is a sign: they stay bare so that a spreadsheet reads them as numbers and they
// read back unchanged. A text cell that already starts with apostrophes before "=", "+", "-"
// or "@" gets one more too, so that dropping one apostrophe on import restores every cell
// exactly, while an apostrophe before anything else is never touched.
std::string watchlist_csv_text(std::vector<WatchlistCsvRow> const& rows, std::vector<WatchlistColumn> const& columns)
{
    std::string text;
    auto add_line = [&](std::vector<std::string> const& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                text += ',';
            text += csv_quote(cells[i]);
        }
        text += "\r\n";
    };

    std::vector<std::string> cells { "Symbol", "Name" };
    for (auto column : columns)
        cells.push_back(watchlist_column_long_name(column));
    add_line(cells);

    for (auto const& row : rows) {
        cells = { csv_escape_formula(row.symbol), csv_escape_formula(row.name) };
        for (auto column : columns) {
            auto cell = csv_cell_text(column, row.quote);
            cells.push_back(is_text_column(column) ? csv_escape_formula(cell) : std::move(cell));
        }
        add_line(cells);
    }
    return text;
}

std::string csv_cell_text(WatchlistColumn column, Quote const& quote)
{
    switch (column) {
    case BidExchange: return quote.bid_exchange.value_or("");
    case AskExchange: return quote.ask_exchange.value_or("");
    case Tick: return quote.tick ? std::to_string(static_cast<int>(*quote.tick)) : std::string();
    case TradeTime: return format_eastern_timestamp(quote.trade_time);
    case QuoteTime: return format_eastern_timestamp(quote.quote_time);
    case Ssr: return quote.ssr ? std::string(*quote.ssr ? "Y" : "N") : std::string();
    default: {
        auto const value = watchlist_column_number(column, quote);
        return value ? trimmed_number(*value, csv_decimals(column)) : std::string();
    }
    }
}

std::string csv_quote(std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csv_escape_formula(std::string_view cell)
{
    if (!starts_formula_after_apostrophes(cell))
        return std::string(cell);
    return "'" + std::string(cell);
}

std::string csv_unescape_formula(std::string_view field)
{
    if (field.empty() || field.front() != '\'' || !starts_formula_after_apostrophes(field))
        return std::string(field);
    return std::string(field.substr(1));
}

std::string csv_file_name(std::string_view list_name)
{
    std::string name(trim(list_name));
    std::replace_if(name.begin(), name.end(), is_file_name_forbidden, '-');
    if (name.empty())
        name = "Watchlist";
    return name + ".csv";
}

std::vector<std::string> split_csv_line(std::string_view line)
{
    while (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return CsvReader(line, LineFeeds::InCells).next_record();
}

WatchlistCsvImport parse_watchlist_csv(std::string_view text)
{
    std::size_t symbol_column = 0;
    std::optional<std::size_t> header_record;
    std::size_t record_number = 0;
    for_each_record(text, [&](std::vector<std::string> const& cells) {
        auto const header = std::find_if(cells.begin(), cells.end(), is_header_field);
        if (header != cells.end()) {
            header_record = record_number;
            symbol_column = static_cast<std::size_t>(header - cells.begin());
            return false;
        }
        ++record_number;
        return true;
    });

    WatchlistCsvImport read;
    std::unordered_set<std::string> taken;
    record_number = 0;
    for_each_record(text, [&](std::vector<std::string> const& cells) {
        bool const is_data_record = !header_record || record_number > *header_record;
        ++record_number;
        bool const blank
            = std::all_of(cells.begin(), cells.end(), [](std::string const& cell) { return cell.empty(); });
        if (!is_data_record || blank)
            return true;
        if (symbol_column < cells.size() && is_formula_cell(cells[symbol_column])) {
            ++read.formulas;
            return true;
        }
        auto symbol = symbol_column < cells.size() ? normalize_import_symbol(cells[symbol_column]) : std::nullopt;
        if (!symbol)
            ++read.without_symbol;
        else if (!taken.insert(*symbol).second)
            ++read.repeated;
        else
            read.symbols.push_back(std::move(*symbol));
        return true;
    });
    return read;
}

bool is_formula_cell(std::string_view field)
{
    return trim(field).starts_with('=');
}

std::optional<std::string> normalize_import_symbol(std::string_view field)
{
    if (is_formula_cell(field))
        return std::nullopt;
    auto text = trim(field);
    if (auto const colon = text.rfind(':'); colon != std::string_view::npos)
        text = text.substr(colon + 1);
    auto symbol = clean_watchlist_symbol(text);
    if (symbol.size() > max_symbol_bytes)
        return std::nullopt;
    if (is_option_symbol(symbol))
        return symbol;
    bool const valid = std::any_of(symbol.begin(), symbol.end(), is_ascii_letter)
        && std::all_of(symbol.begin(), symbol.end(), is_stock_symbol_char);
    if (!valid)
        return std::nullopt;
    return symbol;
}

Result<std::string> read_watchlist_csv_file(fs::path const& path)
{
    auto text = read_regular_file(path, static_cast<std::size_t>(csv_import_max_bytes));
    if (!text) {
        switch (text.error().kind) {
        case FileReadErrorKind::NotAFile: return fail("the path does not name a file");
        case FileReadErrorKind::TooLarge: return fail("the file is larger than 1 MiB");
        case FileReadErrorKind::Missing:
        case FileReadErrorKind::Unreadable: break;
        }
        return fail(text.error().message);
    }
    if (auto const bad = first_ill_formed_utf8(*text))
        return fail("not UTF-8 text (byte " + std::to_string(*bad) + ")");
    return std::move(*text);
}

} // namespace kovex::core
