// Watchlist CSV export text, file names, line splitting and the symbol import.
#include <kovex/core/market/watchlist_csv.h>

#include <kovex/core/market/watchlist.h>
#include <kovex/core/market_time.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <system_error>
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

bool starts_formula_after_apostrophes(std::string_view text)
{
    auto const start = text.find_first_not_of('\'');
    return start != std::string_view::npos && std::string_view("=+-@").find(text[start]) != std::string_view::npos;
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

template<typename Visit>
void for_each_line(std::string_view text, Visit visit)
{
    std::size_t start = 0;
    while (true) {
        auto const end = text.find('\n', start);
        if (!visit(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
            return;
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

std::string errno_text(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

Result<std::string> read_import_file(fs::path const& path)
{
    auto const failure = [&](std::string const& why) { return fail("could not import " + path.string() + ": " + why); };
    std::error_code error;
    auto const status = fs::status(path, error);
    if (error)
        return failure(error.message());
    if (!fs::is_regular_file(status))
        return failure("the path does not name a file");
    auto const size = fs::file_size(path, error);
    if (error)
        return failure(error.message());
    if (size > csv_import_max_bytes)
        return failure("the file is larger than 1 MiB");

    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return failure(errno != 0 ? errno_text(errno) : "the file cannot be opened");
    // One byte more than the limit shows a file that grew after its size was taken.
    std::string text(static_cast<std::size_t>(csv_import_max_bytes) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return failure("reading the file failed");
    auto const read = static_cast<std::size_t>(in.gcount());
    if (read > csv_import_max_bytes)
        return failure("the file is larger than 1 MiB");
    text.resize(read);
    return text;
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
    std::vector<std::string> fields;
    std::string field;
    bool in_quotes = false;
    for (std::size_t i = 0; i < line.size();) {
        if (line.substr(i, byte_order_mark.size()) == byte_order_mark) {
            i += byte_order_mark.size();
            continue;
        }
        char const c = line[i++];
        if (c == '"') {
            if (!in_quotes)
                in_quotes = true;
            else if (i < line.size() && line[i] == '"')
                field += line[i++];
            else
                in_quotes = false;
        } else if (c == ',' && !in_quotes) {
            fields.push_back(finished_field(field));
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(finished_field(field));
    return fields;
}

std::vector<std::string> parse_watchlist_csv(std::string_view text)
{
    std::size_t symbol_column = 0;
    std::optional<std::size_t> header_line;
    std::size_t line_number = 0;
    for_each_line(text, [&](std::string_view line) {
        auto const fields = split_csv_line(line);
        auto const header = std::find_if(fields.begin(), fields.end(), is_header_field);
        if (header != fields.end()) {
            header_line = line_number;
            symbol_column = static_cast<std::size_t>(header - fields.begin());
            return false;
        }
        ++line_number;
        return true;
    });

    std::vector<std::string> symbols;
    std::unordered_set<std::string> taken;
    line_number = 0;
    for_each_line(text, [&](std::string_view line) {
        bool const is_data_line = !header_line || line_number > *header_line;
        ++line_number;
        if (!is_data_line)
            return true;
        auto const fields = split_csv_line(line);
        if (symbol_column < fields.size()) {
            auto symbol = normalize_import_symbol(fields[symbol_column]);
            if (symbol && taken.insert(*symbol).second)
                symbols.push_back(std::move(*symbol));
        }
        return true;
    });
    return symbols;
}

std::optional<std::string> normalize_import_symbol(std::string_view field)
{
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

Result<std::vector<std::string>> import_watchlist_csv(fs::path const& path)
{
    auto const text = KX_TRY(read_import_file(path));
    return parse_watchlist_csv(text);
}

} // namespace kovex::core
