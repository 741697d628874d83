// Writing and reading dock tree nodes as JSON.
#include <kovex/storage/workspace/dock_node_json.h>

#include "dock_json_words.h"

#include <kovex/storage/workspace/workspace_codecs.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace kovex::storage {

namespace {

using namespace dock_json;
using core::Axis;
using core::DockNode;
using core::Island;
using core::Split;
using core::SplitChild;

// Converts dock trees to and from JSON, where a node is an island of tabs or a split with sized
// children. Writing recurses between dock_node_value and child_value and produces objects only.
// Reading also accepts arrays with the fields in a fixed order, and recurses from read_node
// through read_children and read_child back to read_node. Along that path the depth is passed by
// value, while the budget is one shared tally of nodes and tabs for the whole tree. The first
// failure ends the read.
Value size_value(float size, DockSizeForm form)
{
    // A share that is no finite number cannot be written; it counts as 0 when the tree is
    // normalised, so 0 is written in its place.
    if (!std::isfinite(size))
        return float_value(0.0);
    if (form == DockSizeForm::Widened)
        return float_value(static_cast<double>(size));
    // The shortest text of the 32-bit value, read as a 64-bit one, prints as that same text.
    char buffer[32];
    // For the float nearest 0.1 this writes "0.1", which reads back as the double 0.1, where plain
    // widening gives 0.10000000149011612. to_chars adds no terminator, so written.ptr marks the
    // end of the text.
    auto const written = std::to_chars(buffer, buffer + sizeof buffer, size);
    double shortest = size;
    std::from_chars(buffer, written.ptr, shortest);
    return float_value(shortest);
}

// Calls back into dock_node_value, which carries the chosen size form down to every split below.
Value child_value(SplitChild const& child, DockSizeForm form)
{
    auto object = Value::object();
    core::json_append_new_member(object, "size", size_value(child.size, form));
    core::json_append_new_member(object, "node", dock_node_value(child.node, form));
    return object;
}

// Declared ahead because read_child needs it while its definition needs read_children.
ReadResult<DockNode> read_node(Node node, std::size_t depth, DockReadBudget& budget);

ReadResult<std::vector<core::TabId>> read_tabs(Node node, DockReadBudget& budget)
{
    if (node.kind() != ValueKind::Array)
        return read_failure(invalid_type(node, "a sequence"));
    auto tabs = KX_TRY(read_tab_ids(node));
    // Adds to the tally of the whole tree, so many small islands meet the same limit as one large
    // one. Entries that read_tab_ids dropped are not counted.
    budget.tabs += tabs.size();
    if (budget.tabs > max_dock_tabs)
        return read_failure(
            node.error(ReadErrorKind::TooLarge, "the dock holds more than " + std::to_string(max_dock_tabs) + " tabs"));
    return tabs;
}

// Accepts the plain text "row" or an object with that name as its single key, holding null or an
// empty object: {"row": null} and {"row": {}} both give Axis::Row, while {"row": 1} is refused.
ReadResult<Axis> read_axis(Node node)
{
    auto const named = [&](Node at, std::string const& text) -> ReadResult<Axis> {
        if (text == "row")
            return Axis::Row;
        if (text == "column")
            return Axis::Column;
        return read_failure(unknown_variant(at, text, "`row` or `column`"));
    };
    if (node.kind() == ValueKind::Text)
        return named(node, node.value().get<std::string>());
    if (node.kind() != ValueKind::Object)
        return read_failure(invalid_type(node, "string or map"));
    if (node.size() != 1)
        return read_failure(invalid_value(node, "map with a single key"));
    // The name is checked before the value, so an unknown axis is reported as such even when its
    // value is wrong too.
    auto const axis = KX_TRY(named(node, node.key(0)));
    auto const value = node.member(0);
    if (!value.is_null() && !(value.kind() == ValueKind::Object && value.size() == 0))
        return read_failure(invalid_type(value, "unit variant"));
    return axis;
}

// Reads [size, node] or an object with both members. The depth already counts the split that owns
// this child, so it is handed on unchanged.
ReadResult<SplitChild> read_child(Node node, std::size_t depth, DockReadBudget& budget)
{
    if (node.kind() == ValueKind::Array) {
        if (node.size() < 2)
            return read_failure(node.error(ReadErrorKind::WrongLength,
                "invalid length " + std::to_string(node.size()) + ", expected struct SplitChild with 2 elements"));
        if (node.size() > 2)
            return read_failure(node.error(ReadErrorKind::WrongLength,
                "invalid length " + std::to_string(node.size()) + ", expected 2 elements in sequence"));
        auto const size = KX_TRY(read_f32(node.element(0)));
        return SplitChild { size, KX_TRY(read_node(node.element(1), depth, budget)) };
    }
    if (node.kind() != ValueKind::Object)
        return read_failure(invalid_type(node, "struct SplitChild"));
    if (auto repeat = duplicate_field(node, { "size", "node" }))
        return read_failure(std::move(*repeat));
    // Optionals tell a missing member from one that was read, since a size of 0 is a valid number.
    std::optional<float> size;
    std::optional<DockNode> child;
    for (std::size_t i = 0; i < node.size(); ++i) {
        if (node.key(i) == "size")
            size = KX_TRY(read_f32(node.member(i)));
        else if (node.key(i) == "node")
            child = KX_TRY(read_node(node.member(i), depth, budget));
    }
    if (!size)
        return read_failure(missing_field(node, "size"));
    if (!child)
        return read_failure(missing_field(node, "node"));
    return SplitChild { *size, std::move(*child) };
}

ReadResult<std::vector<SplitChild>> read_children(Node node, std::size_t depth, DockReadBudget& budget)
{
    if (node.kind() != ValueKind::Array)
        return read_failure(invalid_type(node, "a sequence"));
    std::vector<SplitChild> children;
    children.reserve(node.size());
    // The one place where the depth grows: children of the root split are read at depth 1, their
    // children at depth 2.
    for (std::size_t i = 0; i < node.size(); ++i)
        children.push_back(KX_TRY(read_child(node.element(i), depth + 1, budget)));
    return children;
}

// Read before the other fields, because it decides which of them apply.
enum class Tag : std::uint8_t { Island, Split };

ReadResult<Tag> read_tag(Node node)
{
    if (node.kind() != ValueKind::Text)
        return read_failure(invalid_type(node, "variant identifier"));
    auto const& text = node.value().get_ref<std::string const&>();
    if (text == "island")
        return Tag::Island;
    if (text == "split")
        return Tag::Split;
    return read_failure(unknown_variant(node, text, "`island` or `split`"));
}

// The count leaves out the tag: ["split", 4] is reported as length 1.
ReadError wrong_length(Node node, std::size_t fields, std::string_view record)
{
    return node.error(ReadErrorKind::WrongLength,
        "invalid length " + std::to_string(fields) + ", expected struct " + std::string(record) + " with 3 elements");
}

// The tag, then the variant's fields in declared order; an island may leave out `active`.
ReadResult<DockNode> read_node_array(Node node, std::size_t depth, DockReadBudget& budget)
{
    // An empty array has no tag to read, and the subtraction below would wrap around at size 0.
    if (node.size() == 0)
        return read_failure(missing_field(node, "type"));
    auto const tag = KX_TRY(read_tag(node.element(0)));
    auto const fields = node.size() - 1;
    if (fields > 3)
        return read_failure(node.error(ReadErrorKind::WrongLength,
            "invalid length " + std::to_string(fields) + ", expected 3 elements in sequence"));
    if (tag == Tag::Island) {
        // ["island", 3, []] has two fields and is accepted, with active left at its default.
        if (fields < 2)
            return read_failure(wrong_length(node, fields, "Island"));
        Island island;
        island.id = KX_TRY(read_counter(node.element(1), "node id"));
        island.tabs = KX_TRY(read_tabs(node.element(2), budget));
        if (fields == 3)
            island.active = KX_TRY(read_u64(node.element(3), "usize"));
        return island;
    }
    // More than three fields were refused above, so a split passes with exactly three.
    if (fields < 3)
        return read_failure(wrong_length(node, fields, "Split"));
    Split split;
    split.id = KX_TRY(read_counter(node.element(1), "node id"));
    split.axis = KX_TRY(read_axis(node.element(2)));
    split.children = KX_TRY(read_children(node.element(3), depth, budget));
    return split;
}

// The tag is looked up first, so "type" may stand anywhere in the object. Keys that do not belong
// to the tagged variant are ignored.
ReadResult<DockNode> read_node_object(Node node, std::size_t depth, DockReadBudget& budget)
{
    auto const tag_node = node.find("type");
    if (auto repeat = duplicate_field(node, { "type" }))
        return read_failure(std::move(*repeat));
    if (!tag_node)
        return read_failure(missing_field(node, "type"));
    auto const tag = KX_TRY(read_tag(*tag_node));
    if (tag == Tag::Island) {
        // The names checked depend on the tag, which is why this waits until the tag is known.
        if (auto repeat = duplicate_field(node, { "id", "tabs", "active" }))
            return read_failure(std::move(*repeat));
        std::optional<std::uint64_t> id;
        std::optional<std::vector<core::TabId>> tabs;
        // Stays 0 when "active" is left out, whereas a missing id or tabs list is an error.
        std::uint64_t active = 0;
        for (std::size_t i = 0; i < node.size(); ++i) {
            auto const& key = node.key(i);
            if (key == "id")
                id = KX_TRY(read_counter(node.member(i), "node id"));
            else if (key == "tabs")
                tabs = KX_TRY(read_tabs(node.member(i), budget));
            else if (key == "active")
                active = KX_TRY(read_u64(node.member(i), "usize"));
        }
        if (!id)
            return read_failure(missing_field(node, "id"));
        if (!tabs)
            return read_failure(missing_field(node, "tabs"));
        return Island { *id, std::move(*tabs), active };
    }
    if (auto repeat = duplicate_field(node, { "id", "axis", "children" }))
        return read_failure(std::move(*repeat));
    std::optional<std::uint64_t> id;
    std::optional<Axis> axis;
    std::optional<std::vector<SplitChild>> children;
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto const& key = node.key(i);
        if (key == "id")
            id = KX_TRY(read_counter(node.member(i), "node id"));
        else if (key == "axis")
            axis = KX_TRY(read_axis(node.member(i)));
        else if (key == "children")
            children = KX_TRY(read_children(node.member(i), depth, budget));
    }
    if (!id)
        return read_failure(missing_field(node, "id"));
    if (!axis)
        return read_failure(missing_field(node, "axis"));
    if (!children)
        return read_failure(missing_field(node, "children"));
    return Split { *id, *axis, std::move(*children) };
}

