// Unicode-aware trimming and ASCII case routines.
#include <kovex/core/text.h>

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kovex::core {

namespace {

// Decodes the character that starts at `offset`; invalid bytes decode as a negative value.
UChar32 char_at(std::string_view text, std::size_t offset, std::size_t& next)
{
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    auto index = static_cast<std::int32_t>(offset);
    UChar32 c;
    U8_NEXT(bytes, index, length, c);
    // The index moves past whatever was decoded, at least one byte even when it is invalid, so a
    // loop that continues from `next` always comes to an end. `offset` must be below
    // `text.size()`.
    next = static_cast<std::size_t>(index);
    return c;
}

// Finds the start of the character that ends at `end`.
std::size_t char_start_before(std::string_view text, std::size_t end)
{
    // `end` must be above 0. The walk goes back over continuation bytes but stops four bytes
    // before `end`, the longest a UTF-8 character can be. With stray bytes the result may not be a
    // real character start, so trim() decodes again from it and checks where that ends.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4)
        --start;
    return start;
}

bool is_white_space(UChar32 c)
{
    // Invalid bytes arrive as a negative value and count as not white, so trimming and white space
    // removal keep them.
    return c >= 0 && u_isUWhiteSpace(c);
}

} // namespace

// The result is a view into the caller's storage, so it is valid only as long as that text is.
// Text that is all white gives an empty view.
std::string_view trim(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!is_white_space(char_at(text, begin, next)))
            break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = char_start_before(text, end);
        std::size_t next = start;
        UChar32 c = char_at(text, start, next);
        // The decoded character must end exactly at `end`. In "x", space, stray byte 0x80, the
        // step back lands on the space, which ends one byte early; without this check the stray
        // byte would be cut off along with the space.
        if (next != end || !is_white_space(c))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string remove_white_space(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t next = offset;
        UChar32 c = char_at(text, offset, next);
        // Bytes are copied as they stand rather than encoded again, so ill-formed parts come
        // through unchanged.
        if (!is_white_space(c))
            kept.append(text.substr(offset, next - offset));
        offset = next;
    }
    return kept;
}

namespace {

// `from` and `to` are the first letters of two 26-letter ranges: with 'a' and 'A', 'c' becomes 99
// - 97 + 65 = 67, 'C'. Bytes of multi-byte characters lie outside both ranges, so they and the
// length of the text stay the same.
std::string ascii_mapped(std::string_view text, char from, char to)
{
    std::string mapped(text);
    for (auto& c : mapped) {
        if (c >= from && c <= static_cast<char>(from + 25))
            c = static_cast<char>(c - from + to);
    }
    return mapped;
}

using CaseMapping = int32_t (*)(UCaseMap const*, char*, int32_t, char const*, int32_t, UErrorCode*);

// Full Unicode case mapping; the ASCII mapping when ICU cannot map the text.
std::string case_mapped(std::string_view text, CaseMapping mapping, char ascii_from, char ascii_to)
{
    // ICU takes lengths as int32, so longer text must leave before the casts below.
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        return ascii_mapped(text, ascii_from, ascii_to);
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &status);
    if (U_FAILURE(status))
        return ascii_mapped(text, ascii_from, ascii_to);
    auto const length = static_cast<std::int32_t>(text.size());
    std::string mapped(text.size(), '\0');
    // Mapping can lengthen the text ("ß" -> "SS", "İ" gains a combining dot); the first pass
    // reports the length needed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // ICU functions do nothing when the status they are given already holds a failure, so the
        // overflow of the first pass has to be cleared before the second.
        status = U_ZERO_ERROR;
        auto const needed
            = mapping(map, mapped.data(), static_cast<std::int32_t>(mapped.size()), text.data(), length, &status);
        // Lowering "İ" starts with a two-byte buffer and needs three bytes, so the first pass
        // reports 3 and the second one fills a buffer of that size.
        if (status == U_BUFFER_OVERFLOW_ERROR && needed > 0) {
            mapped.assign(static_cast<std::size_t>(needed), '\0');
            continue;
        }
        // An exact fit sets only a warning about the missing terminator, which U_FAILURE does not
        // count; std::string keeps its own terminator.
        if (U_FAILURE(status))
            break;
        // The result can also be shorter than the buffer: "ı" has two bytes and its capital "I"
        // has one.
        mapped.resize(static_cast<std::size_t>(needed));
        ucasemap_close(map);
        return mapped;
    }
    ucasemap_close(map);
    return ascii_mapped(text, ascii_from, ascii_to);
}

} // namespace

std::string unicode_upper(std::string_view text)
{
    return case_mapped(text, ucasemap_utf8ToUpper, 'a', 'A');
}

std::string unicode_lower(std::string_view text)
{
    return case_mapped(text, ucasemap_utf8ToLower, 'A', 'a');
}

