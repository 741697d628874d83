// Grapheme clusters and word segments of UTF-8 text through ICU's break iterators.
#include <kovex/core/text_segments.h>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace kovex::core {

namespace {

// The break iterators of this thread, made once (ICU builds their rules at creation, which costs
// far more than a step) and pointed at each text in turn; none when ICU cannot make one.
icu::BreakIterator* thread_iterator(bool words)
{
    auto make = [](bool word_rules) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(word_rules
                ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
                : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    };
    thread_local std::unique_ptr<icu::BreakIterator> const characters = make(false);
    thread_local std::unique_ptr<icu::BreakIterator> const word_breaks = make(true);
    return words ? word_breaks.get() : characters.get();
}

struct ClosedText {
    UText text = UTEXT_INITIALIZER;
    ~ClosedText() { utext_close(&text); }
};

// This thread's iterator over the UTF-8 text itself, so that its positions are byte offsets;
// none when ICU cannot serve. The text must outlive its use.
icu::BreakIterator* iterator_over(std::string_view text, bool words, UText& utext)
{
    auto* iterator = thread_iterator(words);
    if (!iterator)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&utext, text.data(), static_cast<std::int64_t>(text.size()), &status);
    if (U_FAILURE(status))
        return nullptr;
    iterator->setText(&utext, status);
    return U_SUCCESS(status) ? iterator : nullptr;
}

std::size_t clamped(std::string_view text, std::size_t offset)
{
    return std::min(offset, text.size());
}

} // namespace

std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset)
{
    offset = clamped(text, offset);
    if (offset >= text.size())
        return text.size();
    ClosedText utext;
    auto* iterator = iterator_over(text, false, utext.text);
    if (!iterator) {
        // Without ICU: one code point.
        std::int32_t at = static_cast<std::int32_t>(offset);
        UChar32 c = 0;
        U8_NEXT(text.data(), at, static_cast<std::int32_t>(text.size()), c);
        return static_cast<std::size_t>(at);
    }
    auto const next = iterator->following(static_cast<std::int32_t>(offset));
    return next == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(next);
}

std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset)
{
    offset = clamped(text, offset);
    if (offset == 0)
        return 0;
    ClosedText utext;
    auto* iterator = iterator_over(text, false, utext.text);
    if (!iterator) {
        std::int32_t at = static_cast<std::int32_t>(offset);
        UChar32 c = 0;
        U8_PREV(text.data(), 0, at, c);
        return static_cast<std::size_t>(at);
    }
    auto const previous = iterator->preceding(static_cast<std::int32_t>(offset));
    return previous == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(previous);
}

std::vector<TextSegment> word_segments(std::string_view text)
{
    std::vector<TextSegment> segments;
    if (text.empty())
        return segments;
    ClosedText utext;
    auto* iterator = iterator_over(text, true, utext.text);
    if (!iterator) {
        segments.push_back({ 0, text.size() });
        return segments;
    }
    std::size_t start = 0;
    for (auto end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
        segments.push_back({ start, static_cast<std::size_t>(end) });
        start = static_cast<std::size_t>(end);
    }
    return segments;
}

bool is_word_segment(std::string_view segment)
{
    std::int32_t at = 0;
    auto const length = static_cast<std::int32_t>(segment.size());
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT(segment.data(), at, length, c);
        if (c < 0)
            continue;
        if (c == '_' || u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
            return true;
        auto const category = u_charType(c);
        if (category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER)
            return true;
    }
    return false;
}

} // namespace kovex::core
