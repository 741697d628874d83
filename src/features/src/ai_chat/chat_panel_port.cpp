// The assistant panel's side of the event dispatcher: each event is one update of the panel.
#include <kovex/features/ai_chat/chat_panel_port.h>

namespace kovex::features::ai_chat {

namespace {

// Runs one of the panel's free handlers inside an entity update, which supplies the mutable state
// and its context. `E` is deduced from both the handler and the event, so pairing a handler with
// the wrong event does not compile.
template<typename E>
void deliver(gui::App& app, gui::Entity<ChatPanel> const& panel,
    void (*handler)(ChatPanel&, E const&, gui::Context<ChatPanel>&), E const& event)
{
    panel.update(app, [&](ChatPanel& state, gui::Context<ChatPanel>& cx) { handler(state, event, cx); });
}

} // namespace

void ChatPanelHolder::on_terms_status(gui::App& app, net::event::AiTermsStatus const& event)
{
    // The namespace is spelled out because inside this class the plain name finds the member
    // function, not the free handler. The same holds for the methods below.
    deliver(app, m_panel, &ai_chat::on_terms_status, event);
}

void ChatPanelHolder::on_terms_accepted(gui::App& app, net::event::AiTermsAccepted const& event)
{
    deliver(app, m_panel, &ai_chat::on_terms_accepted, event);
}

void ChatPanelHolder::on_chat_stream_event(gui::App& app, net::event::ChatStreamEvent const& event)
{
    deliver(app, m_panel, &ai_chat::on_chat_stream_event, event);
}

void ChatPanelHolder::on_chat_list_page(gui::App& app, net::event::ChatListPage const& event)
{
    deliver(app, m_panel, &ai_chat::on_chat_list_page, event);
}

void ChatPanelHolder::on_chat_messages_page(gui::App& app, net::event::ChatMessagesPage const& event)
{
    deliver(app, m_panel, &ai_chat::on_chat_messages_page, event);
}

void ChatPanelHolder::on_chat_deleted(gui::App& app, net::event::ChatDeleted const& event)
{
    deliver(app, m_panel, &ai_chat::on_chat_deleted, event);
}

// Has no event to pass on, so it updates the panel directly instead of going through `deliver`.
void ChatPanelHolder::reset_chat_for_sign_out(gui::App& app)
{
    m_panel.update(app, [](ChatPanel& state, gui::Context<ChatPanel>& cx) { reset_chat_panel(state, cx); });
}

// Moves the panel handle into the holder and publishes it as an app global, through which the
// dispatcher's side reaches the panel.
void register_chat_panel(gui::App& app, gui::Entity<ChatPanel> panel)
{
    app.set_global(app::ChatPanelGlobal { std::make_shared<ChatPanelHolder>(std::move(panel)) });
}

} // namespace kovex::features::ai_chat
