// Whether the chart's draft order lines for a symbol are already the ones a ticket would draw,
// so the native chart rebuilds its lines only when they differ.
#pragma once

#include <kovex/core/order_entry/draft_lines.h>

#include <span>
#include <string_view>

namespace kovex::features {

// The stored lines whose symbol equals `symbol` trimmed and ignoring ASCII case, in order, against
// `lines`: true when both sequences have the same length and equal entries. An empty symbol keeps
// no stored line, so it matches exactly an empty list.
bool draft_lines_match(
    std::span<core::DraftLine const> stored, std::string_view symbol, std::span<core::DraftLine const> lines);

} // namespace kovex::features
