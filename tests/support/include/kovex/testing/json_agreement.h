// Whether the fast ways of reading JSON (json_read without positions, read_order_page) answer as
// the event reader and the value tree's record reader do, shared by the tests and a fuzz target.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/orders/order_record.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::testing {

// The tree as text with the kind of every number marked (u, i, f, and the sign of a float),
// which == does not tell apart: 1, 1u and 1.0 compare equal.
inline std::string typed_dump(Json const& value)
{
    switch (value.type()) {
    case Json::value_t::number_unsigned: return "u" + value.dump();
    case Json::value_t::number_integer: return "i" + value.dump();
    case Json::value_t::number_float: return (std::signbit(value.get<double>()) ? "f-" : "f+") + value.dump();
    case Json::value_t::array: {
        std::string text = "[";
        for (auto const& element : value)
            text += typed_dump(element) + ",";
        return text + "]";
    }
    case Json::value_t::object: {
        std::string text = "{";
        for (auto const& [key, member] : value.items())
            text += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + ":" + typed_dump(member) + ",";
        return text + "}";
    }
    default: return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

inline std::string reading_text(tl::expected<Json, core::JsonError> const& read)
{
    if (read)
        return typed_dump(*read);
    return "error " + std::to_string(static_cast<int>(read.error().kind)) + " at " + std::to_string(read.error().offset)
        + ": " + read.error().to_string();
}

// How json_read without positions and the event reader (json_read asked for positions) differ
// on `text`, or nothing when they give the same tree or the same error.
inline std::optional<std::string> json_read_disagreement(
    std::string_view text, core::DuplicateKeys duplicates, core::NegativeZero negative_zero)
{
    core::JsonPositions positions;
    auto const fast = reading_text(core::json_read(text, { duplicates, negative_zero, nullptr }));
    auto const events = reading_text(core::json_read(text, { duplicates, negative_zero, &positions }));
    if (fast == events)
        return std::nullopt;
    return "fast: " + fast + "\nevent reader: " + events;
}

// How read_order_page differs from read_order_list and the cursor over json_read's tree, or
// nothing when they agree (the same error included).
inline std::optional<std::string> order_page_disagreement(std::string_view text)
{
    auto const page = core::read_order_page(text);
    auto const tree = core::json_read(text);
    if (!page || !tree) {
        if (!page && !tree && page.error().to_string() == tree.error().to_string()
            && page.error().offset == tree.error().offset && page.error().kind == tree.error().kind)
            return std::nullopt;
        return "page: " + (page ? std::string("read") : page.error().to_string()) + "\ntree: " + reading_text(tree);
    }
    std::optional<std::int64_t> cursor;
    if (auto const* next = core::json_find(*tree, "nextCursor"))
        cursor = core::json_integer_value(*next);
    if (page->orders != core::read_order_list(*tree))
        return "the records differ";
    if (page->next_cursor != cursor)
        return "the cursors differ";
    return std::nullopt;
}

} // namespace kovex::testing
