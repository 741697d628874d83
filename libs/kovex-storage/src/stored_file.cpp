// The caps of stored files, the checks of a parsed text, the scanner that reads past a member
// that does not parse, and the warnings of a store's load.
#include <kovex/storage/stored_file.h>

#include <kovex/core/json.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/storage/stored_record.h>

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace kovex::storage {

namespace {

// Turns stored text into parsed documents within fixed caps, and recovers single members from text
// that the parser refuses. A load starts at read_stored_file, and parse_stored_document then
// checks the caps before it parses. If the JSON is malformed, object_to_read_past splits the text
// into items, and parse_scanned_member parses each alone while its positions still count from the
// start of the whole text. Items hold offsets, not text, so the same text must be passed at each
// step. LoadReport collects the warnings and whether the file deserves a copy.
std::string index_segment(std::size_t index)
{
    return "[" + std::to_string(index) + "]";
}

// Objects and arrays alike: the segment that leads to child `index`.
std::string child_segment(Node node, std::size_t index)
{
    return node.kind() == ValueKind::Object ? node.key(index) : index_segment(index);
}

// The index must be below node.size(), and the node a container: whatever is not an object is
// taken for an array.
Node child(Node node, std::size_t index)
{
    return node.kind() == ValueKind::Object ? node.member(index) : node.element(index);
}

bool is_container(Node node)
{
    return node.kind() == ValueKind::Object || node.kind() == ValueKind::Array;
}

// The line and column of byte `offset` of the text, which starts at `origin`.
TextPosition position_in(std::string_view text, std::size_t offset, TextPosition origin = {})
{
    TextPosition position = origin;
    for (std::size_t i = 0; i < offset; ++i)
        position = text[i] == '\n' ? TextPosition { position.line + 1, 1 }
                                   : TextPosition { position.line, position.column + 1 };
    return position;
}

bool is_white_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks a span of text byte by byte, knowing the line and column of where it stands.
class Cursor {
public:
    // The position must be that of span.begin, since the cursor only carries it forward from
    // there.
    Cursor(std::string_view text, TextSpan span, TextPosition position)
        : m_text(text)
        , m_at(span.begin)
        , m_end(span.end)
        , m_position(position)
    {
    }

    bool done() const { return m_at >= m_end; }
    // Call this and next() only while done() is false; neither checks the bound, and the span may
    // end before the text does.
    char peek() const { return m_text[m_at]; }
    std::size_t offset() const { return m_at; }
    TextPosition position() const { return m_position; }

    void next()
    {
        if (m_text[m_at] == '\n')
            m_position = TextPosition { m_position.line + 1, 1 };
        else
            ++m_position.column;
        ++m_at;
    }
    void skip_white_space()
    {
        while (!done() && is_white_space(peek()))
            next();
    }
    // Past the closing quote of the string whose opening quote is at the cursor; false when the
    // text ends first. An escape takes the byte after its backslash, so \" does not close.
    bool skip_string()
    {
        next();
        while (!done()) {
            char const c = peek();
            next();
            if (c == '"')
                return true;
            if (c == '\\' && !done())
                next();
        }
        return false;
    }

private:
    std::string_view m_text;
    std::size_t m_at;
    std::size_t m_end;
    TextPosition m_position;
};

// Scans one item's value up to the comma or closing bracket that ends it at the container's
// level; false when the text ends first.
bool scan_value(Cursor& cursor, char close, std::size_t depth, ScannedItem& item)
{
    item.value_position = cursor.position();
    item.value.begin = cursor.offset();
    // A value with nothing before its comma keeps this empty span. Its own parse then fails, so
    // that item is lost and not its neighbours.
    item.value.end = cursor.offset();
    std::size_t nesting = 0;
    while (!cursor.done()) {
        char const c = cursor.peek();
        if (nesting == 0 && (c == ',' || c == close))
            return true;
        if (c == '"') {
            // A string is passed whole, so commas and brackets inside it neither end the item nor
            // change the nesting.
            if (!cursor.skip_string())
                return false;
            item.value.end = cursor.offset();
            continue;
        }
        if (c == '{' || c == '[') {
            ++nesting;
            // The container being scanned is one level below depth, and the value's own brackets
            // come on top: with depth 0, the first bracket in the value is at level 0 + 1 + 1 = 2.
            // Only the first place beyond the cap is kept, and the scan goes on so that the items
            // after this one can still be read.
            if (depth + 1 + nesting > core::json_max_nesting && !item.too_deep)
                item.too_deep = cursor.position();
        } else if ((c == '}' || c == ']') && nesting > 0) {
            // Brackets are counted, not matched: the item's own reader refuses a wrong one, and
            // one that closes nothing at the item's level is left to it too.
            --nesting;
        }
        bool const blank = is_white_space(c);
        cursor.next();
        // The end moves only past bytes that are not blank, which trims trailing space: for 12 at
        // offsets 5 and 6, two spaces and a comma at 9, the value ends at 7.
        if (!blank)
            item.value.end = cursor.offset();
    }
    return false;
}

} // namespace

// Counts commas in one pass before parsing, so an oversized container is refused without being
// built. No result means only that the cap holds, not that the text is valid JSON; that is left to
// the parser.
std::optional<ReadError> beyond_stored_limits(std::string_view text, TextPosition origin)
{
    // The containers open at the byte being read: where each opened and how many commas it has
    // seen. Deeper ones than a reader takes are not counted; no reader keeps what they hold.
    struct Open {
        std::size_t offset { 0 };
        std::size_t commas { 0 };
        bool object { false };
    };
    std::array<Open, core::json_max_nesting + 1> open {};
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            // The depth grows even when the array has no slot left, so that closing brackets still
            // pair with their openings.
            if (depth < open.size())
                open[depth] = Open { i, 0, c == '{' };
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            // The outer container's count is still in its slot and goes on from there; the next
            // container opened at this level overwrites the closed one's slot.
            --depth;
        } else if (c == ',' && depth > 0 && depth <= open.size() && ++open[depth - 1].commas >= max_stored_members) {
            // A container with n commas has n + 1 items, so reaching the cap in commas is already
            // one item too many: with a cap of 3, the third comma announces a fourth item. The
            // error points to where the container opens, not to the comma.
            auto const& container = open[depth - 1];
            return ReadError { ReadErrorKind::TooLarge,
                "more than " + std::to_string(max_stored_members) + (container.object ? " members" : " elements"), {},
                position_in(text, container.offset, origin) };
        }
    }
    return std::nullopt;
}

