// The display form of an assistant answer: markdown with tables written out and charts as anchors.
#pragma once

#include <kovex/core/assistant/chat_chart.h>

#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// An anchor line is this mark followed by the chart's index in `charts` ("\u{FFFC}0").
inline constexpr std::string_view chart_anchor_mark = "\xEF\xBF\xBC";

struct AnswerContent {
    std::string text; // display markdown, trimmed
    std::vector<ChatChart> charts; // in the order of their anchors
    bool operator==(AnswerContent const&) const = default;
};

// The whole pass; a pure function of the text, also of a text that is still streaming in.
AnswerContent build_answer_content(std::string_view answer);

// The text without its "<tag>…</tag>" blocks; an unclosed block runs to the end of the text.
std::string strip_tag_blocks(std::string_view text, std::string_view tag);

} // namespace kovex::core
