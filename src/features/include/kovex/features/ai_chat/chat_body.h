// The body of the assistant's panel between its header and its composer: the conversation being
// opened, the transcript or the greeting, and the conversation list over them.
#pragma once

#include <kovex/features/ai_chat/chat_panel.h>

#include <gui/element.h>

#include <vector>

namespace kovex::features::ai_chat {

// The transcript's row keys for the panel as it stands.
std::vector<RowKey> transcript_row_keys(ChatPanel const& panel);
// Brings `list_keys` and the list state in step with the transcript: rows from the first
// changed key on are replaced; a change of the first row resets the list.
void sync_transcript_keys(ChatPanel& panel);

gui::AnyElement render_chat_body(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx);

// "Untitled" for a blank title; the preview only when not blank.
std::string chat_row_title(core::ChatSummary const& chat);
std::optional<std::string> chat_row_preview(core::ChatSummary const& chat);

} // namespace kovex::features::ai_chat