// Returns an owned copy of the whole character, not just its first byte: "--é5" gives "é".
// Ill-formed bytes are skipped, and nullopt means that no letter or digit was found.
std::optional<std::string> first_alphanumeric(std::string_view text)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t next = offset;
        auto const c = char_at(text, offset, next);
        if (c >= 0 && u_isalnum(c))
            return std::string(text.substr(offset, next - offset));
        offset = next;
    }
    return std::nullopt;
}

std::string ascii_lower(std::string_view text)
{
    return ascii_mapped(text, 'A', 'a');
}

// The words are views into `text`, which must outlive them. Runs of white space give no empty
// words: " ab  c" gives "ab" and "c".
std::vector<std::string_view> split_at_white_space(std::string_view text)
{
    std::vector<std::string_view> words;
    // npos means that the scan is between words; any other value is the byte offset where the
    // current word began.
    std::size_t word_start = std::string_view::npos;
    for (std::size_t offset = 0; offset < text.size();) {
        std::size_t next = offset;
        UChar32 const c = char_at(text, offset, next);
        bool const white = is_white_space(c);
        if (white && word_start != std::string_view::npos) {
            words.push_back(text.substr(word_start, offset - word_start));
            word_start = std::string_view::npos;
        } else if (!white && word_start == std::string_view::npos) {
            word_start = offset;
        }
        offset = next;
    }
    // A word that runs to the end of the text has no white space after it to close it.
    if (word_start != std::string_view::npos)
        words.push_back(text.substr(word_start));
    return words;
}

namespace {

// The length of the UTF-8 part at byte `at` (a character, or a maximal ill-formed part), and
// whether it is well formed.
std::size_t utf8_part_at(std::string_view bytes, std::size_t at, bool& well_formed)
{
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
        well_formed = true;
        return 1;
    }
    // A character has at most four bytes, so a short window keeps the index within int32.
    auto const window = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - at, 8));
    auto const* data = reinterpret_cast<std::uint8_t const*>(bytes.data() + at);
    std::int32_t length = 0;
    UChar32 c;
    U8_NEXT(data, length, window, c);
    well_formed = c >= 0;
    return static_cast<std::size_t>(length);
}

} // namespace

// Returns the byte offset of the first ill-formed part, or nullopt for well-formed and for empty
// text.
std::optional<std::size_t> first_ill_formed_utf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        bool well_formed = true;
        auto const length = utf8_part_at(bytes, at, well_formed);
        if (!well_formed)
            return at;
        at += length;
    }
    return std::nullopt;
}

// Each ill-formed part becomes one replacement character, however many bytes it has: "a", the
// cut-off sequence E2 82, then "b" gives three characters.
std::string repair_utf8(std::string_view bytes)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    auto const first = first_ill_formed_utf8(bytes);
    if (!first)
        return std::string(bytes);
    std::string text(bytes.substr(0, *first));
    // A replacement takes three bytes, so swapping a single bad byte adds two. This reserve covers
    // that case, and more replacements may make the string grow again.
    text.reserve(bytes.size() + 2);
    // The part before the first fault is already checked and copied, so the scan resumes at the
    // fault.
    for (std::size_t at = *first; at < bytes.size();) {
        bool well_formed = true;
        auto const length = utf8_part_at(bytes, at, well_formed);
        if (well_formed)
            text.append(bytes.substr(at, length));
        else
            text += replacement;
        at += length;
    }
    return text;
}

std::string ascii_upper(std::string_view text)
{
    return ascii_mapped(text, 'a', 'A');
}

// Folding ASCII letters never changes the length, so texts of different sizes cannot match. Other
// bytes must be identical: "É" and "é" differ here.
bool equals_ignore_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool is_char_boundary(std::string_view text, std::size_t index)
{
    // Both ends of the text are boundaries, so index 0 of an empty text is one, while an index
    // past the end is not. Returning here also keeps the read below within the text.
    if (index == 0 || index >= text.size())
        return index <= text.size();
    return (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80;
}

// Counts code points by their first bytes, without decoding: the three bytes of "é1" count as 2.
std::size_t count_characters(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        count += is_char_boundary(text, at) ? 1 : 0;
    return count;
}

// Steps over code points, not grapheme clusters, and stops at the end of the text. From offset 0,
// two steps in "éab" give byte offset 3.
std::size_t advance_characters(std::string_view text, std::size_t offset, std::size_t count)
{
    offset = std::min(offset, text.size());
    for (std::size_t walked = 0; walked < count && offset < text.size(); ++walked) {
        ++offset;
        while (offset < text.size() && !is_char_boundary(text, offset))
            ++offset;
    }
    return offset;
}

} // namespace kovex::core
