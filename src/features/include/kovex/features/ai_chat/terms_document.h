// The assistant's terms of use, shown in the terms gate before the first conversation.
#pragma once

#include <string_view>

namespace kovex::features::ai_chat {

// Markdown, compiled into the program.
extern std::string_view const terms_document;

} // namespace kovex::features::ai_chat
