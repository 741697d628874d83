// The JSON form of a dock layout: the file text of layout.json, the value a dock preset embeds,
// and the reader of either form of the file (the current tree, or the older seven groups, which
// it migrates), which repairs every layout it reads.
#pragma once

#include <kovex/core/workspace/dock_layout.h>
#include <kovex/storage/codec.h>

#include <string>
#include <string_view>

namespace kovex::storage {

// The layout read and repaired, or the error of reading it as the current form. Also checks a
// layout text received from cloud sync before it is stored.
ReadResult<core::DockLayout> parse_dock_layout(std::string_view text);

// The members of the file in order: "root", "next_id", "hidden", "links" only when not empty,
// "next_instance" only when not 0. Sizes are widened to 64 bits.
Value dock_layout_to_json_value(core::DockLayout const& layout);

// The text of layout.json: the same members, indented, sizes as their shortest decimals.
std::string dock_layout_file_text(core::DockLayout const& layout);

} // namespace kovex::storage
