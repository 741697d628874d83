// The application state on a headless App with fake network queues and views that record what
// they are asked: the tests send events as the network would and read the commands it was sent.
#pragma once

#include <kovex/app/program/program_clock.h>
#include <kovex/app/state/app_state.h>
#include <kovex/app/state/app_views.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/net/socket_health.h>
#include <kovex/testing/framework_clock.h>

#include <gui/test.h>

#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::app::testing {

// Every call the fake views heard, as "view:operation" or "view:operation:detail".
using CallLog = std::vector<std::string>;

class FakeLoginView final : public LoginViewPort {
public:
    explicit FakeLoginView(std::shared_ptr<CallLog> calls)
        : m_calls(std::move(calls))
    {
    }
    void show_sign_in_form(gui::App&) override { m_calls->push_back("login:show_sign_in_form"); }
    void show_code_step(gui::App&) override { m_calls->push_back("login:show_code_step"); }
    void show_sign_in_error(gui::App&, std::string const& message) override
    {
        m_calls->push_back("login:show_sign_in_error:" + message);
    }
    void reset_login(gui::App&) override { m_calls->push_back("login:reset_login"); }

private:
    std::shared_ptr<CallLog> m_calls;
};

class FakeMainView final : public MainViewPort {
public:
    explicit FakeMainView(std::shared_ptr<CallLog> calls)
        : m_calls(std::move(calls))
    {
    }
    void on_signed_in(gui::App&) override { m_calls->push_back("main:on_signed_in"); }
    void on_signed_out(gui::App&) override { m_calls->push_back("main:on_signed_out"); }
    void set_active_account(gui::App&, std::optional<core::AccountSelection> const& account) override
    {
        m_calls->push_back("main:set_active_account:" + (account ? account->id : std::string("none")));
    }
    void refresh_order_entry_views(gui::App&) override { m_calls->push_back("main:refresh_order_entry_views"); }
    LayoutImportAnswer import_shared_layout(gui::App&, net::event::LayoutImported const& layout) override
    {
        m_calls->push_back("main:import_shared_layout");
        if (layout.body.empty())
            return fail("The layout has no widgets");
        return "Imported " + layout.body;
    }
    void layout_import_failed(gui::App&) override { m_calls->push_back("main:layout_import_failed"); }
    void route_search_results(gui::App&, std::string const& query, std::vector<net::SymbolSearchResult> const&) override
    {
        m_calls->push_back("main:route_search_results:" + query);
    }
    void route_order_result(gui::App& app, net::NetEvent const& answer) override
    {
        m_calls->push_back("main:route_order_result:" + std::string(net::event_name(answer)));
        if (on_order_result)
            on_order_result(app, answer);
    }
    // What an Order Entry panel behind the main view does with an answer, if anything.
    std::function<void(gui::App&, net::NetEvent const&)> on_order_result;
    void feed_primary_views(gui::App&, std::string const& symbol) override
    {
        m_calls->push_back("main:feed_primary_views:" + symbol);
    }
    void dismiss_widget_searches(gui::App&) override { m_calls->push_back("main:dismiss_widget_searches"); }
    void apply_order_defaults(gui::App&, std::uint8_t flags) override
    {
        m_calls->push_back("main:apply_order_defaults:" + std::to_string(flags));
    }
    gui::Subscription subscribe_events(gui::App&, std::function<void(gui::App&, MainViewEvent const&)> handler) override
    {
        m_handler = std::move(handler);
        return {};
    }

    void emit(gui::App& app, MainViewEvent const& event) { m_handler(app, event); }

private:
    std::shared_ptr<CallLog> m_calls;
    std::function<void(gui::App&, MainViewEvent const&)> m_handler;
};

class FakeSettingsView final : public SettingsViewPort {
public:
    explicit FakeSettingsView(std::shared_ptr<CallLog> calls)
        : m_calls(std::move(calls))
    {
    }
    void set_signed_in_user(
        gui::App&, std::optional<std::string> const& role, std::optional<std::string> const&) override
    {
        m_calls->push_back("settings:set_signed_in_user:" + role.value_or("none"));
    }
    void set_accounts(
        gui::App&, std::vector<core::AccountListEntry> accounts, std::optional<std::string> const& selected) override
    {
        m_calls->push_back(
            "settings:set_accounts:" + std::to_string(accounts.size()) + ":" + selected.value_or("none"));
    }
    gui::Subscription subscribe_events(gui::App&, std::function<void(gui::App&, SettingsEvent const&)> handler) override
    {
        m_handler = std::move(handler);
        return {};
    }

    void emit(gui::App& app, SettingsEvent const& event) { m_handler(app, event); }

private:
    std::shared_ptr<CallLog> m_calls;
    std::function<void(gui::App&, SettingsEvent const&)> m_handler;
};

class FakeSymbolSearch final : public SymbolSearchPort {
public:
    explicit FakeSymbolSearch(std::shared_ptr<CallLog> calls)
        : m_calls(std::move(calls))
    {
    }
    void set_search_results(
        gui::App&, std::string const& query, std::vector<net::SymbolSearchResult> const& results) override
    {
        m_calls->push_back("search:set_search_results:" + query + ":" + std::to_string(results.size()));
    }
    void reset_symbol_search(gui::App&) override { m_calls->push_back("search:reset_symbol_search"); }
    bool symbol_search_open(gui::App&) override { return open; }
    gui::Subscription subscribe_chosen(gui::App&, std::function<void(gui::App&, std::string const&)> handler) override
    {
        m_handler = std::move(handler);
        return {};
    }