void find_repeated_keys(Node node, std::vector<ReadError>& repeats, Depth depth)
{
    if (!is_container(node))
        return;
    auto const keys = node.repeated_keys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        repeats.push_back(repeated_key_error(keys[i], node.repeat_position(i)));
    // read_members stops here for the root, because it looks inside a member only once that member
    // is kept.
    if (depth == Depth::ThisObject)
        return;
    for (std::size_t i = 0; i < node.size(); ++i) {
        // Entries before this index belong to this node or to earlier children and must not get
        // this child's segment. Each level prefixes its own, so the path grows from the inside
        // out: a repeat in the second element of "a" gets [1] first and then a.
        auto const first = repeats.size();
        find_repeated_keys(child(node, i), repeats);
        prefix_dropped(repeats, first, child_segment(node, i));
    }
}

// Splits a container into items without parsing them, so that one bad value does not cost the
// rest. Gives nothing when the outline itself cannot be followed: no opening bracket, a member
// without a quoted key or colon, an early end, or text after the closing bracket.
std::optional<ScannedContainer> scan_container(
    std::string_view text, TextSpan span, TextPosition position, std::size_t depth)
{
    Cursor cursor(text, span, position);
    cursor.skip_white_space();
    if (cursor.done() || (cursor.peek() != '{' && cursor.peek() != '['))
        return std::nullopt;
    ScannedContainer container { cursor.peek() == '{' ? ScannedKind::Object : ScannedKind::Array, cursor.position(),
        {} };
    char const close = container.kind == ScannedKind::Object ? '}' : ']';
    cursor.next();
    cursor.skip_white_space();
    // Only an empty container may close without an item. After a comma an object needs another
    // key, so {"a":1,} gives nothing, while [1,] gives a second item with an empty value.
    bool closed = !cursor.done() && cursor.peek() == close;
    if (closed)
        cursor.next();
    while (!closed) {
        ScannedItem item;
        cursor.skip_white_space();
        if (container.kind == ScannedKind::Object) {
            if (cursor.done() || cursor.peek() != '"')
                return std::nullopt;
            item.key_position = cursor.position();
            item.key.begin = cursor.offset();
            if (!cursor.skip_string())
                return std::nullopt;
            item.key.end = cursor.offset();
            cursor.skip_white_space();
            if (cursor.done() || cursor.peek() != ':')
                return std::nullopt;
            cursor.next();
            cursor.skip_white_space();
        }
        if (!scan_value(cursor, close, depth, item))
            return std::nullopt;
        // scan_value returned true, so the cursor stands on a comma or the closing bracket and
        // peek() is within the span.
        closed = cursor.peek() == close;
        cursor.next();
        // The cap holds for what is read past too: a stray bracket can hide commas from the
        // count of beyond_stored_limits.
        if (container.items.size() == max_stored_members)
            return std::nullopt;
        container.items.push_back(item);
    }
    cursor.skip_white_space();
    if (!cursor.done())
        return std::nullopt;
    return container;
}

