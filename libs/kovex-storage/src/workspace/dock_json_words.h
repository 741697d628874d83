// The wording of the dock layout reader's errors, shared by the readers of the tree, the layout
// and its older form: "missing field `id`", "invalid type: string \"1\", expected u64", ….
#pragma once

#include <kovex/storage/codec.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kovex::storage::dock_json {

// What a value is, as the messages name it: null, boolean `true`, integer `-1`, floating point
// `1.0`, string "x", sequence, map.
std::string found(Node node);

ReadError invalid_type(Node node, std::string_view expected);
ReadError invalid_value(Node node, std::string_view expected);
ReadError missing_field(Node record, std::string_view key);
ReadError unknown_variant(Node node, std::string_view text, std::string_view expected);

// A known key given twice in the object's text.
std::optional<ReadError> duplicate_field(Node object, std::initializer_list<std::string_view> keys);

// A JSON integer from 0 to 2^64 - 1; `type` is "u64" or "usize".
ReadResult<std::uint64_t> read_u64(Node node, std::string_view type);
// read_u64 as "u64", refusing a value above max_dock_counter; `what` names it in the message.
ReadResult<std::uint64_t> read_counter(Node node, std::string_view what);
// "<what> <value> is beyond <max_dock_counter>".
std::string beyond_counter_limit(std::string_view what, std::uint64_t value);
// Any JSON number as the nearest 32-bit float, which must be finite.
ReadResult<float> read_f32(Node node);

} // namespace kovex::storage::dock_json
