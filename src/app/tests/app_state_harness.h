// The application state on a headless App with fake network queues and views that record what
// they are asked: the tests send events as the network would and read the commands it was sent.
#pragma once

#include <kovex/app/program/program_clock.h>
#include <kovex/app/state/app_state.h>
#include <kovex/app/state/app_views.h>
#include <kovex/net/commands.h>
#include <kovex/net/events.h>
#include <kovex/net/net_handle.h>
#include <kovex/testing/framework_clock.h>

#include <gui/test.h>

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
    explicit FakeLoginView(std::shared_ptr<CallLog> calls);
    void show_sign_in_form(gui::App&) override;
    void show_code_step(gui::App&) override;
    void show_sign_in_error(gui::App&, std::string const& message) override;
    void reset_login(gui::App&) override;

private:
    std::shared_ptr<CallLog> m_calls;
};

class FakeMainView final : public MainViewPort {
public:
    explicit FakeMainView(std::shared_ptr<CallLog> calls);
    void on_signed_in(gui::App&) override;
    void on_signed_out(gui::App&) override;
    void set_active_account(gui::App&, std::optional<core::AccountSelection> const& account) override;
    void refresh_order_entry_views(gui::App&) override;
    LayoutImportAnswer import_shared_layout(gui::App&, net::event::LayoutImported const& layout) override;
    void layout_import_failed(gui::App&) override;
    void route_search_results(
        gui::App&, std::string const& query, std::vector<net::SymbolSearchResult> const&) override;
    void route_order_result(gui::App& app, net::NetEvent const& answer) override;
    // What an Order Entry panel behind the main view does with an answer, if anything.
    std::function<void(gui::App&, net::NetEvent const&)> on_order_result;
    void feed_primary_views(gui::App&, std::string const& symbol) override;
    void dismiss_widget_searches(gui::App&) override;
    void apply_order_defaults(gui::App&, std::uint8_t flags) override;
    gui::Subscription subscribe_events(
        gui::App&, std::function<void(gui::App&, MainViewEvent const&)> handler) override;

    void emit(gui::App& app, MainViewEvent const& event);

private:
    std::shared_ptr<CallLog> m_calls;
    std::function<void(gui::App&, MainViewEvent const&)> m_handler;
};

class FakeSettingsView final : public SettingsViewPort {
public:
    explicit FakeSettingsView(std::shared_ptr<CallLog> calls);
    void set_signed_in_user(
        gui::App&, std::optional<std::string> const& role, std::optional<std::string> const&) override;
    void set_accounts(
        gui::App&, std::vector<core::AccountListEntry> accounts, std::optional<std::string> const& selected) override;
    gui::Subscription subscribe_events(
        gui::App&, std::function<void(gui::App&, SettingsEvent const&)> handler) override;

    void emit(gui::App& app, SettingsEvent const& event);

private:
    std::shared_ptr<CallLog> m_calls;
    std::function<void(gui::App&, SettingsEvent const&)> m_handler;
};

class FakeSymbolSearch final : public SymbolSearchPort {
public:
    explicit FakeSymbolSearch(std::shared_ptr<CallLog> calls);
    void set_search_results(
        gui::App&, std::string const& query, std::vector<net::SymbolSearchResult> const& results) override;
    void reset_symbol_search(gui::App&) override;
    bool symbol_search_open(gui::App&) override;
    gui::Subscription subscribe_chosen(gui::App&, std::function<void(gui::App&, std::string const&)> handler) override;

    void choose(gui::App& app, std::string const& symbol);

    bool open { false };

private:
    std::shared_ptr<CallLog> m_calls;
    std::function<void(gui::App&, std::string const&)> m_handler;
};

class FakeChatPanel final : public ChatPanelPort {
public:
    explicit FakeChatPanel(std::shared_ptr<CallLog> calls);
    void on_terms_status(gui::App&, net::event::AiTermsStatus const&) override;
    void on_chat_deleted(gui::App&, net::event::ChatDeleted const& e) override;
    void reset_chat_for_sign_out(gui::App&) override;

private:
    std::shared_ptr<CallLog> m_calls;
};

class FakeFlowStore final : public FlowStorePort {
public:
    explicit FakeFlowStore(std::shared_ptr<CallLog> calls);
    void add_flow_prints(gui::App&, std::string const& symbol, std::vector<net::TradePrint> const& prints) override;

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
    explicit AppHarness(HarnessOptions harness = {});
    ~AppHarness();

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
    void send(net::NetEvent event);
    void deliver(net::NetEvent event);
    // The network side is gone: no sender is left.
    void close_events();

    // The names of the commands sent since the last call.
    std::vector<std::string> sent_commands();
    std::vector<net::NetCommand> take_commands();

    std::vector<std::string> notification_texts();

private:
    // The fake network's runtime and queues, kept out of this header; made first, as the handle
    // below shares their ends.
    struct Queues;
    std::unique_ptr<Queues> m_queues;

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
