// The instant an order's time text names, and the order of orders by it: newest first by
// instant, so that an offset or fractional digits never reorder them.
#pragma once

#include <kovex/core/orders/order_record.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

enum class ZoneRequired : std::uint8_t { No, Yes };

// Unix milliseconds of an RFC 3339 date and time ("2024-05-01T13:45:12.5Z", "…+02:00"). Without
// a zone the text is read as UTC unless the zone is required. None for anything else.
std::optional<std::int64_t> parse_order_instant(std::string_view text, ZoneRequired zone = ZoneRequired::Yes);

// The updated time, or the created time when that is empty.
std::string const& order_time_text(OrderRecord const& order);

// Newest first: by parsed instant when both times parse (a time without a zone counts as UTC),
// else by the texts compared byte by byte.
bool order_newer(OrderRecord const& a, OrderRecord const& b);

} // namespace kovex::core
