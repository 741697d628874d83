// Reading the order entry's number cells as written.
#include <kovex/features/order_entry/entry_typed_cells.h>

#include <kovex/features/order_ticket/ticket_validation.h>

#include <kovex/core/text.h>

#include <cmath>
#include <string>

namespace kovex::features::order_entry {

namespace {

using core::EntryCell;

// The decimals a price cell takes, as its quantity does.
constexpr std::size_t most_price_decimals = 4;

// Checks the numbers typed into the order entry's cells and rewrites readable ones without padding
// or commas. The checks return a message to show, or nothing when they have no complaint, which
// doesn't prove the value usable: several let blank or non-positive input pass. Signed and percent
// input is read by read_typed_offset, and every price check ends in the same bounds on size and
// decimals.
std::optional<std::string> price_bounds_problem(app::TypedNumber const& price)
{
    // The absolute value is compared so that large negative offsets are refused as well. Size
    // comes before decimals, so a number failing both reports its size.
    if (std::fabs(price.value) > app::most_typed_price)
        return "Must be 9,999,999.99 or less";
    if (price.decimals > most_price_decimals)
        return "Use at most 4 decimals";
    return std::nullopt;
}

// The trimmed text without its group separators.
std::string plain(std::string_view text)
{
    std::string out(core::trim(text));
    // Commas are removed wherever they stand, so callers first make sure the text reads as a
    // number.
    std::erase(out, ',');
    return out;
}

bool has_order_price(core::EntryOrderType type)
{
    return type == core::EntryOrderType::Limit || type == core::EntryOrderType::Stop
        || type == core::EntryOrderType::StopLimit;
}

} // namespace

// Reads "+0.05" as 0.05 and "-2%" as -2 with percent set. The "%" and a leading plus are taken off
// here, while a minus is left for the number reader. "2 %" and "+ 2" are refused for the space
// inside.
std::optional<TypedOffset> read_typed_offset(std::string_view text)
{
    text = core::trim(text);
    bool const percent = text.ends_with('%');
    if (percent)
        text.remove_suffix(1);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // Without this check "+-2" would lose its plus and go on as -2.
        if (text.starts_with('-'))
            return std::nullopt;
    }
    // Nothing stands between the sign, the number and its "%".
    if (core::trim(text).size() != text.size())
        return std::nullopt;
    auto const amount = app::read_typed_number(text);
    if (!amount)
        return std::nullopt;
    return TypedOffset { *amount, percent };
}

std::optional<std::string> typed_quantity_problem(std::string_view text)
{
    text = core::trim(text);
    if (text.empty())
        return std::nullopt;
    auto const quantity = app::read_typed_number(text);
    if (!quantity)
        return "Enter a number";
    // Zero and negative quantities give no message here; the size check sees only values above
    // zero.
    if (!(quantity->value > 0))
        return std::nullopt;
    return order_ticket::quantity_size_error(*quantity);
}

std::optional<std::string> typed_price_problem(core::PriceInput const& input)
{
    auto const text = core::trim(input.text);
    if (text.empty())
        return std::nullopt;
    // With a source the text is an offset from it, so a sign or "%" is allowed and zero is not
    // singled out. Without one it is a price in its own right.
    if (input.source) {
        auto const offset = read_typed_offset(text);
        if (!offset)
            return "Enter an offset like +0.05 or -2%";
        return price_bounds_problem(offset->amount);
    }
    auto const price = app::read_typed_number(text);
    if (!price)
        return "Enter a price, like 12.50";
    if (!(price->value > 0))
        return std::nullopt;
    return price_bounds_problem(*price);
}

// Without a source, blank text gets no early pass, unlike in typed_price_problem, and a minus is
// accepted because it marks a credit: "-0.85" is fine, "5%" is not.
std::optional<std::string> typed_net_price_problem(core::PriceInput const& input)
{
    auto const text = core::trim(input.text);
    if (!input.source) {
        auto const price = read_typed_offset(text);
        if (!price || price->percent)
            return "Enter a net price like 0.85 or -0.85 (a credit keeps its sign)";
        return price_bounds_problem(price->amount);
    }
    // For sources other than Mark and Nat the text is not looked at, whatever it holds.
    if (text.empty() || (*input.source != core::PriceSource::Mark && *input.source != core::PriceSource::Nat))
        return std::nullopt;
    auto const offset = read_typed_offset(text);
    if (!offset)
        return "Enter a $ offset like +0.05";
    return price_bounds_problem(offset->amount);
}

std::vector<core::CellProblem> typed_row_problems(core::EntryRow const& row)
{
    std::vector<core::CellProblem> problems;
    if (auto message = typed_quantity_problem(row.quantity))
        problems.push_back({ std::move(*message), EntryCell::Quantity });
    // Text left in a price cell that the order type doesn't use is not reported. A plain stop
    // order has its price in row.price; row.stop is checked only for stop-limit.
    if (has_order_price(row.order_type))
        if (auto message = typed_price_problem(row.price))
            problems.push_back({ std::move(*message), EntryCell::OrderPrice });
    if (row.order_type == core::EntryOrderType::StopLimit)
        if (auto message = typed_price_problem(row.stop))
            problems.push_back({ std::move(*message), EntryCell::StopPrice });
    return problems;
}

// Turns " +1,250.50 " into "+1250.50", keeping sign and percent. Text that can't be read stays as
// typed, so the checks can still refuse it.
core::PriceInput price_input_as_read(core::PriceInput input)
{
    // The widest reading: a sign or a "%" that the cell does not take is refused by its check.
    if (read_typed_offset(input.text))
        input.text = plain(input.text);
    return input;
}

// Works on a copy, so the caller's rows keep the text as the user wrote it.
std::vector<core::EntryRow> entry_rows_as_read(std::span<core::EntryRow const> rows)
{
    std::vector<core::EntryRow> read(rows.begin(), rows.end());
    for (auto& row : read) {
        if (app::read_typed_number(row.quantity))
            row.quantity = plain(row.quantity);
        row.price = price_input_as_read(std::move(row.price));
        row.stop = price_input_as_read(std::move(row.stop));
    }
    return read;
}

} // namespace kovex::features::order_entry
