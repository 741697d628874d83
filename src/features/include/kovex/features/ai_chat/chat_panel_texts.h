// The assistant panel's own texts, and the helpers that build its counted ones.
#pragma once

#include <gui/app.h>
#include <gui/color.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kovex::features::ai_chat {

namespace texts {
inline constexpr std::string_view panel_name = "Kovex AI";
inline constexpr std::string_view not_set_up = "The AI chat isn't set up for this build (no chat_api_url).";
inline constexpr std::string_view starting = "Starting Kovex AI\u2026";
inline constexpr std::string_view unavailable
    = "Kovex AI is temporarily unavailable. Please try again later or contact support.";
inline constexpr std::string_view try_again = "Try again";
inline constexpr std::string_view terms_heading = "Before you start";
inline constexpr std::string_view terms_agree = "I have read and agree to the Kovex AI Assistant Terms of Use";
inline constexpr std::string_view terms_accept = "I Agree";
inline constexpr std::string_view conversations = "Conversations";
inline constexpr std::string_view new_chat = "New chat";
inline constexpr std::string_view close = "Close";
inline constexpr std::string_view send = "Send";
inline constexpr std::string_view stop_generating = "Stop generating";
inline constexpr std::string_view disclaimer = "Kovi can make mistakes. Not investment advice.";
} // namespace texts

// "{n} message{s} queued".
std::string queued_note(std::size_t count);

// The input box's fill: the surface in a light theme, else the input border at 0.3 opacity.
gui::Hsla composer_surface_color(gui::App& app);

} // namespace kovex::features::ai_chat
