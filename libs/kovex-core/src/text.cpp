// Unicode-aware trimming and ASCII case routines.
#include <kovex/core/text.h>

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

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
    next = static_cast<std::size_t>(index);
    return c;
}

// Finds the start of the character that ends at `end`.
std::size_t char_start_before(std::string_view text, std::size_t end)
{
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4)
        --start;
    return start;
}

bool is_white_space(UChar32 c)
{
    return c >= 0 && u_isUWhiteSpace(c);
}

} // namespace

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
        if (!is_white_space(c))
            kept.append(text.substr(offset, next - offset));
        offset = next;
    }
    return kept;
}

std::string unicode_upper(std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        return ascii_upper(text);
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &status);
    if (U_FAILURE(status))
        return ascii_upper(text);
    auto const length = static_cast<std::int32_t>(text.size());
    std::string upper(text.size(), '\0');
    // Upper-casing can lengthen the text ("ß" -> "SS"); the first pass reports the length needed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        auto const needed = ucasemap_utf8ToUpper(
            map, upper.data(), static_cast<std::int32_t>(upper.size()), text.data(), length, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && needed > 0) {
            upper.assign(static_cast<std::size_t>(needed), '\0');
            continue;
        }
        if (U_FAILURE(status))
            break;
        upper.resize(static_cast<std::size_t>(needed));
        ucasemap_close(map);
        return upper;
    }
    ucasemap_close(map);
    return ascii_upper(text);
}

std::string ascii_upper(std::string_view text)
{
    std::string upper(text);
    for (auto& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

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
    if (index == 0 || index >= text.size())
        return index <= text.size();
    return (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80;
}

} // namespace kovex::core