// `depth` counts the splits above the node.
ReadResult<DockNode> read_node(Node node, std::size_t depth, DockReadBudget& budget)
{
    // Checked before descending any further, which bounds the recursion however deeply the input
    // nests. A node at exactly the limit is still read.
    if (depth > max_dock_split_depth)
        return read_failure(node.error(ReadErrorKind::TooLarge, "recursion limit exceeded"));
    // Counts the node before its children are read, so a wide tree stops at the first node past
    // the limit instead of being built in full.
    if (++budget.nodes > max_dock_nodes)
        return read_failure(node.error(
            ReadErrorKind::TooLarge, "the dock holds more than " + std::to_string(max_dock_nodes) + " nodes"));
    if (node.kind() == ValueKind::Array)
        return read_node_array(node, depth, budget);
    if (node.kind() != ValueKind::Object)
        return read_failure(invalid_type(node, "internally tagged enum DockNode"));
    return read_node_object(node, depth, budget);
}

} // namespace

// The members written here are the ones read_node_object looks for, so a change to a name has to
// be made in both.
Value dock_node_value(DockNode const& node, DockSizeForm form)
{
    auto object = Value::object();
    if (auto const* island = std::get_if<Island>(&node)) {
        core::json_append_new_member(object, "type", "island");
        core::json_append_new_member(object, "id", island->id);
        core::json_append_new_member(object, "tabs", tab_ids_value(island->tabs));
        core::json_append_new_member(object, "active", island->active);
        return object;
    }
    auto const& split = std::get<Split>(node);
    auto children = Value::array();
    for (auto const& child : split.children)
        children.push_back(child_value(child, form));
    core::json_append_new_member(object, "type", "split");
    core::json_append_new_member(object, "id", split.id);
    core::json_append_new_member(object, "axis", split.axis == Axis::Row ? "row" : "column");
    core::json_append_new_member(object, "children", std::move(children));
    return object;
}

// The root has no split above it, hence depth 0. The caller owns the budget and must pass a fresh
// one for each document.
ReadResult<DockNode> read_dock_node(Node node, DockReadBudget& budget)
{
    return read_node(node, 0, budget);
}

} // namespace kovex::storage
