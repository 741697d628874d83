// The JSON form of a dock layout and the reader of both forms of layout.json.
#include <kovex/storage/workspace/dock_layout_json.h>

#include "dock_json_words.h"

#include <kovex/core/market/outside_symbol.h>
#include <kovex/core/workspace/dock_legacy_layout.h>
#include <kovex/core/workspace/dock_repair.h>
#include <kovex/storage/stored_file.h>
#include <kovex/storage/workspace/dock_node_json.h>
#include <kovex/storage/workspace/workspace_codecs.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace kovex::storage {

namespace {

using namespace dock_json;
using core::DockLayout;
using core::LegacyDockLayout;
using core::LegacyPartition;

// Turns a dock layout into JSON and reads layout.json back from its current or its older form.
// Both writers share one builder and differ in the size form they pass to it. parse_dock_layout
// checks the length, parses the text, tries the current form and then the older one on the same
// parsed document, and sends whatever was read through repair and a counter check. The node tree
// goes to the dock node reader together with a budget that lives for one parse.
Value layout_value(DockLayout const& layout, DockSizeForm form)
{
    auto object = Value::object();
    core::json_append_new_member(object, "root", dock_node_value(layout.root, form));
    core::json_append_new_member(object, "next_id", layout.next_id);
    core::json_append_new_member(object, "hidden", tab_ids_value(layout.hidden));
    // Empty maps and a zero next_instance are left out of the object. read_current starts from a
    // default DockLayout and does not touch a field whose key is absent, so the short form reads
    // back.
    if (!layout.links.empty()) {
        auto links = Value::object();
        for (auto const& [tab, color] : layout.links)
            core::json_append_new_member(links, core::tab_id_text(tab), color);
        core::json_append_new_member(object, "links", std::move(links));
    }
    if (layout.next_instance != 0)
        core::json_append_new_member(object, "next_instance", layout.next_instance);
    if (!layout.symbols.empty()) {
        auto symbols = Value::object();
        for (auto const& [tab, symbol] : layout.symbols)
            core::json_append_new_member(symbols, core::tab_id_text(tab), symbol);
        core::json_append_new_member(object, "symbols", std::move(symbols));
    }
    return object;
}

// The members whose key names a widget and whose value is an integer from 0 to 255.
std::map<core::TabId, std::uint8_t> read_links(Node node)
{
    // An entry that does not fit is skipped without an error, so one bad colour cannot cost the
    // user the layout. If two keys parse to the same tab, the later one wins.
    std::map<core::TabId, std::uint8_t> links;
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto const tab = core::parse_tab_id(node.key(i));
        auto const& value = node.member(i).value();
        // The range is tested on the 64-bit value before the cast: 256 is skipped here, where a
        // bare cast would turn it into 0. Negative and fractional numbers are not unsigned and are
        // skipped as well.
        if (tab && value.is_number_unsigned() && value.get<std::uint64_t>() <= 255)
            links.insert_or_assign(*tab, static_cast<std::uint8_t>(value.get<std::uint64_t>()));
    }
    return links;
}

// The members whose key names a widget and whose value is a text holding a symbol; the symbol
// in its clean form.
std::map<core::TabId, std::string> read_symbols(Node node)
{
    std::map<core::TabId, std::string> symbols;
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto const tab = core::parse_tab_id(node.key(i));
        auto const& value = node.member(i).value();
        // The kind must be known before get_ref below, which throws on a value that is not a
        // string.
        if (!tab || !value.is_string())
            continue;
        // The rule every outside symbol passes: the file may come from cloud sync.
        if (auto symbol = core::normalize_outside_symbol(value.get_ref<std::string const&>()))
            symbols.insert_or_assign(*tab, std::move(*symbol));
    }
    return symbols;
}

// Only "root" is required, and keys outside the known six are ignored. A bad tree or counter fails
// the whole read, while "hidden", "links" or "symbols" of the wrong kind leave their field at its
// default.
ReadResult<DockLayout> read_current(Node node, DockReadBudget& budget)
{
    if (node.kind() != ValueKind::Object)
        return read_failure(invalid_type(node, "struct DockLayout"));
    // Must run before the loop, which would otherwise let a later copy of a key overwrite the
    // earlier one.
    if (auto repeat = duplicate_field(node, { "root", "next_id", "hidden", "links", "next_instance", "symbols" }))
        return read_failure(std::move(*repeat));
    // Kept apart from the layout so that a missing root can be told from one that was read.
    std::optional<core::DockNode> root;
    DockLayout layout;
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto const& key = node.key(i);
        auto const member = node.member(i);
        if (key == "root") {
            root = KX_TRY(read_dock_node(member, budget));
        } else if (key == "next_id") {
            layout.next_id = KX_TRY(read_counter(member, "next_id"));
        } else if (key == "next_instance") {
            layout.next_instance = KX_TRY(read_counter(member, "next_instance"));
        } else if (key == "hidden") {
            // Whatever is not a list of widgets counts as an empty list.
            if (member.kind() == ValueKind::Array)
                layout.hidden = KX_TRY(read_tab_ids(member));
        } else if (key == "links") {
            // read_links walks keys and members, so it is called on an object only.
            if (member.kind() == ValueKind::Object)
                layout.links = read_links(member);
        } else if (key == "symbols") {
            if (member.kind() == ValueKind::Object)
                layout.symbols = read_symbols(member);
        }
    }
    if (!root)
        return read_failure(missing_field(node, "root"));
    layout.root = std::move(*root);
    return layout;
}

// ---- The older form; its errors are never shown, the current form's are ----------------------

