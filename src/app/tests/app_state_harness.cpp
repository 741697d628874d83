// The application core's harness and its fake views, compiled once for every test that uses them.
#include "app_state_harness.h"

#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/socket_health.h>

#include <boost/asio/io_context.hpp>

#include <string>
#include <utility>

namespace kovex::app::testing {

// Shares ownership of the log with the harness and its other fakes, so calls to different views
// land in one list in the order they happen. The tests compare that list as a whole, which checks
// the order across views too.
FakeLoginView::FakeLoginView(std::shared_ptr<CallLog> calls)
    : m_calls(std::move(calls))
{
}
void FakeLoginView::show_sign_in_form(gui::App&)
{
    m_calls->push_back("login:show_sign_in_form");
}
void FakeLoginView::show_code_step(gui::App&)
{
    m_calls->push_back("login:show_code_step");
}
void FakeLoginView::show_sign_in_error(gui::App&, std::string const& message)
{
    m_calls->push_back("login:show_sign_in_error:" + message);
}
void FakeLoginView::reset_login(gui::App&)
{
    m_calls->push_back("login:reset_login");
}

FakeMainView::FakeMainView(std::shared_ptr<CallLog> calls)
    : m_calls(std::move(calls))
{
}
void FakeMainView::on_signed_in(gui::App&)
{
    m_calls->push_back("main:on_signed_in");
}
void FakeMainView::on_signed_out(gui::App&)
{
    m_calls->push_back("main:on_signed_out");
}
void FakeMainView::set_active_account(gui::App&, std::optional<core::AccountSelection> const& account)
{
    // The id is recorded, not the label: choosing S1 gives "main:set_active_account:S1", and no
    // account gives "main:set_active_account:none".
    m_calls->push_back("main:set_active_account:" + (account ? account->id : std::string("none")));
}
void FakeMainView::refresh_order_entry_views(gui::App&)
{
    m_calls->push_back("main:refresh_order_entry_views");
}
LayoutImportAnswer FakeMainView::import_shared_layout(gui::App&, net::event::LayoutImported const& layout)
{
    m_calls->push_back("main:import_shared_layout");
    // An empty body is refused only after the call is logged, so the entry is the same for both
    // answers. A body of "Scalp" is answered with "Imported Scalp".
    if (layout.body.empty())
        return fail("The layout has no widgets");
    return "Imported " + layout.body;
}
void FakeMainView::layout_import_failed(gui::App&)
{
    m_calls->push_back("main:layout_import_failed");
}
void FakeMainView::route_search_results(
    gui::App&, std::string const& query, std::vector<net::SymbolSearchResult> const&)
{
    m_calls->push_back("main:route_search_results:" + query);
}
void FakeMainView::route_order_result(gui::App& app, net::NetEvent const& answer)
{
    // Logged before the hook runs, so whatever the hook causes in the other fakes comes later in
    // the log.
    m_calls->push_back("main:route_order_result:" + std::string(net::event_name(answer)));
    // The hook is optional; calling an empty std::function would throw.
    if (on_order_result)
        on_order_result(app, answer);
}
void FakeMainView::feed_primary_views(gui::App&, std::string const& symbol)
{
    m_calls->push_back("main:feed_primary_views:" + symbol);
}
void FakeMainView::dismiss_widget_searches(gui::App&)
{
    m_calls->push_back("main:dismiss_widget_searches");
}
void FakeMainView::apply_order_defaults(gui::App&, std::uint8_t flags)
{
    // std::to_string widens the byte to an int, so flags of 1 read "1" and not a control
    // character.
    m_calls->push_back("main:apply_order_defaults:" + std::to_string(flags));
}
gui::Subscription FakeMainView::subscribe_events(
    gui::App&, std::function<void(gui::App&, MainViewEvent const&)> handler)
{
    // Keeps one handler: a second subscription replaces the first. The Subscription returned is
    // empty and not tied to m_handler, so dropping it does not stop the events.
    m_handler = std::move(handler);
    return {};
}
void FakeMainView::emit(gui::App& app, MainViewEvent const& event)
{
    // Runs the handler at once, inside the caller. subscribe_events must have come first, as an
    // empty std::function throws std::bad_function_call.
    m_handler(app, event);
}

FakeSettingsView::FakeSettingsView(std::shared_ptr<CallLog> calls)
    : m_calls(std::move(calls))
{
}
void FakeSettingsView::set_signed_in_user(
    gui::App&, std::optional<std::string> const& role, std::optional<std::string> const&)
{
    m_calls->push_back("settings:set_signed_in_user:" + role.value_or("none"));
}
void FakeSettingsView::set_accounts(
    gui::App&, std::vector<core::AccountListEntry> accounts, std::optional<std::string> const& selected)
{
    // Two accounts with S1 selected read "settings:set_accounts:2:S1"; no selection ends in
    // "none".
    m_calls->push_back("settings:set_accounts:" + std::to_string(accounts.size()) + ":" + selected.value_or("none"));
}
gui::Subscription FakeSettingsView::subscribe_events(
    gui::App&, std::function<void(gui::App&, SettingsEvent const&)> handler)
{
    m_handler = std::move(handler);
    return {};
}
void FakeSettingsView::emit(gui::App& app, SettingsEvent const& event)
{
    m_handler(app, event);
}

FakeSymbolSearch::FakeSymbolSearch(std::shared_ptr<CallLog> calls)
    : m_calls(std::move(calls))
{
}
void FakeSymbolSearch::set_search_results(
    gui::App&, std::string const& query, std::vector<net::SymbolSearchResult> const& results)
{
    m_calls->push_back("search:set_search_results:" + query + ":" + std::to_string(results.size()));
}
void FakeSymbolSearch::reset_symbol_search(gui::App&)
{
    m_calls->push_back("search:reset_symbol_search");
}
bool FakeSymbolSearch::symbol_search_open(gui::App&)
{
    // Set by the test alone: reset_symbol_search records its call but leaves this as it was.
    return open;
}
gui::Subscription FakeSymbolSearch::subscribe_chosen(
    gui::App&, std::function<void(gui::App&, std::string const&)> handler)
{
    m_handler = std::move(handler);
    return {};
}
void FakeSymbolSearch::choose(gui::App& app, std::string const& symbol)
{
    m_handler(app, symbol);
}

// The harness makes no chat panel. For its entries to join those of the other views, it has to be
// constructed with the harness's calls.
FakeChatPanel::FakeChatPanel(std::shared_ptr<CallLog> calls)
    : m_calls(std::move(calls))
{
}
void FakeChatPanel::on_terms_status(gui::App&, net::event::AiTermsStatus const&)
{
    m_calls->push_back("chat:on_terms_status");
}
void FakeChatPanel::on_chat_deleted(gui::App&, net::event::ChatDeleted const& e)
{
    m_calls->push_back("chat:on_chat_deleted:" + e.chat_id);
}
void FakeChatPanel::reset_chat_for_sign_out(gui::App&)
{
    m_calls->push_back("chat:reset_chat_for_sign_out");
}

FakeFlowStore::FakeFlowStore(std::shared_ptr<CallLog> calls)
    : m_calls(std::move(calls))
{
}
void FakeFlowStore::add_flow_prints(gui::App&, std::string const& symbol, std::vector<net::TradePrint> const& prints)
{
    m_calls->push_back("flow:add_flow_prints:" + symbol + ":" + std::to_string(prints.size()));
}

struct AppHarness::Queues {
    // Declared first: the command queue refers to its executor.
    boost::asio::io_context io;
    net::AsyncQueue<net::NetCommand> commands { net::make_async_queue<net::NetCommand>(io.get_executor()) };
    net::EventQueue events { net::make_event_queue() };
};

// Members are initialised in the order the header declares them, so the App exists before its
// window and the log before the fakes. The handle takes over the event receiver, while the event
// sender and the command receiver stay in m_queues for the tests.
AppHarness::AppHarness(HarnessOptions harness)
    : m_queues(std::make_unique<Queues>())
    , net(m_queues->commands.sender, std::make_shared<net::EventReceiver>(std::move(m_queues->events.receiver)),
          std::make_shared<net::SocketHealthRecord>(), nullptr)
    , window(test.app().open_window(gui::Size<float> { 1200, 800 }))
{
    // Only now, as the handle above is made from this sender and needs it unreleased.
    m_queues->commands.sender.release();
    // The program's clock, as the set-up makes it, and the state's.
    set_program_clock(test.app(), clock.clock());
    AppStateOptions options;
    // The state keeps no clock of its own here; the harness declares clock before state, so the
    // clock is destroyed after it.
    options.clock = &clock.clock();
    // This lambda and those below hold the harness's address. The harness can be neither copied
    // nor moved, so the address stays good for its lifetime.
    options.start_network = [this] { return net; };
    options.views.login_view = [this](AppState const&, gui::App&) { return login; };
    options.views.main_view = [this](AppState const&, gui::App&) { return main_view; };
    options.views.symbol_search = [this](AppState const&, gui::App&) { return symbol_search; };
    options.views.settings_view = [this](AppState const&, gui::App&) { return settings; };
    options.note_event_batch = [this](gui::Duration, std::size_t dispatched, std::size_t waiting) {
        batches.push_back({ dispatched, waiting });
    };
    // Runs after the fakes are set, so a test can wrap or replace a factory.
    if (harness.adjust)
        harness.adjust(options);
    state = build_app_state(window, test.app(), std::move(options));
    // Lets the work queued by the build finish, so a test starts from a settled state.
    test.run_until_parked();
}

// Defined here, where Queues is complete: std::unique_ptr cannot delete an incomplete type.
AppHarness::~AppHarness() = default;

void AppHarness::send(net::NetEvent event)
{
    // Only queues the event. Several sends before one run of the App leave them waiting together
    // for the pump.
    m_queues->events.sender.send(std::move(event));
}

void AppHarness::deliver(net::NetEvent event)
{
    send(std::move(event));
    // Runs the App until it is idle, so the caller can check the event's effects straight away.
    test.run_until_parked();
}

void AppHarness::close_events()
{
    // The local takes the sender over and destroys it at the end of the scope. Do not call send or
    // deliver after this.
    net::EventSender gone(std::move(m_queues->events.sender));
}

std::vector<std::string> AppHarness::sent_commands()
{
    std::vector<std::string> names;
    // Empties the same queue as take_commands: a command read by one is not seen by the other.
    while (auto command = m_queues->commands.receiver.try_receive())
        names.emplace_back(net::command_name(*command));
    return names;
}

std::vector<net::NetCommand> AppHarness::take_commands()
{
    std::vector<net::NetCommand> taken;
    while (auto command = m_queues->commands.receiver.try_receive())
        taken.push_back(std::move(*command));
    return taken;
}

std::vector<std::string> AppHarness::notification_texts()
{
    std::vector<std::string> texts;
    // Reads without removing. A notification with no message gives an empty text, so the list
    // keeps one entry for each pending notification.
    for (auto const& pending : read().pending_notifications)
        texts.push_back(pending.notification.message.value_or(""));
    return texts;
}

} // namespace kovex::app::testing
