// Tables inside assistant answers: table payloads read and written as markdown tables.
#pragma once

#include <kovex/core/json.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::core {

// A table with more cells than this (header included, rows fitted to the header) is not
// read: a few bytes of empty rows under a wide header must not become gigabytes of text.
inline constexpr std::size_t max_answer_table_cells = 1'000'000;

// A table payload with its cells already turned into texts.
struct AnswerTable {
    std::optional<std::string> title; // trimmed, absent when empty
    std::vector<std::string> headers; // at least one
    std::vector<std::vector<std::string>> rows; // as read, not fitted to the header
    bool operator==(AnswerTable const&) const = default;
};

// The payload {"type": "table", "title", "data": {"headers", "rows"}}, or nothing.
std::optional<AnswerTable> read_answer_table(Json const& payload);

std::string answer_table_markdown(AnswerTable const& table);

// read_answer_table, then answer_table_markdown.
std::optional<std::string> table_markdown(Json const& payload);

// A tool result (a JSON object, or a string holding the JSON text of one) whose member
// "table" is a table payload.
std::optional<std::string> table_markdown_from_tool_result(Json const& result);

// A cell's text, with "|" escaped and line breaks as "<br>"; a number with a fraction as a
// stock price on its grid (format_opt_price), a number's text without the binary noise of a
// computed value (noise_free_decimal_text).
std::string table_cell_text(Json const& cell);

// "| a | b |": the cells fitted to `column_count`.
std::string table_row_line(std::span<std::string const> cells, std::size_t column_count);

// "---:" when every cell of the column reads as a number (or is empty), else "---".
std::string table_column_align(std::span<std::vector<std::string> const> rows, std::size_t column);

} // namespace kovex::core
