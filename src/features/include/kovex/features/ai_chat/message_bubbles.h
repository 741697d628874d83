// The rows of the assistant's transcript: a prompt, an answer with its live status, trace,
// content and outcome controls, the follow-up suggestions and the error line of a failed open.
#pragma once

#include <kovex/features/ai_chat/chat_panel.h>

#include <gui/elements/div.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kovex::features::ai_chat {

gui::AnyElement render_transcript_row(
    ChatPanel const& panel, std::size_t index, gui::Window& window, gui::Context<ChatPanel>& cx);
gui::AnyElement render_message_bubble(
    ChatPanel const& panel, ChatMessage const& message, bool is_last, gui::Window& window, gui::Context<ChatPanel>& cx);

// 12 px text in `text_muted`.
gui::Div chat_muted_text(std::string text, gui::App& app);

void copy_message(ChatPanel& panel, std::uint64_t message_id, std::string text, gui::Context<ChatPanel>& cx);
void toggle_trace(ChatPanel& panel, std::uint64_t message_id, gui::Context<ChatPanel>& cx);

// "Thought for {}s": whole seconds, at least 1.
std::string thought_for_text(gui::Duration duration);
// The step's label without a trailing "...", then " · " and the detail when there is one.
std::string trace_step_text(TraceStep const& step);
// One row per step, in order: a 0.75 rem check icon, or the triangle alert for a step with a
// detail, then the step's text, 0.375 rem apart. The rows take their colour and size from the
// section that holds them.
std::vector<gui::Div> trace_step_rows(std::vector<TraceStep> const& steps);

} // namespace kovex::features::ai_chat