std::optional<ScannedContainer> object_to_read_past(std::string_view text, ReadError const& error)
{
    // Text refused for its size is not scanned, or the cap could be passed member by member.
    if (error.kind != ReadErrorKind::MalformedJson)
        return std::nullopt;
    // A byte order mark, which the whole text's reader skips too.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // The mark is three bytes long, so the scan then starts at offset 3, which is column 4.
    std::size_t const start = text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
    auto scanned = scan_container(text, TextSpan { start, text.size() }, TextPosition { 1, start + 1 });
    if (!scanned || scanned->kind != ScannedKind::Object)
        return std::nullopt;
    return scanned;
}

ReadResult<Document> parse_scanned_value(std::string_view text, ScannedItem const& item)
{
    // This must come from the scan: parsed alone, the item starts again at the first level, and
    // the parser would not count the container around it.
    if (item.too_deep)
        return read_failure(ReadError { ReadErrorKind::MalformedJson,
            "nesting deeper than " + std::to_string(core::json_max_nesting) + " levels", {}, item.too_deep });
    auto const value = item.value.of(text);
    // Checked again on the item alone, because a stray bracket elsewhere in the text can make the
    // first count credit commas to the wrong container.
    if (auto beyond = beyond_stored_limits(value, item.value_position))
        return read_failure(std::move(*beyond));
    return parse_document(value, item.value_position);
}

ReadResult<std::string> scanned_key(std::string_view text, ScannedItem const& item)
{
    auto key = KX_TRY(parse_document(item.key.of(text), item.key_position));
    if (!key.value().is_string())
        return read_failure(key.root().wrong_type("a text"));
    return key.value().get<std::string>();
}

std::string scanned_item_name(std::string_view text, ScannedItem const& item)
{
    auto key = scanned_key(text, item);
    // A key that does not parse is named by its raw bytes, quotes included, repaired so that the
    // warning stays valid UTF-8.
    return key ? std::move(*key) : core::repair_utf8(item.key.of(text));
}

ReadResult<ParsedMember> parse_scanned_member(
    std::string_view text, ScannedItem const& item, std::vector<ReadError>& repeats)
{
    auto key = KX_TRY(scanned_key(text, item));
    auto value = parse_scanned_value(text, item);
    // From here the key is known and goes into the error's path; a failure of the key itself has
    // no name to add. Repeats are appended only once the value has parsed.
    if (!value)
        return read_failure(with_path_segment(std::move(value).error(), key));
    auto const first = repeats.size();
    find_repeated_keys(value->root(), repeats);
    prefix_dropped(repeats, first, key);
    return ParsedMember { std::move(key), std::move(*value) };
}

