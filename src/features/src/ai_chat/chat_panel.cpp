// The assistant panel's state: construction, the terms gate, the conversation operations and
// the handlers of the assistant's events.
#include <kovex/features/ai_chat/chat_panel.h>

#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/features/ai_chat/chat_composer.h>

#include <algorithm>
#include <cstdlib>

namespace kovex::features::ai_chat {

namespace {

std::shared_ptr<spdlog::logger> chat_log()
{
    return core::logger("kovex::features::ai_chat");
}

// The tables an answer draws, in its text and its tool sections.
std::size_t answer_tables(ChatMessage const& message)
{
    // Reads the built segments, so it counts correctly only after rebuild_message_view. Tables
    // from `notes` are included because the rebuild appends the notes to the text; a user message
    // has no segments and gives 0.
    std::size_t tables = 0;
    for (auto const& segment : message.segments)
        if (auto const* run = std::get_if<segment::Markdown>(&segment))
            tables += static_cast<std::size_t>(std::ranges::count_if(run->blocks,
                [](kit::MarkdownBlock const& block) { return std::holds_alternative<kit::markdown::Table>(block); }));
    return tables;
}

constexpr char const* unavailable_sentence
    = "Kovex AI is temporarily unavailable. Please try again later or contact support.";

void send(ChatPanel const& panel, net::NetCommand command)
{
    panel.net.send(std::move(command));
}

// Marks the list as loading until on_chat_list_page clears the mark, on success or failure. Offset
// 0 replaces the list when the page arrives and any other offset appends to it. Redrawing is left
// to the caller.
void request_chat_list(ChatPanel& panel, std::uint64_t offset)
{
    panel.chats_loading = true;
    send(panel, net::command::ListChats { offset });
}

// The error sentence and status an error event leaves on the reply, by its code.
std::pair<char const*, MessageStatus> turn_error_outcome(std::optional<std::string> const& code)
{
    // An absent code equals none of these strings, so it falls through to the plain failure at the
    // end, as an unknown code does.
    if (code == "interrupted")
        return { "The response was interrupted. Please try again.", MessageStatus::Failed };
    if (code == "auth_failed" || code == "token_expired")
        return { unavailable_sentence, MessageStatus::SignInExpired };
    if (code == "resume_failed" || code == "session_invalid" || code == "session_expired" || code == "context_too_long")
        return { unavailable_sentence, MessageStatus::NeedsNewChat };
    return { unavailable_sentence, MessageStatus::Failed };
}

// Applies one stream event to the panel, with one overload for each kind of event. `reply` points
// into `panel.messages` and is null when the message is no longer there; it must not be used after
// a step that may add or remove messages. Ids, suggestions, the queue and the turn are handled
// even without a reply.
struct StreamStep {
    ChatPanel& panel;
    ChatMessage* reply;
    gui::Context<ChatPanel>& cx;

