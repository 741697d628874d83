// The chart history answer read from the value tree or straight from simdjson's document, by
// one reader written for both.
#include <kovex/core/market/history_answer.h>

#include <kovex/core/saturated.h>

#include "../json_simd_values.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace kovex::core {

namespace {

// A number or numeric text that is finite.
template<typename Value>
std::optional<double> finite_number(Value const& value)
{
    auto const number = json_number_value(value);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

// The same for a value of simdjson's document, with the plain numbers read here, where the
// compiler can fold them into the loop over a column.
std::optional<double> finite_number(SimdValue const& value)
{
    auto const element = value.element();
    double number = 0;
    switch (element.type()) {
    case simdjson::dom::element_type::INT64: number = static_cast<double>(element.get_int64().value_unsafe()); break;
    case simdjson::dom::element_type::UINT64: number = static_cast<double>(element.get_uint64().value_unsafe()); break;
    case simdjson::dom::element_type::DOUBLE: number = element.get_double().value_unsafe(); break;
    default: {
        auto const text_number = json_number_value(value);
        if (!text_number)
            return std::nullopt;
        number = *text_number;
    }
    }
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// What json_find gave (a pointer to the tree's value, or an optional SimdValue) as a number.
template<typename Found>
std::optional<double> finite_member(Found const& found)
{
    return found ? finite_number(*found) : std::nullopt;
}

// The iterator over the elements of the array `found` points at.
template<typename Found>
using ElementIterator = decltype(json_elements(*std::declval<Found const&>()).begin());

// One column of the answer walked a row at a time: its element in each row while it has one.
// Walked together, the columns meet at each row without indexing an array, which simdjson's
// document can do only by counting from the start. A column that is not an array has no rows;
// `start`, the first row of another column, stands in for its place and is never read.
template<typename Found>
class Column {
public:
    Column(Found const& found, ElementIterator<Found> start)
        : m_at(start)
    {
        if (!found || !found->is_array())
            return;
        auto const& elements = json_elements(*found);
        m_at = elements.begin();
        m_left = elements.size();
    }

    std::size_t size() const { return m_left; }

    // The finite number of the next row, stepping past it.
    std::optional<double> next()
    {
        if (m_left == 0)
            return std::nullopt;
        --m_left;
        auto const number = finite_number(*m_at);
        ++m_at;
        return number;
    }

private:
    ElementIterator<Found> m_at;
    std::size_t m_left { 0 };
};

template<typename Value>
ChartHistoryReply read_reply(Value const& reply)
{
    auto const status = json_get_string(reply, "s");
    if (status && *status == "error") {
        auto const message = json_get_string(reply, "errmsg");
        return HistoryError { "history: " + message.value_or("bad response") };
    }
    using Found = decltype(json_find(reply, "t"));
    Found const found_times = json_find(reply, "t");
    bool const has_times = found_times && found_times->is_array() && json_elements(*found_times).size() > 0;
    if ((status && *status == "no_data") || !has_times) {
        HistoryNoData none;
        auto const next = finite_member(json_find(reply, "nextTime"));
        if (next && *next > 0)
            none.next_time = saturated(*next * 1000);
        return none;
    }
    auto const start = json_elements(*found_times).begin();
    Column<Found> times(found_times, start);
    Column<Found> opens(json_find(reply, "o"), start);
    Column<Found> highs(json_find(reply, "h"), start);
    Column<Found> lows(json_find(reply, "l"), start);
    Column<Found> closes(json_find(reply, "c"), start);
    Column<Found> volumes(json_find(reply, "v"), start);
    HistoryBars out;
    out.bars.reserve(times.size());
    // Every column steps on each row, so that a row skipped keeps the rest in line.
    for (auto rows = times.size(); rows > 0; --rows) {
        auto const time = times.next();
        auto const close = closes.next();
        auto const open = opens.next();
        auto const high = highs.next();
        auto const low = lows.next();
        auto const volume = volumes.next();
        if (!time || !close)
            continue;
        Bar bar;
        bar.time = saturated(*time * 1000);
        bar.close = *close;
        bar.open = open.value_or(*close);
        bar.high = high.value_or(*close);
        bar.low = low.value_or(*close);
        bar.volume = volume.value_or(0);
        out.bars.push_back(bar);
    }
    // Answers come sorted: only an unsorted one pays for the sort.
    auto const by_time = [](Bar const& a, Bar const& b) { return a.time < b.time; };
    if (!std::is_sorted(out.bars.begin(), out.bars.end(), by_time))
        std::stable_sort(out.bars.begin(), out.bars.end(), by_time);
    out.bars.erase(
        std::unique(out.bars.begin(), out.bars.end(), [](Bar const& a, Bar const& b) { return a.time == b.time; }),
        out.bars.end());
    return out;
}

} // namespace

ChartHistoryReply history_reply_from_json(Json const& reply)
{
    return read_reply(reply);
}

ChartHistoryReply read_history_answer(std::string_view text)
{
    auto reply = read_json_answer(text, [](auto const& value) { return read_reply(value); });
    if (!reply)
        return HistoryError { "history: " + reply.error().message };
    return std::move(*reply);
}

} // namespace kovex::core
