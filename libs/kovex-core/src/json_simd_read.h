// The fast way of json_read: simdjson validates the text and the value tree is built from its
// document. It answers only where its value is certainly the one the event reader would give.
#pragma once

#include <kovex/core/json.h>

#include <optional>
#include <string_view>

namespace kovex::core::detail {

// The value of `text`, or nothing when the text is not certainly read alike here: any text
// simdjson refuses (every syntax error among them, and numbers it cannot hold), a NUL byte, a
// key given twice in one object, nesting deeper than json_max_nesting, or a "-0" (whose reading
// depends on the options). The event reader then reads the text, giving its value or its error.
std::optional<Json> json_read_simd(std::string_view text);

} // namespace kovex::core::detail
