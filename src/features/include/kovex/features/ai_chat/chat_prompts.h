// The one-click prompts of the assistant: the starter prompts of an empty conversation and the
// follow-up suggestions of the latest answer.
#pragma once

#include <kovex/features/ai_chat/chat_panel.h>

#include <gui/element.h>

#include <array>
#include <string_view>
#include <vector>

namespace kovex::features::ai_chat {

inline constexpr std::array<std::string_view, 6> starter_prompts {
    "Get AAPL quote",
    "Show unusual options activity",
    "Market movers today",
    "Analyze TSLA ownership",
    "What's the S&P 500 doing?",
    "Top gainer this week",
};

std::vector<gui::AnyElement> starter_prompt_chips(ChatPanel const& panel, gui::Context<ChatPanel>& cx);
std::vector<gui::AnyElement> follow_up_chips(ChatPanel const& panel, gui::Context<ChatPanel>& cx);

} // namespace kovex::features::ai_chat
