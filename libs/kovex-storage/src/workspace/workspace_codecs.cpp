// Reading and writing the widget kinds and identities of the layout files.
#include <kovex/storage/workspace/workspace_codecs.h>

#include <nlohmann/json.hpp>

#include <string>

namespace kovex::storage {

namespace {

// Reads and writes panel kinds and tab ids for the layout files. The readers of a single value
// fail on anything they do not know, while read_tab_ids drops such entries and keeps the rest. The
// writers use the core names and id texts that the readers parse.
ReadError unknown_kind(std::string const& text, std::optional<TextPosition> position)
{
    std::string message = "unknown variant `" + text + "`, expected one of ";
    // The separator goes in front of every name but the first, giving `a`, `b`.
    for (std::size_t i = 0; i < core::panel_kind_count; ++i)
        message += (i > 0 ? ", `" : "`") + std::string(core::panel_kind_names[i].name) + "`";
    return ReadError { ReadErrorKind::UnknownName, std::move(message), {}, position };
}

} // namespace

ReadResult<core::PanelKind> read_panel_kind(Node node)
{
    if (node.kind() == ValueKind::Text) {
        auto const& text = node.value().get_ref<std::string const&>();
        if (auto kind = core::panel_kind_from_name(text))
            return *kind;
        return read_failure(unknown_kind(text, node.position()));
    }
    // A kind may also be an object with the name as its single key and null as its value. The size
    // is tested first, so member(0) exists when it is read.
    if (node.kind() == ValueKind::Object && node.size() == 1 && node.member(0).is_null()) {
        if (auto kind = core::panel_kind_from_name(node.key(0)))
            return *kind;
        // Points at the key, since that is where the unknown name stands.
        return read_failure(unknown_kind(node.key(0), node.key_position(0)));
    }
    return read_failure(node.wrong_type("a panel kind"));
}

Value panel_kind_value(core::PanelKind kind)
{
    return Value(std::string(core::panel_kind_name(kind)));
}

ReadResult<core::TabId> read_tab_id(Node node)
{
    if (node.kind() != ValueKind::Text)
        return read_failure(node.wrong_type("a tab id"));
    auto const& text = node.value().get_ref<std::string const&>();
    if (auto id = core::parse_tab_id(text))
        return *id;
    return read_failure(node.error(ReadErrorKind::InvalidValue, "invalid tab id \"" + text + "\""));
}

Value tab_id_value(core::TabId id)
{
    return Value(core::tab_id_text(id));
}

// Fails only when the node is not an array. Of three entries with one unreadable, the other two
// are returned in their order; repeated ids are kept.
ReadResult<std::vector<core::TabId>> read_tab_ids(Node node)
{
    if (node.kind() != ValueKind::Array)
        return read_failure(node.wrong_type("a sequence"));
    std::vector<core::TabId> ids;
    ids.reserve(node.size());
    for (std::size_t i = 0; i < node.size(); ++i)
        if (auto id = read_tab_id(node.element(i)))
            ids.push_back(*id);
    return ids;
}

Value tab_ids_value(std::vector<core::TabId> const& ids)
{
    auto array = Value::array();
    for (auto const id : ids)
        array.push_back(tab_id_value(id));
    return array;
}

} // namespace kovex::storage