ReadResult<LegacyPartition> read_partition(Node node)
{
    if (node.kind() != ValueKind::Object)
        return read_failure(invalid_type(node, "struct LegacyPartition"));
    if (auto repeat = duplicate_field(node, { "tabs", "active" }))
        return read_failure(std::move(*repeat));
    auto const tabs = node.find("tabs");
    if (!tabs)
        return read_failure(missing_field(node, "tabs"));
    LegacyPartition partition;
    // The older form lists bare panel kinds, without instance numbers, and one unknown kind makes
    // this read fail.
    partition.tabs = KX_TRY(read_list(*tabs, read_panel_kind));
    if (auto const active = node.find("active"))
        partition.active = KX_TRY(read_u64(*active, "usize"));
    return partition;
}

// All thirteen members are required, seven partitions and six numbers, so an object of the current
// form that lacks them is not taken for an older one.
ReadResult<LegacyDockLayout> read_legacy(Node node)
{
    if (node.kind() != ValueKind::Object)
        return read_failure(invalid_type(node, "struct LegacyDockLayout"));
    if (auto repeat = duplicate_field(node,
            { "left_top", "left_bottom", "center_top", "center_bottom_left", "center_bottom_right", "right_top",
                "right_bottom", "left_w", "right_w", "left_top_frac", "center_top_frac", "center_bottom_split",
                "right_top_frac" }))
        return read_failure(std::move(*repeat));
    // The members in declared order, so that the first missing one is named.
    auto const member = [&](std::string_view key) -> ReadResult<Node> {
        // Returns the node or a missing-field failure. The and_then calls below run their reader
        // only on a found node and pass the failure on untouched.
        if (auto found = node.find(key))
            return *found;
        return read_failure(missing_field(node, key));
    };
    LegacyDockLayout legacy;
    legacy.left_top = KX_TRY(member("left_top").and_then(read_partition));
    legacy.left_bottom = KX_TRY(member("left_bottom").and_then(read_partition));
    legacy.center_top = KX_TRY(member("center_top").and_then(read_partition));
    legacy.center_bottom_left = KX_TRY(member("center_bottom_left").and_then(read_partition));
    legacy.center_bottom_right = KX_TRY(member("center_bottom_right").and_then(read_partition));
    legacy.right_top = KX_TRY(member("right_top").and_then(read_partition));
    legacy.right_bottom = KX_TRY(member("right_bottom").and_then(read_partition));
    legacy.left_w = KX_TRY(member("left_w").and_then(read_f32));
    legacy.right_w = KX_TRY(member("right_w").and_then(read_f32));
    legacy.left_top_frac = KX_TRY(member("left_top_frac").and_then(read_f32));
    legacy.center_top_frac = KX_TRY(member("center_top_frac").and_then(read_f32));
    legacy.center_bottom_split = KX_TRY(member("center_bottom_split").and_then(read_f32));
    legacy.right_top_frac = KX_TRY(member("right_top_frac").and_then(read_f32));
    return legacy;
}

// The JSON reader's own failures in the layout reader's words.
ReadError in_reader_words(ReadError error)
{
    auto const says = [&](std::string_view part) { return error.message.find(part) != std::string::npos; };
    // The order of these tests matters: "unexpected end of input" contains "expected end of
    // input", so testing for the latter first would report a truncated file as trailing
    // characters. A message that matches none of the three stays as it is, and the error's other
    // fields are kept in every case.
    if (says("nesting deeper than"))
        error.message = "recursion limit exceeded";
    else if (says("unexpected end of input"))
        error.message = "EOF while parsing a value";
    else if (says("expected end of input"))
        error.message = "trailing characters";
    return error;
}

// The repaired layout, unless a tab's instance number lies past what the counter may reach.
ReadResult<DockLayout> within_counter_limit(DockLayout layout)
{
    // Tested after repair, so the value checked is the one the caller would receive. A counter
    // exactly at the limit passes.
    if (layout.next_instance > max_dock_counter)
        return read_failure(ReadError {
            ReadErrorKind::TooLarge, beyond_counter_limit("widget instance", layout.next_instance), {}, std::nullopt });
    return layout;
}

} // namespace

ReadResult<DockLayout> parse_dock_layout(std::string_view text)
{
    // Refuses an oversized text before any parsing work is spent on it; a text of exactly the
    // limit is accepted.
    if (text.size() > max_stored_file_bytes)
        return read_failure(ReadError { ReadErrorKind::TooLarge,
            "more than " + std::to_string(max_stored_file_bytes) + " bytes", {}, std::nullopt });
    auto document = parse_stored_document(text);
    if (!document)
        return read_failure(in_reader_words(std::move(document).error()));
    DockReadBudget budget;
    // The result is kept even when it failed, because its error is the one returned if the older
    // form does not fit either.
    auto current = read_current(document->root(), budget);
    if (current)
        return within_counter_limit(core::repair_dock_layout(std::move(*current)));
    // Tried after any failure of the current form, not just a missing root. Migration yields a
    // current layout, which then takes the same repair and limit steps.
    if (auto legacy = read_legacy(document->root()))
        return within_counter_limit(core::repair_dock_layout(core::migrate_legacy_dock_layout(*legacy)));
    return read_failure(std::move(current).error());
}

// The value form used by preset snapshots. Applying a preset writes it as compact text and reads
// it back through parse_dock_layout.
Value dock_layout_to_json_value(DockLayout const& layout)
{
    return layout_value(layout, DockSizeForm::Widened);
}

// Shortest sizes keep the file readable: a share of 0.1 is written as 0.1 and not with the digits
// of its widened value.
std::string dock_layout_file_text(DockLayout const& layout)
{
    return write_indented(layout_value(layout, DockSizeForm::Shortest));
}

} // namespace kovex::storage
