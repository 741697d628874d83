// The assistant panel in a window of its own beside the application state of the app core's
// harness (fake network queues): the commands the panel sends are taken from that queue, and
// the panel is registered for the event dispatcher.
#pragma once

#include "app_state_harness.h"

#include <kovex/features/ai_chat/chat_composer.h>
#include <kovex/features/ai_chat/chat_panel.h>
#include <kovex/features/ai_chat/chat_panel_port.h>
#include <kovex/net/commands.h>

#include <gui/test.h>
#include <gui/window_options.h>

#include <string>
#include <vector>

namespace kovex::features::ai_chat::testing {

class ChatHarness {
public:
    explicit ChatHarness(bool service_configured = true, gui::Size<float> size = { 480, 720 })
        : window(open_panel_window(service_configured, size))
    {
        register_chat_panel(test.app(), panel);
        test.run_until_parked();
        taken(); // what the application state sent as it started
    }

    ChatPanel const& read() { return panel.read(test.app()); }

    template<typename F>
    void update(F&& fn)
    {
        panel.update(test.app(), [&](ChatPanel& state, gui::Context<ChatPanel>& cx) { fn(state, cx); });
        test.run_until_parked();
    }

    std::vector<net::NetCommand> taken() { return harness.take_commands(); }
    std::vector<std::string> taken_names() { return harness.sent_commands(); }

    // Accepts the terms as the server would answer a check.
    void accept_terms_now()
    {
        harness.deliver(net::event::AiTermsStatus { core::TermsStatus { true, true, "2.0" } });
        taken();
    }

    // Through the event dispatcher, as the network side sends them.
    void stream(std::uint64_t turn_id, core::ChatTurnEvent event)
    {
        harness.deliver(net::event::ChatStreamEvent { turn_id, std::move(event) });
    }
    std::uint64_t turn_id() { return read().turn ? read().turn->turn_id : 0; }

    void send(std::string text)
    {
        update([&](ChatPanel& p, auto& cx) { send_chat_message(p, std::move(text), cx); });
    }

private:
    // The panel is its window's root view, made with the window its composer takes focus in.
    gui::Window& open_panel_window(bool service_configured, gui::Size<float> size)
    {
        gui::WindowOptions options;
        options.size = size;
        return *test.app().open_window(options, [&](gui::Window& opened, gui::App& app) {
            panel = new_chat_panel(harness.net, service_configured, opened, app);
            return gui::AnyView(panel);
        });
    }

public:
    app::testing::AppHarness harness;
    gui::TestApp& test { harness.test };
    gui::Entity<ChatPanel> panel;
    gui::Window& window;
};

} // namespace kovex::features::ai_chat::testing
