// The workspace vocabulary in the layout files: widget kinds as their names, widget identities
// as their text form, and the lists of identities that drop what they cannot read.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>
#include <kovex/storage/codec.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace kovex::storage {

// A kind's name, or the one-member object {"Name": null}. Another name fails with "unknown
// variant `Name`, expected one of `Watchlist`, …"; another JSON type as a wrong type.
ReadResult<core::PanelKind> read_panel_kind(Node node);
Value panel_kind_value(core::PanelKind kind);

// The text form as a JSON string; anything else is a wrong type.
ReadResult<core::TabId> read_tab_id(Node node);
Value tab_id_value(core::TabId id);

// The elements of an array that are strings naming a widget, in their order; every other
// element is dropped without an error. A value that is not an array is a wrong type.
ReadResult<std::vector<core::TabId>> read_tab_ids(Node node);
Value tab_ids_value(std::vector<core::TabId> const& ids);

// Member codecs of the above for record tables.
struct PanelKindCodec {
    ReadResult<core::PanelKind> read(Node node) const { return read_panel_kind(node); }
    std::optional<Value> write(core::PanelKind kind) const { return panel_kind_value(kind); }
};
inline constexpr PanelKindCodec stored_panel_kind {};

struct TabIdsCodec {
    ReadResult<std::vector<core::TabId>> read(Node node) const { return read_tab_ids(node); }
    std::optional<Value> write(std::vector<core::TabId> const& ids) const { return tab_ids_value(ids); }
};
inline constexpr TabIdsCodec stored_tab_ids {};

} // namespace kovex::storage
