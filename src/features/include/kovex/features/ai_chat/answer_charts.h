// Charts and tables inside answers: an answer's segments as elements, the chart card with its
// layer, reset and expand controls, the per-chart view state, and the modal preview layer that
// shows one chart or table large.
#pragma once

#include <kovex/features/ai_chat/chat_panel.h>

#include <gui/element.h>
#include <gui/window.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kovex::features::ai_chat {

// The integer of a card's element ids; the enlarged card adds 2^40.
std::uint64_t chart_key(std::uint64_t message_id, std::uint64_t embed_index, bool enlarged);

// The chart body's height in px, inline or enlarged.
float chart_body_height(core::ChatChart const& chart, bool enlarged);

// One element per segment of the message, in order.
std::vector<gui::AnyElement> answer_segment_elements(
    ChatPanel const& panel, ChatMessage const& message, gui::Window& window, gui::Context<ChatPanel>& cx);

gui::AnyElement render_chart_card(ChatPanel const& panel, std::uint64_t message_id, std::uint64_t embed_index,
    core::ChatChart const& chart, bool enlarged, gui::Window& window, gui::Context<ChatPanel>& cx);

AnswerChartState& answer_chart_state_mut(ChatPanel& panel, std::uint64_t message_id, std::uint64_t embed_index);

void select_chart_layer(ChatPanel& panel, ChartKey key, std::uint64_t layer, gui::Context<ChatPanel>& cx);
void reset_chart_rotation(ChatPanel& panel, ChartKey key, gui::Context<ChatPanel>& cx);
void toggle_chart_preview(ChatPanel& panel, ChartKey key, bool enlarged, gui::Context<ChatPanel>& cx);
void close_previews(ChatPanel& panel, gui::Context<ChatPanel>& cx);
// A pointer move over a chart: hover, and the rotation while a drag holds the left button.
void track_chart_pointer(
    ChatPanel& panel, ChartKey key, gui::Point<float> position, bool left_held, gui::Context<ChatPanel>& cx);

// The title of a table preview: the heading just before the table, a short bold paragraph
// before it without its trailing colons, else "Table".
std::string table_preview_title(std::vector<kit::MarkdownBlock> const& run, std::size_t block_index);
void open_table_preview(ChatPanel& panel, std::uint64_t message_id, std::uint64_t segment, std::uint64_t block_index,
    gui::Context<ChatPanel>& cx);

// The table preview card's height in px for `rows` body rows: max((rows + 1) x 30 + 88, 200).
float table_preview_card_height(std::size_t rows);
// The element id of a previewed table: "ai-table-{a}-{b}-{c}".
std::string table_preview_id(std::uint64_t a, std::uint64_t b, std::uint64_t c);
void close_table_preview(ChatPanel& panel, gui::Context<ChatPanel>& cx);

// The modal layer: nothing when `width` is below 320 px.
gui::AnyElement preview_layer(std::string const& id, float width, bool fit, float height, gui::AnyElement child,
    gui::Size<float> window_size, gui::Context<ChatPanel>& cx);

// The open chart or table preview over the panel, or nothing.
std::optional<gui::AnyElement> render_open_preview(
    ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx);

} // namespace kovex::features::ai_chat