ReadError repeated_key_error(std::string_view key, std::optional<TextPosition> position)
{
    return ReadError { ReadErrorKind::RepeatedKey, "the key \"" + std::string(key) + "\" is given more than once", {},
        position };
}

// The last value wins but keeps the place of the first: adding a=1, b=2, a=3 leaves a=3, b=2, and
// the third call returns false so that the caller can report the repeat.
bool ObjectBuilder::add(std::string key, Value value)
{
    // The size is taken before the insertion, so a new key gets the index its member is about to
    // have in the object. This holds only while members are appended here and none is removed.
    auto const [place, fresh] = m_places.try_emplace(key, m_places.size());
    if (!fresh) {
        Value::object_t::Container& members = m_object.get_ref<Value::object_t&>();
        members[place->second].second = std::move(value);
        return false;
    }
    core::json_append_new_member(m_object, std::move(key), std::move(value));
    return true;
}

// ---- Loading -------------------------------------------------------------------------------------

void LoadReport::warn(std::string const& line)
{
    if (m_warnings == Warnings::Logged)
        core::logger(m_file.log_target)->warn("{}", line);
    // Set even when logging is off, so the decision to keep a copy does not depend on who hears
    // the warning.
    m_keep_copy = true;
}

void LoadReport::unreadable(core::FileReadError const& error)
{
    warn(std::string(m_file.name) + " could not be read (" + error.message + "); " + std::string(m_file.fallback));
}

void LoadReport::repaired_utf8(TextPosition first)
{
    warn(std::string(m_file.name) + ": invalid UTF-8 replaced by U+FFFD (first at line " + std::to_string(first.line)
        + ", column " + std::to_string(first.column) + ")");
}

void LoadReport::parse_failed(ReadError const& error, std::string_view text)
{
    // An empty file holds nothing worth a copy.
    bool const keep = m_keep_copy || !text.empty();
    warn(std::string(m_file.name) + " parse failed (" + error.to_string() + "); " + std::string(m_file.fallback));
    // warn() has just set the flag, so the value worked out before it is put back: an empty file
    // alone leaves it false, while an earlier warning keeps it true.
    m_keep_copy = keep;
}

void LoadReport::dropped(std::string_view what, ReadError const& error)
{
    warn(std::string(m_file.name) + ": dropped unreadable " + std::string(what) + " (" + error.to_string() + ")");
}

void LoadReport::repeated(ReadError const& error)
{
    warn(std::string(m_file.name) + ": kept the last value of a repeated key (" + error.to_string() + ")");
}

void LoadReport::left_out(std::string_view what)
{
    warn(std::string(m_file.name) + ": dropped " + std::string(what));
}

std::optional<StoredText> read_stored_file(std::filesystem::path const& path, LoadReport& report)
{
    auto read = core::read_regular_file(path, max_stored_file_bytes);
    if (!read) {
        // A missing file is an ordinary case and gives no warning. The caller gets no text either
        // way, and only the report tells the two apart.
        if (read.error().kind != core::FileReadErrorKind::Missing)
            report.unreadable(read.error());
        return std::nullopt;
    }
    auto const first = core::first_ill_formed_utf8(*read);
    if (!first)
        return StoredText { std::move(*read), std::nullopt };
    // The position is found in the bytes as read, since U+FFFD takes three bytes in UTF-8 and a
    // repair can shift the offsets after it.
    return StoredText { core::repair_utf8(*read), position_in(*read, *first) };
}

ReadResult<Document> parse_stored_document(std::string_view text)
{
    // Checking first also settles the kind of error: text over the cap comes back as TooLarge,
    // which object_to_read_past declines.
    if (auto beyond = beyond_stored_limits(text))
        return read_failure(std::move(*beyond));
    return parse_document(text);
}

} // namespace kovex::storage
