// What a stored file may hold, and the steps the loads of prefs.json, chart_state.json,
// dock_presets.json and cloud_sync.json share: reading the file within its size cap, repairing
// its UTF-8, checking the parsed text against the member cap and for keys given twice, finding
// the members of an object that does not parse as a whole, and the warnings a load logs.
#pragma once

#include <kovex/core/fs_read.h>
#include <kovex/storage/codec.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kovex::storage {

// Far beyond what any user's files hold, and small enough that a load never stalls the thread
// that makes it: a larger file, or one with an object or array of more entries, is not read (it
// is set aside at the next save and the store starts from its defaults).
inline constexpr std::size_t max_stored_file_bytes = std::size_t { 16 } << 20;
inline constexpr std::size_t max_stored_members = 100'000;

// The first object or array of the text holding more than max_stored_members entries, as a
// TooLarge error at its opening bracket (`origin` is where the text starts). Counted on the text
// itself, without building a tree, so that a file of millions of entries costs neither the time
// nor the memory of parsing it.
std::optional<ReadError> beyond_stored_limits(std::string_view text, TextPosition origin = {});

// How far find_repeated_keys looks.
enum class Depth : std::uint8_t { ThisObject, Everywhere };

// Appends every key given more than once in an object in `node` (in `node` itself, or at any
// depth, in the order of the text), as a RepeatedKey error with its path and the position of its
// first repeat. The reader kept the last value of each; a save would lose the others.
void find_repeated_keys(Node node, std::vector<ReadError>& repeats, Depth depth = Depth::Everywhere);

// ---- Reading past a member that does not parse ------------------------------------------------

// Bytes [begin, end) of a text.
struct TextSpan {
    std::size_t begin { 0 };
    std::size_t end { 0 };
    std::string_view of(std::string_view text) const { return text.substr(begin, end - begin); }
};

// One member of a scanned object (its key with the quotes, then its value) or one element of a
// scanned array (no key), with where each starts in the text.
struct ScannedItem {
    TextSpan key {};
    TextPosition key_position {};
    TextSpan value {};
    TextPosition value_position {};
    // Where the value nests deeper than a JSON reader takes (json_max_nesting levels, counting
    // those around it): the bracket that passes the limit.
    std::optional<TextPosition> too_deep {};
};

enum class ScannedKind : std::uint8_t { Object, Array };

struct ScannedContainer {
    ScannedKind kind { ScannedKind::Object };
    // Where its opening bracket stands.
    TextPosition position {};
    std::vector<ScannedItem> items {};
};

// The members of the object, or the elements of the array, that `span` of `text` holds (white
// space around it allowed), found by following strings and brackets only: no tree is built and
// no depth limit applies, so that each item can be read alone and one that does not parse (an
// invalid byte, nesting too deep) is read past. `position` is where the span starts; `depth` is
// the number of containers around it. None when the span is not one object or array whose items
// are separated by commas (each member a quoted key and a colon before its value): a text cut
// short, one with something after its closing bracket, or one of more than max_stored_members
// items.
std::optional<ScannedContainer> scan_container(
    std::string_view text, TextSpan span, TextPosition position = {}, std::size_t depth = 0);

// The top-level object of a text that did not parse with `error`, to read it past the failure:
// none when the failure is no malformed JSON (a cap) or the text is no object the scanner can
// follow.
std::optional<ScannedContainer> object_to_read_past(std::string_view text, ReadError const& error);

// The item's value read alone within the caps, with the positions of the whole text: the
// value's own reading error, or the nesting error of a value too deep.
ReadResult<Document> parse_scanned_value(std::string_view text, ScannedItem const& item);

// The item's key as text, or the reading error of a key that is no JSON string.
ReadResult<std::string> scanned_key(std::string_view text, ScannedItem const& item);

// How a warning names an item: its key as it reads, else its key's text as it stands.
std::string scanned_item_name(std::string_view text, ScannedItem const& item);

// A member of a scanned object, parsed alone.
struct ParsedMember {
    std::string key;
    Document value;
};

// The member's key and value parsed alone, and the keys given twice inside it appended to
// `repeats` (their paths from the member, its key first). The error's path starts with the key
// when the key reads.
ReadResult<ParsedMember> parse_scanned_member(
    std::string_view text, ScannedItem const& item, std::vector<ReadError>& repeats);

// The error of a key given again, at the position of that repeat.
ReadError repeated_key_error(std::string_view key, std::optional<TextPosition> position);

// An object built member by member in the order of the text, as a parsed text holds one: a key
// given again keeps its first place and takes the later value.
class ObjectBuilder {
public:
    // False when the key was given before (its value is then replaced).
    bool add(std::string key, Value value);
    std::size_t size() const { return m_places.size(); }
    Value take() && { return std::move(m_object); }

private:
    Value m_object = Value::object();
    std::unordered_map<std::string, std::size_t> m_places;
};

// ---- Loading -------------------------------------------------------------------------------------

// A store's file being loaded: its name, its log target and what the store does when it cannot
// read the file ("using defaults", "starting fresh").
struct StoredFile {
    std::string_view name;
    std::string_view log_target;
    std::string_view fallback;
};

// Whether a load says what it found: a check made before a save only looks.
enum class Warnings : std::uint8_t { Logged, Silent };

// The warnings of one load, each naming the file, and whether the file holds something the next
// save would lose, so that the store keeps a copy of it first.
class LoadReport {
public:
    explicit LoadReport(StoredFile file, Warnings warnings = Warnings::Logged)
        : m_file(file)
        , m_warnings(warnings)
    {
    }

    // "<name> could not be read (<reason>); <fallback>": a folder, a FIFO, a file of mode 000, a
    // loop of links, a link to a device, a file past max_stored_file_bytes.
    void unreadable(core::FileReadError const& error);
    // "<name>: invalid UTF-8 replaced by U+FFFD (first at line L, column C)".
    void repaired_utf8(TextPosition first);
    // "<name> parse failed (<error>); <fallback>"; an empty file holds nothing to keep.
    void parse_failed(ReadError const& error, std::string_view text);
    // "<name>: dropped unreadable <what> (<error>)".
    void dropped(std::string_view what, ReadError const& error);
    // "<name>: kept the last value of a repeated key (<error>)".
    void repeated(ReadError const& error);
    // "<name>: dropped <what>", for what is left out without a reading error.
    void left_out(std::string_view what);

    bool keep_copy() const { return m_keep_copy; }

private:
    // Logs the line (unless silent) and marks the file as one to keep a copy of.
    void warn(std::string const& line);

    StoredFile m_file;
    Warnings m_warnings;
    bool m_keep_copy { false };
};

// The text of a stored file, made valid UTF-8.
struct StoredText {
    std::string text;
    // The first byte that was not valid UTF-8 (each ill-formed part became U+FFFD), if any.
    std::optional<TextPosition> repaired_at;
};

// The file's text within max_stored_file_bytes; none when there is no file (silently) or it
// cannot be read (warned through `report`). Reading never blocks and never writes.
std::optional<StoredText> read_stored_file(std::filesystem::path const& path, LoadReport& report);

// The text parsed, within the caps; the reading error otherwise: a TooLarge one, or one of
// malformed JSON that the caller may still read past.
ReadResult<Document> parse_stored_document(std::string_view text);

} // namespace kovex::storage