    void operator()(core::chat_turn::Meta const& meta)
    {
        // An event without an id leaves the known one in place, so a partial update cannot detach
        // the panel from its conversation.
        if (meta.chat_id)
            panel.chat_id = meta.chat_id;
        if (meta.session_id)
            panel.session_id = meta.session_id;
    }
    void operator()(core::chat_turn::Phase const& phase)
    {
        if (reply && phase.label)
            reply->phase = phase.label;
    }
    void operator()(core::chat_turn::Token const& token)
    {
        if (!reply)
            return;
        // The whole text is parsed again for each token, because a token can complete markdown or
        // a chart begun in earlier ones. The phase label goes as soon as there is text to show.
        reply->text += token.text;
        reply->phase.reset();
        rebuild_message_view(*reply);
    }
    void operator()(core::chat_turn::ToolStart const& start)
    {
        if (!reply)
            return;
        reply->phase = start.label;
        // The step stays open until a ToolEnd with the same call id, or until Done closes whatever
        // is left.
        reply->steps.push_back({ start.tool_call_id, start.label, std::nullopt, false });
    }
    void operator()(core::chat_turn::ToolEnd const& end)
    {
        if (!reply)
            return;
        if (end.table)
            reply->notes.push_back(*end.table);
        if (end.chart)
            reply->payloads.push_back(std::make_shared<core::ChatChart const>(*end.chart));
        // The table and the chart must be stored before this, since the view is built from `notes`
        // and `payloads`.
        rebuild_message_view(*reply);
        // Searches from the newest step back and skips finished ones, so if a call id is used
        // twice the latest open step is closed. An end that matches no step changes none.
        auto const open = std::find_if(reply->steps.rbegin(), reply->steps.rend(),
            [&](TraceStep const& step) { return step.call_id == end.tool_call_id && !step.done; });
        if (open != reply->steps.rend()) {
            open->done = true;
            open->detail = end.status;
        }
        // With two tools running, the end of the first leaves the phase as it is; only when the
        // second ends does it change. An empty step list also counts as all done.
        if (std::all_of(reply->steps.begin(), reply->steps.end(), [](TraceStep const& step) { return step.done; }))
            reply->phase = "Writing\u2026";
    }
    void operator()(core::chat_turn::Compaction const&)
    {
        // Added as already done and with no call id, so it never holds back the change of phase
        // after the tools end.
        if (reply)
            reply->steps.push_back({ "", "Summarized earlier messages", std::nullopt, true });
    }
    void operator()(core::chat_turn::Error const& error)
    {
        if (reply) {
            auto const [sentence, status] = turn_error_outcome(error.code);
            // The error sentence takes the place of the partial answer, so everything that fed the
            // old view is emptied before the rebuild. A note left behind would be appended to the
            // sentence, and a payload would still draw its chart.
            reply->notes.clear();
            reply->payloads.clear();
            reply->text = sentence;
            reply->status = status;
            reply->steps.clear();
            reply->phase.reset();
            reply->sources.clear();
            reply->duration.reset();
            rebuild_message_view(*reply);
        }
        // Queued messages are dropped on an error, not sent after it; only Done goes on with the
        // queue.
        panel.queued.clear();
        panel.turn.reset();
    }
    void operator()(core::chat_turn::Done const& done)
    {
        if (done.chat_id)
            panel.chat_id = done.chat_id;
        if (done.session_id)
            panel.session_id = done.session_id;
        if (reply) {
            // The final response replaces the streamed text when it has content. A missing or
            // blank one keeps what the tokens built up.
            if (done.response && !core::trim(*done.response).empty())
                reply->text = *done.response;
            // Set before the rebuild below, which turns citations into links from these sources.
            reply->sources = done.sources;
            reply->status = MessageStatus::Complete;
            reply->phase.reset();
            // Measured from the creation of the reply, so it includes the wait before the first
            // token.
            reply->duration = cx.app().clock().now() - reply->created_at;
            // Closes steps whose ToolEnd never arrived, so a complete answer shows none as
            // running.
            for (auto& step : reply->steps)
                step.done = true;
            rebuild_message_view(*reply);
            chat_log()->debug(
                "ai chat answer shows {} table(s) and {} chart(s)", answer_tables(*reply), reply->embeds.size());
        }
        panel.suggestions = done.suggestions;
        // Refreshes the list only if it is on screen or already holds chats; a panel whose history
        // was never opened makes no request.
        if (panel.history_open || !panel.chats.empty())
            request_chat_list(panel, 0);
        // The finished turn is cleared before the next message is sent, so the send starts with no
        // turn in progress.
        panel.turn.reset();
        // Sends one queued message per finished turn: with three queued, the second waits for the
        // Done of the first. The message is taken off the queue before the send, which is given
        // the whole panel. `reply` must not be used past this point.
        if (!panel.queued.empty()) {
            auto next = std::move(panel.queued.front());
            panel.queued.pop_front();
            send_chat_message(panel, std::move(next), cx);
        }
    }
};

} // namespace

// The input is created first, outside the entity, and the panel then subscribes to it with its own
// context. The subscriptions are stored in the panel to live as long as it does. No terms check is
// sent here; that waits for ensure_terms_checked.
gui::Entity<ChatPanel> new_chat_panel(app::NetworkPort net, bool service_configured, gui::Window& window, gui::App& app)
{
    auto input = new_composer_input(window, app);
    return app.new_entity<ChatPanel>([&](gui::Context<ChatPanel>& cx) {
        ChatPanel panel(std::move(net));
        panel.input = input;
        panel.subscriptions.push_back(subscribe_composer(input, cx));
        panel.service_configured = service_configured;
        return panel;
    });
}

// Returns null for an unknown id. The pointer refers into `panel.messages`, so look the message up
// again after the list changes instead of keeping the pointer.
ChatMessage* find_message(ChatPanel& panel, std::uint64_t id)
{
    auto const found = std::find_if(
        panel.messages.begin(), panel.messages.end(), [id](ChatMessage const& message) { return message.id == id; });
    return found == panel.messages.end() ? nullptr : &*found;
}

ChatMessage const* find_message(ChatPanel const& panel, std::uint64_t id)
{
    // The cast only serves to share the search above, which writes nothing; the result is const
    // again.
    return find_message(const_cast<ChatPanel&>(panel), id);
}

// Drops the messages together with the chart and preview state that belongs to them, so no overlay
// stays open on a message that is gone. Chat id, session, title and suggestions are left to the
// caller.
void clear_transcript(ChatPanel& panel)
{
    panel.messages.clear();
    panel.chart_states.clear();
    panel.expanded_chart.reset();
    panel.table_preview.reset();
}

void ensure_terms_checked(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    if (!panel.service_configured)
        return;
    // Asks only when nothing is known or the last check failed. A check under way, an open gate or
    // a given acceptance is left alone, so focusing the composer repeatedly does not send repeated
    // requests.
    if (!std::holds_alternative<terms::Unknown>(panel.terms)
        && !std::holds_alternative<terms::Unavailable>(panel.terms))
        return;
    retry_terms_check(panel, cx);
}

void focus_chat_composer(ChatPanel& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    ensure_terms_checked(panel, cx);
    kit::focus_input(panel.input.read(cx.app()), window);
}

void retry_terms_check(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    // Set before the command goes out; this state is what makes ensure_terms_checked skip further
    // requests until the answer comes.
    panel.terms = terms::Checking {};
    send(panel, net::command::CheckAiTerms {});
    cx.notify();
}

void set_terms_agreed(ChatPanel& panel, bool value, gui::Context<ChatPanel>& cx)
{
    auto* gate = std::get_if<terms::NeedsAcceptance>(&panel.terms);
    if (!gate)
        return;
    gate->agreed = value;
    cx.notify();
}

// Needs the gate open with its box ticked; otherwise nothing is sent. The version sent is the one
// stored in the gate, and `accepting` keeps the button disabled until on_terms_accepted reports a
// result.
void accept_terms(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    auto* gate = std::get_if<terms::NeedsAcceptance>(&panel.terms);
    if (!gate || !gate->agreed)
        return;
    gate->accepting = true;
    gate->error.reset();
    send(panel, net::command::AcceptAiTerms { gate->version, consent_locale() });
    cx.notify();
}

std::optional<std::string> consent_locale()
{
    char const* lang = std::getenv("LANG");
    // The variable comes from the environment and may hold any bytes, so ill-formed UTF-8 is
    // treated like an unset value: the acceptance then goes out without a locale.
    if (!lang || core::first_ill_formed_utf8(lang))
        return std::nullopt;
    return app::terms_locale(lang);
}

// Starts loading a chat, and on_chat_messages_page finishes it. Until the page arrives the old
// transcript and `chat_id` stay, so a failed load leaves them in place. The running turn is
// stopped first, so its reply does not go on streaming while another chat loads.
void open_chat(ChatPanel& panel, std::string const& chat_id, gui::Context<ChatPanel>& cx)
{
    stop_chat_turn(panel, cx);
    panel.history_open = false;
    panel.opening_chat_id = chat_id;
    panel.open_error.reset();
    panel.suggestions.clear();
    send(panel, net::command::LoadChatMessages { chat_id });
    cx.notify();
}

void delete_chat(ChatPanel& panel, std::string const& chat_id, gui::Context<ChatPanel>& cx)
{
    // The open chat cannot be deleted while its answer is streaming; other chats can.
    if (panel.turn && panel.chat_id == chat_id)
        return;
    // The row goes at once, without waiting for the server. If the delete fails, on_chat_deleted
    // reloads the list, which brings the row back.
    std::erase_if(panel.chats, [&](core::ChatSummary const& chat) { return chat.chat_id == chat_id; });
    send(panel, net::command::DeleteChat { chat_id });
    cx.notify();
}

void toggle_chat_history(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    panel.history_open = !panel.history_open;
    // Each opening fetches the first page again, so the list is fresh even if it was loaded
    // before; closing sends nothing.
    if (panel.history_open)
        request_chat_list(panel, 0);
    cx.notify();
}

void load_more_chats(ChatPanel& panel, std::uint64_t offset, gui::Context<ChatPanel>& cx)
{
    request_chat_list(panel, offset);
    cx.notify();
}

// Acceptance counts only if it is for the current terms. Accepted with no `up_to_date` value reads
// as out of date and opens the gate. The gate opens unticked, with version "1.0" when the server
// names none.
void on_terms_status(ChatPanel& panel, net::event::AiTermsStatus const& event, gui::Context<ChatPanel>& cx)
{
    if (!event.status) {
        chat_log()->warn("ai chat terms status failed: {}", event.status.error().message);
        panel.terms = terms::Unavailable {};
    } else if (event.status->accepted && event.status->up_to_date.value_or(false)) {
        panel.terms = terms::Accepted {};
    } else {
        panel.terms
            = terms::NeedsAcceptance { event.status->current_version.value_or("1.0"), std::nullopt, false, false };
    }
    cx.notify();
}

void on_terms_accepted(ChatPanel& panel, net::event::AiTermsAccepted const& event, gui::Context<ChatPanel>& cx)
{
    if (event.result) {
        panel.terms = terms::Accepted {};
    } else {
        chat_log()->warn("ai chat terms accept failed: {}", event.result.error().message);
        // The tick is kept on failure, so the user can press accept again at once. If the gate has
        // closed in the meantime there is nowhere to show the error, and it is only logged.
        if (auto* gate = std::get_if<terms::NeedsAcceptance>(&panel.terms)) {
            gate->accepting = false;
            gate->error = "Couldn't save your acceptance. Please try again.";
        }
    }
    cx.notify();
}

void on_chat_stream_event(ChatPanel& panel, net::event::ChatStreamEvent const& event, gui::Context<ChatPanel>& cx)
{
    // Drops late events of a turn that was stopped, has ended or was replaced, so they cannot
    // write into a newer reply.
    if (!panel.turn || panel.turn->turn_id != event.turn_id)
        return;
    // The reply is looked up before the visit, because the Error and Done steps reset
    // `panel.turn`.
    std::visit(StreamStep { panel, find_message(panel, panel.turn->reply_id), cx }, event.event);
    cx.notify();
}

void on_chat_list_page(ChatPanel& panel, net::event::ChatListPage const& event, gui::Context<ChatPanel>& cx)
{
    panel.chats_loading = false;
    if (!event.page) {
        chat_log()->warn("ai chat history failed: {}", event.page.error().message);
        panel.chats_error = "Couldn't load your conversations.";
    } else {
        // Page 0 starts the list over, while later pages extend it: offset 0 with 20 chats and
        // then offset 20 with 5 gives 25. A failed page leaves the loaded chats in place.
        if (event.offset == 0)
            panel.chats.clear();
        panel.chats.insert(panel.chats.end(), event.page->chats.begin(), event.page->chats.end());
        panel.chats_has_more = event.page->has_more;
        panel.chats_error.reset();
    }
    cx.notify();
}

void on_chat_messages_page(ChatPanel& panel, net::event::ChatMessagesPage const& event, gui::Context<ChatPanel>& cx)
{
    // Only the chat asked for last is shown: if A and then B is opened, the page for A no longer
    // matches and is ignored.
    if (panel.opening_chat_id != event.chat_id)
        return;
    panel.opening_chat_id.reset();
    if (!event.page) {
        chat_log()->warn("ai chat load failed: {}", event.page.error().message);
        panel.open_error = "Couldn't open that conversation.";
        cx.notify();
        return;
    }
    clear_transcript(panel);
    // Loaded messages all carry the time of loading as their creation time.
    auto const now = cx.app().clock().now();
    for (auto& exchange : core::chat_exchanges_from_page(*event.page)) {
        panel.messages.push_back(new_chat_message(
            panel.next_message_id++, MessageRole::User, std::move(exchange.query), MessageStatus::Complete, now));
        auto answer = new_chat_message(panel.next_message_id++, MessageRole::Assistant, std::move(exchange.response),
            MessageStatus::Complete, now);
        answer.sources = std::move(exchange.sources);
        answer.notes = std::move(exchange.tables);
        for (auto& chart : exchange.charts)
            answer.payloads.push_back(std::make_shared<core::ChatChart const>(std::move(chart)));
        // The second build for this answer: new_chat_message ran before the sources, notes and
        // payloads were known.
        rebuild_message_view(answer);
        panel.messages.push_back(std::move(answer));
        // Cleared for each exchange, so only the suggestions of the last one remain.
        panel.suggestions.clear();
        for (auto& suggestion : exchange.suggestions)
            panel.suggestions.push_back(std::move(suggestion.text));
    }
    panel.chat_id = event.chat_id;
    // The session belonged to the chat shown before; the next turn's Meta or Done event supplies a
    // new one.
    panel.session_id.reset();

    auto const listed = std::find_if(panel.chats.begin(), panel.chats.end(),
        [&](core::ChatSummary const& chat) { return chat.chat_id == event.chat_id; });
    // The title comes from the history list if it has a non-blank one, else from the first
    // message, else it is the default. A chat that is not in the loaded pages thus still gets a
    // title.
    if (listed != panel.chats.end() && listed->title && !core::trim(*listed->title).empty())
        panel.title = *listed->title;
    else if (!panel.messages.empty())
        panel.title = core::chat_title_text(panel.messages.front().text);
    else
        panel.title = "New Chat";
    follow_transcript_end(panel.list_state);
    cx.notify();
}

void on_chat_deleted(ChatPanel& panel, net::event::ChatDeleted const& event, gui::Context<ChatPanel>& cx)
{
    if (!event.result) {
        chat_log()->warn("ai chat delete failed: {}", event.result.error().message);
        panel.chats_error = "Couldn't delete that conversation.";
        request_chat_list(panel, 0);
    } else if (panel.chat_id == event.chat_id && !panel.turn) {
        clear_transcript(panel);
        panel.chat_id.reset();
        panel.session_id.reset();
        panel.title = "New Chat";
        panel.suggestions.clear();
    }
    cx.notify();
}

// Clears what belongs to the signed-in user. Terms go back to Unknown, not Unavailable or
// Accepted, so the next focus of the composer checks them again.
void reset_chat_panel(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    new_chat(panel, cx);
    panel.terms = terms::Unknown {};
    panel.chats.clear();
    panel.chats_error.reset();
    panel.history_open = false;
    panel.chats_has_more = false;
    cx.notify();
}

} // namespace kovex::features::ai_chat
