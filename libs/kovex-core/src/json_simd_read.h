// The fast way of reading JSON: simdjson validates the text, and the value tree (or a reader's
// records) is built from its document. It answers only where the answer is certainly the one
// the event reader would give; every other text goes the event reader's way.
#pragma once

#include <kovex/core/json.h>

#include <simdjson.h>

#include <optional>
#include <string_view>

namespace kovex::core::detail {

// The document of `text` as this thread's parser read it (valid until the thread's next read),
// or nothing where it would not read alike: a text simdjson refuses (every syntax error among
// them, and numbers it cannot hold), a NUL byte, a key given twice in one object (or keys that
// collide too long in the index that finds repeats), or nesting deeper than json_max_nesting.
// The event reader then reads the text, giving its value or error.
std::optional<simdjson::dom::element> simd_document(std::string_view text);

// The value tree of `text`, or nothing as simd_document, and also for a text holding a "-0",
// whose reading depends on the options.
std::optional<Json> json_read_simd(std::string_view text);

} // namespace kovex::core::detail
