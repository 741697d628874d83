// Option-chain payloads inside assistant answers: the volatility smile and surface.
#include <kovex/core/assistant/answer_option_chain.h>

#include <kovex/core/assistant/chat_chart_axis.h>
#include <kovex/core/assistant/chat_chart_values.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace kovex::core {

namespace {

using Matrix = std::vector<std::vector<std::optional<double>>>;

// Option-chain JSON becomes a ChatChart here, or nothing when too little of it reads: one reader
// draws curves over shared strikes, the other stacks grids of numbers into a surface. Both take
// the spot price from the payload and the figures from its data. Axes must read in full, while a
// cell that does not read stays as a gap. Lists and rows are then resized, so that each value
// lines up with its axis by position.
constexpr std::string_view volatility_axis_title = "IV %";

// Every entry of the array under `key`, when each one reads as a number.
std::optional<std::vector<double>> all_numbers(Json const& data, std::string_view key)
{
    auto const* entries = json_find(data, key);
    if (!entries || !entries->is_array())
        return std::nullopt;
    std::vector<double> numbers;
    numbers.reserve(entries->size());
    for (auto const& entry : *entries) {
        auto number = chart_number(entry);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

// An entry that is no number becomes an empty value instead of being dropped, so the ones after it
// keep their positions.
std::vector<std::optional<double>> optional_numbers(Json const& entries)
{
    std::vector<std::optional<double>> numbers;
    numbers.reserve(entries.size());
    for (auto const& entry : entries)
        numbers.push_back(chart_number(entry));
    return numbers;
}

bool any_present(std::vector<std::optional<double>> const& values)
{
    return std::any_of(values.begin(), values.end(), [](auto const& value) { return value.has_value(); });
}

// Rows of numbers; nothing when the value is not an array or one of its rows is not.
std::optional<Matrix> read_matrix(Json const* value)
{
    if (!value || !value->is_array())
        return std::nullopt;
    Matrix rows;
    rows.reserve(value->size());
    for (auto const& row : *value) {
        if (!row.is_array())
            return std::nullopt;
        rows.push_back(optional_numbers(row));
    }
    return rows;
}

// Longer rows lose their tail and shorter ones gain empty cells at the end.
void fit_rows(Matrix& rows, std::size_t columns)
{
    for (auto& row : rows)
        row.resize(columns);
}

// The given axis values when there is one per row or column, else 0, 1, 2, ...
std::vector<double> axis_values(Json const& data, std::string_view key, std::size_t count)
{
    // A list with one bad entry or the wrong length is dropped whole: three rows with only two y
    // values get 0, 1, 2.
    if (auto numbers = all_numbers(data, key); numbers && numbers->size() == count)
        return *numbers;
    std::vector<double> indices(count);
    for (std::size_t i = 0; i < count; ++i)
        indices[i] = static_cast<double>(i);
    return indices;
}

std::optional<double> spot_price(Json const& payload)
{
    auto const* summary = json_find(payload, "summary");
    auto const* spot = summary ? json_find(*summary, "spot_price") : nullptr;
    return spot ? chart_number(*spot) : std::nullopt;
}

} // namespace

std::optional<ChatChart> read_iv_smile(Json const& payload, Json const& data)
{
    auto strikes = all_numbers(data, "x");
    // One unreadable strike ends the reading, since leaving it out would shift the later values
    // against their strikes.
    if (!strikes || strikes->size() < 2)
        return std::nullopt;
    ChatChart::Series smile;
    for (auto [key, name] : std::array<std::pair<std::string_view, std::string_view>, 3> {
             { { "combined", "Combined" }, { "calls", "Calls" }, { "puts", "Puts" } } }) {
        auto const* entries = json_find(data, key);
        if (!entries || !entries->is_array())
            continue;
        auto values = optional_numbers(*entries);
        // With five strikes, a list of three values gets two gaps at the end and a list of seven
        // loses its last two. This comes before the check below, so values past the last strike
        // cannot keep a curve.
        values.resize(strikes->size());
        if (any_present(values))
            smile.series.push_back({ std::string(name), std::move(values) });
    }
    if (smile.series.empty())
        return std::nullopt;
    if (auto spot = spot_price(payload))
        smile.marker = ChartMarker { *spot, "Spot " + format_chat_chart_value(*spot) };
    smile.x = ChartXAxis { ChartXAxis::Values { std::move(*strikes) } };
    smile.x_label = "Strike";
    smile.y_label = std::string(volatility_axis_title);
    smile.fill = false;
    return ChatChart { std::nullopt, std::move(smile) };
}

std::optional<ChatChart> read_vol_surface(Json const& payload, Json const& data)
{
    auto matrix = read_matrix(json_find(data, "z"));
    if (!matrix || matrix->empty())
        matrix = read_matrix(&data);
    if (!matrix || matrix->size() < 2)
        return std::nullopt;
    std::size_t columns = 0;
    for (auto const& row : *matrix)
        columns = std::max(columns, row.size());
    // At least 2 after the check above, so it can divide the limit below; dividing also avoids a
    // product that could overflow.
    std::size_t const rows = matrix->size();
    // Short rows are filled up to the longest one, so the cells are bounded here, not by the input.
    if (columns < 2 || columns > max_chat_chart_values / rows)
        return std::nullopt;
    std::size_t const layer_cells = rows * columns;

    ChatChart::Surface surface;
    surface.x = axis_values(data, "x", columns);
    surface.y = axis_values(data, "y", rows);
    fit_rows(*matrix, columns);
    surface.layers.push_back({ "All", std::move(*matrix) });
    std::size_t cells = layer_cells;
    for (auto [key, name] : std::array<std::pair<std::string_view, std::string_view>, 2> {
             { { "zCalls", "Calls" }, { "zPuts", "Puts" } } }) {
        // A layer needs the main grid's row count and room under the limit for all layers
        // together. Were the limit 100 and a layer 40 cells, calls would bring the count to 80,
        // and puts would be skipped because 80 exceeds 60. The subtraction cannot wrap, since one
        // layer already fits.
        auto layer = read_matrix(json_find(data, key));
        if (!layer || layer->size() != rows || cells > max_chat_chart_values - layer_cells)
            continue;
        fit_rows(*layer, columns);
        if (!std::any_of(layer->begin(), layer->end(), any_present))
            continue;
        surface.layers.push_back({ std::string(name), std::move(*layer) });
        cells += layer_cells;
    }
    // Labels match rows by index, so a list of another length is ignored and an entry that is not
    // text holds its place as an empty string.
    if (auto const* dates = json_find(data, "expiryDates"); dates && dates->is_array() && dates->size() == rows) {
        for (auto const& date : *dates)
            surface.expiry_labels.push_back(date.is_string() ? date.get<std::string>() : std::string());
    }
    surface.spot = spot_price(payload);
    surface.z_label = std::string(volatility_axis_title);
    return ChatChart { std::nullopt, std::move(surface) };
}

} // namespace kovex::core