    void choose(gui::App& app, std::string const& symbol) { m_handler(app, symbol); }

    bool open { false };

private:
    std::shared_ptr<CallLog> m_calls;
    std::function<void(gui::App&, std::string const&)> m_handler;
};

class FakeChatPanel final : public ChatPanelPort {
public:
    explicit FakeChatPanel(std::shared_ptr<CallLog> calls)
        : m_calls(std::move(calls))
    {
    }
    void on_terms_status(gui::App&, net::event::AiTermsStatus const&) override
    {
        m_calls->push_back("chat:on_terms_status");
    }
    void on_chat_deleted(gui::App&, net::event::ChatDeleted const& e) override
    {
        m_calls->push_back("chat:on_chat_deleted:" + e.chat_id);
    }
    void reset_chat_for_sign_out(gui::App&) override { m_calls->push_back("chat:reset_chat_for_sign_out"); }

private:
    std::shared_ptr<CallLog> m_calls;
};

class FakeFlowStore final : public FlowStorePort {
public:
    explicit FakeFlowStore(std::shared_ptr<CallLog> calls)
        : m_calls(std::move(calls))
    {
    }
    void add_flow_prints(gui::App&, std::string const& symbol, std::vector<net::TradePrint> const& prints) override
    {
        m_calls->push_back("flow:add_flow_prints:" + symbol + ":" + std::to_string(prints.size()));
    }

private:
    std::shared_ptr<CallLog> m_calls;
};

// One event batch as the pump reported it.
struct BatchNote {
    std::size_t dispatched { 0 };
    std::size_t still_waiting { 0 };
    bool operator==(BatchNote const&) const = default;
};

struct HarnessOptions {
    // Changes the options before the state is built (the fakes are in them already).
    std::function<void(AppStateOptions&)> adjust {};
};

class AppHarness {
public:
    explicit AppHarness(HarnessOptions harness = {})
        : m_commands(net::make_async_queue<net::NetCommand>(m_io.get_executor()))
        , m_events(net::make_event_queue())
        , net(m_commands.sender, std::make_shared<net::EventReceiver>(std::move(m_events.receiver)),
              std::make_shared<net::SocketHealthRecord>(), nullptr)
        , window(test.app().open_window(gui::Size<float> { 1200, 800 }))
    {
        m_commands.sender.release();
        // The program's clock, as the set-up makes it, and the state's.
        set_program_clock(test.app(), clock.clock());
        AppStateOptions options;
        options.clock = &clock.clock();
        options.start_network = [this] { return net; };
        options.views.login_view = [this](AppState const&, gui::App&) { return login; };
        options.views.main_view = [this](AppState const&, gui::App&) { return main_view; };
        options.views.symbol_search = [this](AppState const&, gui::App&) { return symbol_search; };
        options.views.settings_view = [this](AppState const&, gui::App&) { return settings; };
        options.note_event_batch = [this](gui::Duration, std::size_t dispatched, std::size_t waiting) {
            batches.push_back({ dispatched, waiting });
        };
        if (harness.adjust)
            harness.adjust(options);
        state = build_app_state(window, test.app(), std::move(options));
        test.run_until_parked();
    }

    gui::App& app() { return test.app(); }
    AppState const& read() { return state.read(app()); }
    template<typename S>
    S const& read(gui::Entity<S> const& entity)
    {
        return entity.read(app());
    }
    template<typename F>
    decltype(auto) update(F&& fn)
    {
        return state.update(app(), std::forward<F>(fn));
    }

    // Queued as the network would; the pump takes them when the App runs.
    void send(net::NetEvent event) { m_events.sender.send(std::move(event)); }
    void deliver(net::NetEvent event)
    {
        send(std::move(event));
        test.run_until_parked();
    }
    // The network side is gone: no sender is left.
    void close_events() { net::EventSender gone(std::move(m_events.sender)); }

    // The names of the commands sent since the last call.
    std::vector<std::string> sent_commands()
    {
        std::vector<std::string> names;
        while (auto command = m_commands.receiver.try_receive())
            names.emplace_back(net::command_name(*command));
        return names;
    }
    std::vector<net::NetCommand> take_commands()
    {
        std::vector<net::NetCommand> taken;
        while (auto command = m_commands.receiver.try_receive())
            taken.push_back(std::move(*command));
        return taken;
    }

    std::vector<std::string> notification_texts()
    {
        std::vector<std::string> texts;
        for (auto const& pending : read().pending_notifications)
            texts.push_back(pending.notification.message.value_or(""));
        return texts;
    }

    // Declared first: the rest refers to its executor.
private:
    boost::asio::io_context m_io;
    net::AsyncQueue<net::NetCommand> m_commands;
    net::EventQueue m_events;

public:
    gui::TestApp test;
    // The state's clock, moved as the test moves the App's.
    kovex::testing::FrameworkClock clock { test.clock() };
    net::NetHandle net;
    gui::Window& window;
    std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
    std::shared_ptr<FakeLoginView> login = std::make_shared<FakeLoginView>(calls);
    std::shared_ptr<FakeMainView> main_view = std::make_shared<FakeMainView>(calls);
    std::shared_ptr<FakeSymbolSearch> symbol_search = std::make_shared<FakeSymbolSearch>(calls);
    std::shared_ptr<FakeSettingsView> settings = std::make_shared<FakeSettingsView>(calls);
    std::vector<BatchNote> batches;
    gui::Entity<AppState> state;
};

} // namespace kovex::app::testing
