// Tables inside assistant answers: table payloads read and written as markdown tables.
#include <kovex/core/assistant/answer_table.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

namespace kovex::core {

namespace {

constexpr std::string_view minus_sign = "\xE2\x88\x92"; // U+2212

// Pipes are escaped and every line ending (CR LF, CR or LF) becomes "<br>", so that a cell
// never breaks the table's line structure.
std::string escaped_cell(std::string_view text)
{
    std::string cell;
    cell.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (c == '|') {
            cell += "\\|";
        } else if (c == '\n') {
            cell += "<br>";
        } else if (c == '\r') {
            cell += "<br>";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cell.push_back(c);
        }
    }
    return cell;
}

std::vector<std::string> cell_texts(Json const& cells)
{
    std::vector<std::string> texts;
    texts.reserve(cells.size());
    for (auto const& cell : cells)
        texts.push_back(table_cell_text(cell));
    return texts;
}

// Numeric, empty after the signs and suffixes are removed, or neither.
enum class CellKind { Numeric, Neutral, Text };

CellKind classify_cell(std::string_view text)
{
    text = trim(text);
    for (;;) {
        if (!text.empty() && (text.front() == '$' || text.front() == '+' || text.front() == '-'))
            text.remove_prefix(1);
        else if (text.starts_with(minus_sign))
            text.remove_prefix(minus_sign.size());
        else
            break;
    }
    while (!text.empty() && std::string_view("%BKMT").find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    if (text.empty())
        return CellKind::Neutral;
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c != ',')
            digits.push_back(c);
    }
    return parse_number(digits) ? CellKind::Numeric : CellKind::Text;
}

} // namespace

std::optional<AnswerTable> read_answer_table(Json const& payload)
{
    auto const* type = json_find(payload, "type");
    if (!type || !type->is_string() || type->get_ref<std::string const&>() != "table")
        return std::nullopt;
    auto const* data = json_find(payload, "data");
    auto const* headers = data ? json_find(*data, "headers") : nullptr;
    auto const* rows = data ? json_find(*data, "rows") : nullptr;
    if (!headers || !headers->is_array() || !rows || !rows->is_array() || headers->empty())
        return std::nullopt;
    std::size_t row_count = 0;
    for (auto const& row : *rows)
        row_count += row.is_array() ? 1 : 0;
    if (headers->size() > max_answer_table_cells / (row_count + 1))
        return std::nullopt;

    AnswerTable table;
    if (auto title = json_get_string(payload, "title")) {
        if (auto trimmed = trim(*title); !trimmed.empty())
            table.title = std::string(trimmed);
    }
    table.headers = cell_texts(*headers);
    table.rows.reserve(row_count);
    for (auto const& row : *rows) {
        if (row.is_array())
            table.rows.push_back(cell_texts(row));
    }
    return table;
}

std::string answer_table_markdown(AnswerTable const& table)
{
    std::size_t const columns = table.headers.size();
    std::string text;
    if (table.title)
        text += "**" + *table.title + "**\n\n";
    text += table_row_line(table.headers, columns);
    text += "\n|";
    for (std::size_t column = 0; column < columns; ++column) {
        if (column > 0)
            text += "|";
        text += table_column_align(table.rows, column);
    }
    text += "|";
    for (auto const& row : table.rows) {
        text += "\n";
        text += table_row_line(row, columns);
    }
    return text;
}

std::optional<std::string> table_markdown(Json const& payload)
{
    auto table = read_answer_table(payload);
    if (!table)
        return std::nullopt;
    return answer_table_markdown(*table);
}

std::optional<std::string> table_markdown_from_tool_result(Json const& result)
{
    if (result.is_string()) {
        auto parsed = json_parse(trim(result.get_ref<std::string const&>()));
        if (!parsed)
            return std::nullopt;
        auto const* table = json_find(*parsed, "table");
        return table ? table_markdown(*table) : std::nullopt;
    }
    auto const* table = json_find(result, "table");
    return table ? table_markdown(*table) : std::nullopt;
}

std::string table_cell_text(Json const& cell)
{
    if (cell.is_null())
        return {};
    // A server that writes computed doubles sends their noise too (187.42000000000002), as a
    // number or as its text: a number's text shows the digits a double holds, and no more.
    if (cell.is_string()) {
        auto const& text = cell.get_ref<std::string const&>();
        if (auto clean = noise_free_decimal_text(text))
            return *clean;
        return escaped_cell(text);
    }
    // A fraction in a table of market answers is a price: it shows on its grid, as the views'
    // prices do, and never with an exponent. A price with more digits on its grid than a double
    // holds shows the 15 significant ones it holds, grouped.
    if (cell.is_number_float()) {
        double const value = cell.get<double>();
        if (auto held = noise_free_decimal_text(format_price(value, SecurityKind::Stock)))
            return format_grouped_text(*held);
        return format_opt_price(value, SecurityKind::Stock);
    }
    return escaped_cell(json_dump(cell));
}

std::string table_row_line(std::span<std::string const> cells, std::size_t column_count)
{
    std::string line = "| ";
    for (std::size_t column = 0; column < column_count; ++column) {
        if (column > 0)
            line += " | ";
        if (column < cells.size())
            line += cells[column];
    }
    line += " |";
    return line;
}

std::string table_column_align(std::span<std::vector<std::string> const> rows, std::size_t column)
{
    if (rows.empty())
        return "---";
    for (auto const& row : rows) {
        if (column < row.size() && classify_cell(row[column]) == CellKind::Text)
            return "---";
    }
    return "---:";
}

} // namespace kovex::core
