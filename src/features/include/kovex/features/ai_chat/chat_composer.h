// The assistant panel's composer: starting a turn from a prompt, the queue of prompts typed
// while a turn runs, stopping a turn, a new conversation and the panel's Escape key.
#pragma once

#include <kovex/features/ai_chat/chat_panel.h>

#include <gui/input.h>

#include <random>
#include <string>

namespace kovex::features::ai_chat {

inline constexpr char const* composer_placeholder = "Ask about stocks, options, or market trends...";

// The composer's field, its events heard by the panel.
gui::Entity<kit::InputState> new_composer_input(gui::Window& window, gui::App& app);
gui::Subscription subscribe_composer(gui::Entity<kit::InputState> const& input, gui::Context<ChatPanel>& cx);

void submit_chat_input(ChatPanel& panel, gui::Context<ChatPanel>& cx);
void send_chat_message(ChatPanel& panel, std::string text, gui::Context<ChatPanel>& cx);
void stop_chat_turn(ChatPanel& panel, gui::Context<ChatPanel>& cx);
void send_or_stop(ChatPanel& panel, bool busy, gui::Context<ChatPanel>& cx);
void new_chat(ChatPanel& panel, gui::Context<ChatPanel>& cx);
// True when the key was Escape (which never goes further).
bool handle_chat_escape(ChatPanel& panel, gui::KeyDownEvent const& event, gui::Context<ChatPanel>& cx);

// A random version-4 UUID, lower-case and hyphenated (36 characters).
std::string new_idempotency_key(std::mt19937_64& random);
std::string new_idempotency_key();

} // namespace kovex::features::ai_chat
