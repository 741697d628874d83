// The assistant panel as the application core's event dispatcher reaches it.
#pragma once

#include <kovex/app/state/app_views.h>
#include <kovex/features/ai_chat/chat_panel.h>

namespace kovex::features::ai_chat {

class ChatPanelHolder final : public app::ChatPanelPort {
public:
    explicit ChatPanelHolder(gui::Entity<ChatPanel> panel)
        : m_panel(std::move(panel))
    {
    }

    gui::Entity<ChatPanel> const& panel() const { return m_panel; }

    void on_terms_status(gui::App& app, net::event::AiTermsStatus const& event) override;
    void on_terms_accepted(gui::App& app, net::event::AiTermsAccepted const& event) override;
    void on_chat_stream_event(gui::App& app, net::event::ChatStreamEvent const& event) override;
    void on_chat_list_page(gui::App& app, net::event::ChatListPage const& event) override;
    void on_chat_messages_page(gui::App& app, net::event::ChatMessagesPage const& event) override;
    void on_chat_deleted(gui::App& app, net::event::ChatDeleted const& event) override;
    void reset_chat_for_sign_out(gui::App& app) override;

private:
    gui::Entity<ChatPanel> m_panel;
};

// Makes the panel the one the event dispatcher hands the assistant's events to.
void register_chat_panel(gui::App& app, gui::Entity<ChatPanel> panel);

} // namespace kovex::features::ai_chat
