// The assistant's side panel: its state (terms gate, transcript, running turn, conversation list,
// the view states of charts and tables in answers), the conversation-level operations and the
// handlers of the assistant's events. All of it lives on the UI thread.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/features/ai_chat/chat_chart.h>
#include <kovex/features/ai_chat/chat_message.h>
#include <kovex/features/ai_chat/snapshot_cache.h>
#include <kovex/features/ai_chat/transcript_list.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/uniform_list.h>
#include <gui/executor.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features::ai_chat {

struct ActiveTurn {
    std::uint64_t turn_id { 0 };
    std::uint64_t reply_id { 0 };

    bool operator==(ActiveTurn const&) const = default;
};

namespace terms {
struct Unknown {
    bool operator==(Unknown const&) const = default;
};
struct Checking {
    bool operator==(Checking const&) const = default;
};
struct NeedsAcceptance {
    std::string version;
    std::optional<std::string> error;
    bool agreed { false };
    bool accepting { false };
    bool operator==(NeedsAcceptance const&) const = default;
};
struct Accepted {
    bool operator==(Accepted const&) const = default;
};
struct Unavailable {
    bool operator==(Unavailable const&) const = default;
};
} // namespace terms
using TermsGate
    = std::variant<terms::Unknown, terms::Checking, terms::NeedsAcceptance, terms::Accepted, terms::Unavailable>;

// (message id, embed index)
using ChartKey = std::pair<std::uint64_t, std::uint64_t>;
// (kind, value): 0 a message by id, 1 the suggestions row, 2 the open-error row.
using RowKey = std::pair<std::uint64_t, std::uint64_t>;

// A table of an answer shown large.
struct TablePreview {
    std::string title;
    std::shared_ptr<std::vector<kit::TableAlign> const> alignments;
    std::shared_ptr<std::vector<kit::MarkdownInline> const> header;
    std::shared_ptr<std::vector<std::vector<kit::MarkdownInline>> const> rows;
    gui::UniformListScrollHandle list_state;
    std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> source; // message id, segment, block
};

// Emitted by Escape when nothing else takes it; the host closes the panel.
struct ChatPanelDismiss { };

struct ChatPanel {
    using Event = ChatPanelDismiss;

    explicit ChatPanel(app::NetworkPort handle)
        : net(std::move(handle))
    {
    }

    std::optional<ActiveTurn> turn;
    std::optional<std::uint64_t> copied;
    std::optional<ChartKey> expanded_chart;
    std::string title { "New Chat" };
    std::vector<ChatMessage> messages;
    std::deque<std::string> queued;
    std::vector<std::string> suggestions;
    std::vector<RowKey> list_keys;
    std::vector<core::ChatSummary> chats;
    std::optional<std::string> chats_error;
    bool history_open { false };
    bool chats_loading { false };
    bool chats_has_more { false };
    std::vector<gui::Subscription> subscriptions; // the composer input's events
    std::optional<std::string> chat_id;
    std::optional<std::string> session_id;
    std::optional<std::string> opening_chat_id;
    std::optional<std::string> open_error;
    TermsGate terms { terms::Unknown {} };
    gui::FocusHandle focus_handle;
    std::optional<gui::Task<void>> copy_task;
    std::optional<gui::Task<void>> tick_task;
    std::optional<TablePreview> table_preview;
    app::NetworkPort net;
    gui::Entity<kit::InputState> input;
    TranscriptListState list_state;
    std::map<ChartKey, AnswerChartState> chart_states;
    SnapshotCharts snapshot_charts; // native views of the candle charts
    std::uint64_t next_message_id { 1 };
    bool service_configured { false };

    gui::AnyElement render(gui::Window& window, gui::Context<ChatPanel>& cx);
};

// `service_configured`: whether the build configuration gives the assistant a service address.
gui::Entity<ChatPanel> new_chat_panel(
    app::NetworkPort net, bool service_configured, gui::Window& window, gui::App& app);

// Terms gate.
void ensure_terms_checked(ChatPanel& panel, gui::Context<ChatPanel>& cx);
void focus_chat_composer(ChatPanel& panel, gui::Window& window, gui::Context<ChatPanel>& cx);
void retry_terms_check(ChatPanel& panel, gui::Context<ChatPanel>& cx);
void set_terms_agreed(ChatPanel& panel, bool value, gui::Context<ChatPanel>& cx);
void accept_terms(ChatPanel& panel, gui::Context<ChatPanel>& cx);
// The consent locale from the environment's LANG ("en_US.UTF-8" gives "en-US").
std::optional<std::string> consent_locale();

// Conversations.
void open_chat(ChatPanel& panel, std::string const& chat_id, gui::Context<ChatPanel>& cx);
void delete_chat(ChatPanel& panel, std::string const& chat_id, gui::Context<ChatPanel>& cx);
void toggle_chat_history(ChatPanel& panel, gui::Context<ChatPanel>& cx);
void load_more_chats(ChatPanel& panel, std::uint64_t offset, gui::Context<ChatPanel>& cx);

// The assistant's events, as the event dispatcher hands them over.
void on_terms_status(ChatPanel& panel, net::event::AiTermsStatus const& event, gui::Context<ChatPanel>& cx);
void on_terms_accepted(ChatPanel& panel, net::event::AiTermsAccepted const& event, gui::Context<ChatPanel>& cx);
void on_chat_stream_event(ChatPanel& panel, net::event::ChatStreamEvent const& event, gui::Context<ChatPanel>& cx);
void on_chat_list_page(ChatPanel& panel, net::event::ChatListPage const& event, gui::Context<ChatPanel>& cx);
void on_chat_messages_page(ChatPanel& panel, net::event::ChatMessagesPage const& event, gui::Context<ChatPanel>& cx);
void on_chat_deleted(ChatPanel& panel, net::event::ChatDeleted const& event, gui::Context<ChatPanel>& cx);
void reset_chat_panel(ChatPanel& panel, gui::Context<ChatPanel>& cx);

// Finds a message by id (a linear scan).
ChatMessage* find_message(ChatPanel& panel, std::uint64_t id);
ChatMessage const* find_message(ChatPanel const& panel, std::uint64_t id);

// The transcript is emptied with the view states of its charts and tables.
void clear_transcript(ChatPanel& panel);

} // namespace kovex::features::ai_chat
