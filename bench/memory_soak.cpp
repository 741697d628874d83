// The memory soak: rounds of seeded random input over the signed-in main window (tabs clicked,
// widgets added to the dock and the canvas and closed, pop-outs opened and closed, the assistant
// and the ticket opened, keys, typing, clicks, wheels and resizes, the widgets' symbol changed)
// while a fake feed streams quotes and answers the charts' and the chains' requests, and after
// each round the layout reset and everything opened closed. After each round it prints the
// process's resident memory and the heap in use (mallinfo2), the live entities and the windows;
// after the last it idles with the quotes streaming and prints the same each minute. Goal: after
// ten rounds and a reset the resident memory within 15 MB of the first round's end, and no growth
// while idle. A program of its own, as it reads the process's resident size.
//
//     kovex-memory-soak [--rounds N] [--steps N] [--seed N] [--idle-minutes N] [--end-held]
//
// --help prints this usage and exits; an unknown option or a count that is not a whole number of
// 0 or more is an error (exit status 2).
//
// --end-held ends the process at once after the last figure, freeing nothing: under a heap
// profiler (heaptrack kovex-memory-soak --end-held) what it reports as leaked is then what the
// program still held, and two runs of different rounds compared (heaptrack_print -d) give what
// the added rounds left held.
#include "main_window_harness.h"

#include <kovex/app/actions/default_bindings.h>
#include <kovex/app/program/process_values.h>
#include <kovex/core/log.h>
#include <kovex/core/market/option_expiries.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/canvas_placement.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/dock_actions.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/watchlist/watchlist_view.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <nlohmann/json.hpp>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace {

using namespace kovex;
using namespace std::chrono_literals;
using features::MainView;

// Used for the first window and restored by each reset, so that the figures after resets compare
// windows of one size.
constexpr gui::Size<float> start_size { 1600, 900 };
constexpr double goal_mb = 15;

// The symbols the widgets are switched between; each streams quotes.
constexpr std::array<char const*, 8> symbols { "KVXA", "BRKT", "SPY", "QQQ", "TSLA", "AAPL", "META", "VIX" };

// ---- What the process holds ----------------------------------------------------------------------

struct Held {
    // Megabytes of 1,000,000 bytes, here and for the heap.
    double resident_mb { 0 };
    double heap_mb { 0 };
    std::size_t entities { 0 };
    std::size_t windows { 0 };
};

// The second figure of statm is the resident size in pages; the first is read to get past it.
// 25,000 pages of 4,096 bytes give 102.4 MB. If the file can't be read, both stay 0 and so does
// the result.
double resident_mb()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// uordblks leaves out the blocks malloc maps on their own, which hblkhd counts, so the heap in use
// is the sum of the two.
Held held_now(gui::App& app)
{
    auto const heap = mallinfo2();
    return { resident_mb(), static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6, app.entity_count(),
        app.windows().size() };
}

// Flushed line by line, so that a long run can be followed through a pipe or a file, where stdout
// is otherwise buffered in blocks.
void print_held(char const* label, int number, Held const& held)
{
    std::printf("%-8s %3d  resident %7.1f MB  heap in use %7.1f MB  entities %5zu  windows %2zu\n", label, number,
        held.resident_mb, held.heap_mb, held.entities, held.windows);
    std::fflush(stdout);
}

// ---- The fake feed ---------------------------------------------------------------------------------

// The chart proxy's answers: bars walking back from 100 for the history, fixed facts for a symbol.
std::string history_answer(std::string const& path)
{
    // The 10 skips "countback=" itself, and strtol stops at the first character that isn't a
    // digit, such as the next '&'. Without the parameter the answer has 300 bars; a count of 0
    // becomes 1 and a huge one 2,000.
    auto const countback_at = path.find("countback=");
    long count = countback_at == std::string::npos ? 300 : std::strtol(path.c_str() + countback_at + 10, nullptr, 10);
    count = std::clamp(count, 1L, 2000L);
    auto const to_at = path.find("to=");
    long long const to
        = to_at == std::string::npos ? 1'767'000'000 : std::strtoll(path.c_str() + to_at + 3, nullptr, 10);
    nlohmann::json t = nlohmann::json::array(), o = t, h = t, l = t, c = t, v = t;
    double price = 100;
    // Bars run from oldest to newest, a minute apart, the last one 60 seconds before `to`. Each
    // opens at the previous close and moves by at most 1%: the remainder less 20 lies in -20 to
    // 20. Bar 0 opens at 100 and closes at 99, with a high of 100.1 and a low of 98.901. No random
    // draw is involved, so equal requests get equal answers.
    for (long i = 0; i < count; ++i) {
        double const open = price;
        price *= 1 + static_cast<double>((i * 7919) % 41 - 20) / 2000;
        t.push_back(to - (count - i) * 60);
        o.push_back(open);
        h.push_back(std::max(open, price) * 1.001);
        l.push_back(std::min(open, price) * 0.999);
        c.push_back(price);
        v.push_back(1000 + i % 97);
    }
    return nlohmann::json {
        { "s", "ok" }, { "t", t }, { "o", o }, { "h", h }, { "l", l }, { "c", c }, { "v", v }
    }.dump();
}

std::string symbol_answer(std::string const& path)
{
    // Takes everything after "symbol=" to the end of the path, so the symbol has to be the last
    // parameter.
    auto const at = path.find("symbol=");
    auto const symbol = at == std::string::npos ? std::string("KVXA") : path.substr(at + 7);
    return nlohmann::json {
        { "name", symbol }, { "ticker", symbol }, { "description", symbol + " Inc." }, { "exchange", "NASDAQ" },
        { "timezone", "America/New_York" }, { "minmov", 1 }, { "pricescale", 100 }, { "session", "0400-2000" },
        { "type", "stock" }
    }.dump();
}

// Six weekly expiries from 2027-01-08.
std::vector<core::OptionExpiry> weekly_expiries()
{
    using namespace std::chrono;
    std::vector<core::OptionExpiry> expiries;
    // Stepping in sys_days carries over the month's end: the dates are January 8, 15, 22 and 29,
    // then February 5 and 12.
    auto day = sys_days { year { 2027 } / January / 8 };
    for (int week = 0; week < 6; ++week, day += days { 7 }) {
        auto const date = year_month_day { day };
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
            static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        // The last argument is a fixed day, not today's date, so the expiries come out alike
        // whenever the soak runs.
        expiries.push_back(core::build_option_expiry(text, std::nullopt, year { 2026 } / December / 31));
    }
    return expiries;
}

// Twenty strikes a dollar apart around 100, under their OCC symbols.
net::OptionContractsAnswer strikes_of(std::string const& root, std::string const& expiry_key)
{
    net::OptionContractsAnswer answer { root, expiry_key, {}, {} };
    // Expects a key such as "2027-01-08" and cuts "270108" out of it; substr throws if the key is
    // shorter than 8 characters.
    auto const date = expiry_key.substr(2, 2) + expiry_key.substr(5, 2) + expiry_key.substr(8, 2);
    for (int strike = 90; strike < 110; ++strike) {
        auto const name = [&](char side) {
            char text[32];
            // The root padded to six characters, the date, the side and the strike in thousandths
            // on eight digits: SPY's 100 call is "SPY   270108C00100000". That is 21 characters,
            // well within the buffer.
            std::snprintf(text, sizeof text, "%-6s%s%c%08d", root.c_str(), date.c_str(), side, strike * 1000);
            return std::string(text);
        };
        answer.calls.push_back({ static_cast<double>(strike), name('C') });
        answer.puts.push_back({ static_cast<double>(strike), name('P') });
    }
    return answer;
}

// Drives the window for main: many calls of step(), then reset(), and idle_minute() at the end.
// One seeded generator feeds the input and the quote prices alike, so an added or removed draw
// changes everything that follows it under the same seed.
class Soak {
public:
    explicit Soak(std::uint32_t seed)
        : m_random(seed)
        , m_main("memory-soak", start_size, [](std::filesystem::path const&, core::Clock const&) {})
    {
        // Without the bindings the shortcuts that press_a_key sends would have nothing to trigger.
        app().bind_keys(app::default_key_bindings());
        auto const account = std::string("KVX10001");
        deliver(net::event::AccountsLoaded { { core::AccountListEntry { account, account, false } }, account });
        deliver(net::event::OrdersSnapshot { {}, account });
        deliver(net::event::WatchlistsLoaded { { { 1, "Default", { "KVXA", "BRKT", "SPY", "QQQ" } } } });
        std::vector<core::NewsItem> stories;
        // Newest first, a minute apart, the symbols taken in turn: story 9 has id 509, is nine
        // minutes older than story 0 and carries BRKT.
        for (std::int64_t i = 0; i < 40; ++i) {
            core::NewsItem item;
            item.id = 500 + i;
            item.title = "Story " + std::to_string(i) + " on the market's day";
            item.symbols = { symbols[static_cast<std::size_t>(i) % symbols.size()] };
            item.timestamp = core::NewsTime { std::chrono::milliseconds(1'767'000'000'000 - i * 60'000) };
            stories.push_back(std::move(item));
        }
        deliver(net::event::NewsItems { std::move(stories), true });
        // Lets the opening requests be answered and the animations end before the "start" figure
        // is taken.
        settle();
    }

    gui::App& app() { return m_main.app(); }
    gui::Window& window() { return m_main.window(); }
    gui::TestApp& test() { return m_main.harness->test; }

    void step()
    {
        // Sixteen equal chances: clicking a tab has two of them, and the last two just advance the
        // clock by up to 599 ms. Switching the workspace needs a second draw, so it comes once in
        // 64 steps on average and both workspaces get long stretches of input.
        switch (pick(16)) {
        case 0:
        case 1: click_a_tab(); break;
        case 2: add_a_widget(); break;
        case 3: close_a_widget(); break;
        case 4: pop_out(); break;
        case 5: close_an_other_window(); break;
        case 6: port().toggle_ai_chat_panel(app()); break;
        case 7: press_a_key(); break;
        case 8: type_somewhere(); break;
        case 9: click_wheel_or_drag(); break;
        case 10: resize(); break;
        case 11: port().feed_primary_views(app(), symbols[pick(symbols.size())]); break;
        case 12: stage_an_order(); break;
        case 13:
            if (pick(4) == 0)
                port().toggle_workspace_mode(app());
            break;
        default: test().advance_clock(std::chrono::milliseconds(pick(600))); break;
        }
        // Done after each action, whichever it was: a widget opened in this step gets its answers
        // at once, and the symbols it subscribes to stream from the next step on.
        stream_quotes();
        answer_requests();
    }

    // Everything the round opened closed and the layout reset: the state a round starts from.
    void reset()
    {
        // Pop-outs are brought back before the other windows are closed, so that their content
        // returns to the main window first. What is still open after that gets a close request.
        view().update(app(), [](MainView& v, gui::Context<MainView>& cx) { features::bring_back_all_popouts(v, cx); });
        for (auto* other : other_windows())
            app().request_close(*other);
        test().run_until_parked();
        // A toggle, so it must be sent only while the panel is open; otherwise the reset would
        // open it.
        if (port().ai_chat_open(app()))
            port().toggle_ai_chat_panel(app());
        port().hide_order_ticket(app());
        test().press(window(), "escape");
        // Both workspaces: the canvas's windows live on while the dock is shown.
        if (port().workspace_mode(app()) == app::WorkspaceMode::Dock)
            shown([&] { port().toggle_workspace_mode(app()); });
        // The canvas is showing by now, whichever workspace the round ended in. It is reset, then
        // the dock is shown and reset, so each reset ends on the dock.
        shown([&] { port().reset_workspace_layout(app()); });
        shown([&] { port().toggle_workspace_mode(app()); });
        shown([&] { port().reset_workspace_layout(app()); });
        window().resize(start_size);
        // Undoes the symbol changes of the round, so the primary views start again on the first
        // symbol.
        port().feed_primary_views(app(), symbols[0]);
        settle();
    }

    // Quotes stream, no input: a minute of the clock.
    void idle_minute()
    {
        // 600 ticks of 100 ms make one minute of the test clock, not of real time: each symbol in
        // the feed gets ten quotes per simulated second.
        for (int tick = 0; tick < 600; ++tick) {
            stream_quotes();
            test().advance_clock(100ms);
            answer_requests();
        }
    }

private:
    // The distribution includes both ends, hence n - 1. n must be at least 1, as 0 would wrap to
    // the largest value; callers check for empty lists first.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }
    // Whole units from 0 to extent - 1: an extent of 1200 gives 0 to 1199. The extent has to be at
    // least 1.
    float pick_coordinate(float extent) { return static_cast<float>(pick(static_cast<std::size_t>(extent))); }

    features::MainViewHolder& port()
    {
        // The cast to a reference throws std::bad_cast if the state's main view is of another
        // kind, so a wrong setup ends the run at once.
        return dynamic_cast<features::MainViewHolder&>(*m_main.harness->read().views.main_view);
    }
    gui::Entity<MainView> view() { return port().main_view(); }
    // Runs `fn` on the main view, then the work it queued, so the next action finds the view up to
    // date.
    template<typename F>
    void in_view(F&& fn)
    {
        view().update(app(), std::forward<F>(fn));
        test().run_until_parked();
    }

    void deliver(net::NetEvent event) { m_main.harness->deliver(std::move(event)); }

    // Builds a list of its own, so a caller can close windows while walking it. The pointers are
    // good for that one use and are fetched anew each time.
    std::vector<gui::Window*> other_windows()
    {
        std::vector<gui::Window*> others;
        for (auto* open : app().windows())
            if (open != &window())
                others.push_back(open);
        return others;
    }

    // `change`, then the frames it asks for drawn.
    template<typename F>
    void shown(F&& change)
    {
        change();
        window().refresh();
        test().run_until_parked();
    }

    // Lets timers and animations run out.
    void settle()
    {
        // Three seconds of the test clock in steps of 50 ms. With small steps a request raised by
        // one timer is answered before the next step, and the timers that its answer starts still
        // get time to run out.
        for (int i = 0; i < 60; ++i) {
            test().advance_clock(50ms);
            answer_requests();
        }
        window().refresh();
        test().run_until_parked();
    }

    void stream_quotes()
    {
        // The set is ordered, so symbols draw their random numbers in a fixed order and a seed
        // stays repeatable.
        for (auto const& symbol : m_feed) {
            auto& price = m_prices[symbol];
            // Zero marks a symbol seen for the first time, as operator[] has just inserted it. It
            // then starts at a whole price from 20 to 219.
            if (price == 0)
                price = 20 + static_cast<double>(pick(200));
            // A step of -0.20 to +0.20. The draw is cast to int before the subtraction, since an
            // unsigned value would wrap below 20. The floor of 0.05 keeps the bid positive and the
            // price away from 0, which would restart it.
            price = std::max(0.05, price + static_cast<double>(static_cast<int>(pick(41)) - 20) / 100);
            core::Quote quote;
            quote.symbol = symbol;
            quote.last = quote.last_trade = price;
            quote.bid = price - 0.01;
            quote.ask = price + 0.01;
            quote.bid_size = quote.ask_size = static_cast<double>(100 * (1 + pick(9)));
            quote.volume = static_cast<double>(1'000'000 + pick(100'000));
            m_main.harness->send(net::event::QuoteUpdate { std::move(quote) });
        }
        // Once after all symbols, not once per quote, so the quotes of a tick arrive as a batch.
        test().run_until_parked();
    }

    // The widgets' requests answered as the back end would; the quotes they subscribe to join
    // the feed.
    void answer_requests()
    {
        // Work still queued may raise requests of its own, so it runs before the commands are
        // taken; the run at the end lets the answers reach the widgets. Commands of other kinds
        // are taken and dropped.
        test().run_until_parked();
        for (auto& command : m_main.harness->take_commands()) {
            if (auto const* chart = std::get_if<net::command::ChartHttpRequest>(&command)) {
                bool const history = chart->path.starts_with("/v1/chart/history");
                bool const facts = chart->path.starts_with("/v1/chart/symbols");
                // The view and request ids go back unchanged, which ties the answer to the chart
                // that asked. A path that is neither history nor symbol facts gets a failed
                // answer, so the charts' error path is exercised too.
                m_main.harness->send(
                    net::event::ChartHttpResponse { chart->view_id, chart->request_id, history || facts,
                        history ? history_answer(chart->path) : (facts ? symbol_answer(chart->path) : "not found") });
            } else if (auto const* expiries = std::get_if<net::command::RequestOptionExpiries>(&command)) {
                m_main.harness->send(net::event::OptionExpiries { { expiries->root, weekly_expiries() } });
            } else if (auto const* contracts = std::get_if<net::command::RequestOptionContracts>(&command)) {
                m_main.harness->send(
                    net::event::OptionContracts { strikes_of(contracts->root, contracts->expiry_key) });
            } else if (auto const* delta = std::get_if<net::command::SubscriptionDelta>(&command)) {
                // Symbols are added and never taken out, so the feed can grow over a run, by
                // distinct names alone.
                for (auto const& entry : delta->entries)
                    if (entry.quotes)
                        m_feed.insert(entry.symbol);
            }
        }
        test().run_until_parked();
    }

    core::DockLayout const& dock() { return view().read(app()).dock; }
    bool on_canvas() { return view().read(app()).mode == core::WorkspaceMode::Canvas; }

    // An element that isn't drawn, such as a dock tab while the canvas is showing, turns the step
    // into a step without input.
    void click_if_shown(gui::ElementId const& id)
    {
        if (test().element(window(), id))
            test().click(window(), id);
    }

    // Drawn among tabs, not islands, so an island with more tabs is chosen more often by the
    // methods that go from a tab to its island.
    std::optional<core::TabId> any_tab()
    {
        auto const tabs = core::dock_all_tabs(dock());
        if (tabs.empty())
            return std::nullopt;
        return tabs[pick(tabs.size())];
    }

    void click_a_tab()
    {
        auto const tab = any_tab();
        if (!tab)
            return;
        auto const island = core::dock_find_island_of_tab(dock(), *tab);
        // get_if yields null both for a null node and for a node that isn't an island, so one
        // check below covers the two.
        auto const* found = island ? std::get_if<core::Island>(core::dock_find_node(dock(), *island)) : nullptr;
        if (!found)
            return;
        // The element's name is built from the tab's position in the island, not its id: the
        // second tab of island 3 is "island-3-tab-1".
        auto const at = std::find(found->tabs.begin(), found->tabs.end(), *tab) - found->tabs.begin();
        click_if_shown(gui::ElementId("island-" + std::to_string(*island) + "-tab-" + std::to_string(at)));
    }

    // Relies on the kinds being numbered from 0 without gaps up to panel_kind_count.
    core::PanelKind any_kind() { return static_cast<core::PanelKind>(pick(core::panel_kind_count)); }

    void add_a_widget()
    {
        auto const kind = any_kind();
        if (on_canvas()) {
            // Drawn in statements of their own, which fixes the order of the two draws.
            auto const x = pick_coordinate(1200);
            auto const y = pick_coordinate(700);
            in_view([&](MainView& v, gui::Context<MainView>& cx) {
                features::append_canvas_window(v, kind, core::CanvasRect { x, y, 420, 300 }, cx);
            });
            return;
        }
        // A tab serves here to choose the island that gets the widget. A dock without tabs has
        // none to offer, and nothing is added until a reset.
        auto const tab = any_tab();
        if (auto const island = tab ? core::dock_find_island_of_tab(dock(), *tab) : std::nullopt)
            in_view([&](MainView& v, gui::Context<MainView>& cx) {
                features::add_dock_widget_from_menu(v, *island, kind, cx);
            });
    }

    // One of the canvas's windows, when it has any.
    std::optional<std::uint64_t> any_canvas_window()
    {
        auto const& windows = view().read(app()).canvas.windows;
        if (windows.empty())
            return std::nullopt;
        // The id rather than a reference, as the change that follows may move or remove the
        // window's entry.
        return windows[pick(windows.size())].id;
    }

    void close_a_widget()
    {
        if (on_canvas()) {
            if (auto const id = any_canvas_window())
                in_view([&](MainView& v, gui::Context<MainView>& cx) { features::close_canvas_window(v, *id, cx); });
            return;
        }
        if (auto const tab = any_tab())
            in_view([&](MainView& v, gui::Context<MainView>& cx) { features::close_dock_tab(v, *tab, cx); });
    }

    void pop_out()
    {
        // The canvas calls the view's function, while the dock goes through the island's button
        // and so does nothing when that button isn't drawn.
        if (on_canvas()) {
            if (auto const id = any_canvas_window())
                in_view([&](MainView& v, gui::Context<MainView>& cx) { features::popout_canvas_window(v, *id, cx); });
            return;
        }
        auto const tab = any_tab();
        if (auto const island = tab ? core::dock_find_island_of_tab(dock(), *tab) : std::nullopt)
            click_if_shown(gui::ElementId("island-" + std::to_string(*island) + "-popout"));
    }

    void close_an_other_window()
    {
        auto const others = other_windows();
        if (!others.empty())
            app().request_close(*others[pick(others.size())]);
        test().run_until_parked();
    }

    void press_a_key()
    {
        // Sent to the main window, where the focus left by earlier steps helps decide what a key
        // does.
        static constexpr std::array<char const*, 16> keys { "tab", "shift-tab", "escape", "enter", "space", "down",
            "up", "ctrl-1", "ctrl-2", "ctrl-3", "ctrl-4", "ctrl-5", "ctrl-6", "ctrl-7", "ctrl-shift-o", "ctrl-j" };
        test().press(window(), keys[pick(keys.size())]);
    }

    void type_somewhere()
    {
        static constexpr std::array<char const*, 6> texts { "KVXA", "spy", "12.5", "How is the market?", "Q", "100" };
        // The click comes first, so the text goes to whatever took the focus at that point, if
        // anything did. Braces evaluate left to right, so x is drawn before y.
        test().click(window(),
            { pick_coordinate(window().viewport_size().width), pick_coordinate(window().viewport_size().height) });
        test().type(window(), texts[pick(texts.size())]);
        // Half the texts are left as typed; of the others about half are confirmed and half
        // cancelled.
        if (pick(2) == 0)
            test().press(window(), pick(2) == 0 ? "enter" : "escape");
    }

    void click_wheel_or_drag()
    {
        auto const size = window().viewport_size();
        gui::Point<float> const at { pick_coordinate(size.width), pick_coordinate(size.height) };
        switch (pick(3)) {
        case 0: test().click(window(), at); break;
        case 1:
            // From -300 to 299 pixels, vertical only. The inner cast to int allows the negative
            // half.
            test().scroll_wheel(
                window(), at, gui::ScrollDelta::pixels({ 0, static_cast<float>(static_cast<int>(pick(600)) - 300) }));
            break;
        default: {
            // A drag in three moves to a random point.
            gui::Point<float> to = at;
            // Pressed and released within one step, so no later step starts with the button held.
            // `to` is declared outside the loop so that the release lands where the last move
            // ended.
            test().mouse_down(window(), at);
            for (int move = 0; move < 3; ++move) {
                to = { pick_coordinate(size.width), pick_coordinate(size.height) };
                test().mouse_move(window(), to, gui::MouseButton::Left);
            }
            test().mouse_up(window(), to);
            break;
        }
        }
    }

    void resize()
    {
        // Widths from 900 to 1999 and heights from 600 to 1199, so the window can get both smaller
        // and larger than at the start.
        window().resize({ static_cast<float>(900 + pick(1100)), static_cast<float>(600 + pick(600)) });
        test().run_until_parked();
    }

    void stage_an_order()
    {
        auto const& primaries = view().read(app()).primaries;
        // The watchlist may have been closed by an earlier step; then there is nothing to stage an
        // order from.
        auto const found = primaries.find(core::PanelKind::Watchlist);
        if (found == primaries.end())
            return;
        auto const* list = std::get_if<gui::Entity<features::watchlist::WatchlistView>>(&found->second);
        if (!list)
            return;
        bool const sell = pick(2) == 0;
        // The first four symbols are the ones that the constructor puts on the "Default"
        // watchlist, so the two lists have to agree.
        std::string const symbol = symbols[pick(4)];
        list->update(
            app(), [&](features::watchlist::WatchlistView& v, gui::Context<features::watchlist::WatchlistView>& cx) {
                features::watchlist::stage_watchlist_order(v, symbol, sell, cx);
            });
        test().run_until_parked();
    }

    std::mt19937 m_random;
    bench::SignedInMainWindow m_main;
    // Starts with the symbols that the widgets are switched between; answer_requests adds the
    // others. Feed and prices both outlive a reset.
    std::set<std::string> m_feed { symbols.begin(), symbols.end() };
    std::map<std::string, double> m_prices;
};

constexpr char const* usage
    = "usage: kovex-memory-soak [--rounds N] [--steps N] [--seed N] [--idle-minutes N] [--end-held]\n"
      "  --rounds N        rounds of random input, each followed by a reset (10)\n"
      "  --steps N         steps of input in a round (400)\n"
      "  --seed N          seed of the random input (1)\n"
      "  --idle-minutes N  minutes idled with the quotes streaming after the last round (5)\n"
      "  --end-held        end at once after the last figure, freeing nothing (for a heap profiler)\n"
      "  --help            this text\n";

// The defaults are repeated in the usage text, so a change here needs one there too.
struct SoakOptions {
    int rounds { 10 };
    int steps { 400 };
    int seed { 1 };
    int idle_minutes { 5 };
    bool end_held { false };
    bool help { false };
};

// A count of zero or more, written as plain digits.
std::optional<int> count_of(char const* text)
{
    int value = 0;
    std::string_view const digits(text);
    // from_chars takes no leading blank or plus sign, and reports an empty text or a number too
    // large for int as an error. It does take a minus and stops at the first other character,
    // hence the two further checks: "-3" and "12x" are both refused.
    auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc {} || end != digits.data() + digits.size() || value < 0)
        return std::nullopt;
    return value;
}

// The options, or what is wrong with the arguments.
std::variant<SoakOptions, std::string> read_options(int argc, char** argv)
{
    SoakOptions options;
    struct Count {
        std::string_view flag;
        int SoakOptions::*field;
    };
    // Each flag is paired with the member it sets, so a new count needs a row here and a larger
    // array size, but no branch of its own in the loop.
    std::array<Count, 4> const counts { { { "--rounds", &SoakOptions::rounds }, { "--steps", &SoakOptions::steps },
        { "--seed", &SoakOptions::seed }, { "--idle-minutes", &SoakOptions::idle_minutes } } };
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            // Reading goes on after --help, so a wrong argument later on the line still ends in an
            // error.
            options.help = true;
            continue;
        }
        if (arg == "--end-held") {
            options.end_held = true;
            continue;
        }
        auto const count = std::find_if(counts.begin(), counts.end(), [&](Count const& c) { return c.flag == arg; });
        if (count == counts.end())
            return "unknown option '" + std::string(arg) + "'";
        if (i + 1 >= argc)
            return std::string(arg) + " needs a number";
        // Steps past the value, so the loop doesn't read it as a flag. In "--rounds --steps" the
        // second word is taken as the value and refused. A flag given twice keeps its last value.
        auto const value = count_of(argv[++i]);
        if (!value)
            return std::string(arg) + " takes a whole number of 0 or more, not '" + argv[i] + "'";
        options.*(count->field) = *value;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    auto const read = read_options(argc, argv);
    if (auto const* wrong = std::get_if<std::string>(&read)) {
        std::fprintf(stderr, "kovex-memory-soak: %s\n%s", wrong->c_str(), usage);
        return 2;
    }
    auto const& options = std::get<SoakOptions>(read);
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    int const rounds = options.rounds;
    int const steps = options.steps;
    int const seed = options.seed;
    int const idle_minutes = options.idle_minutes;
    app::set_assistant_available(true);
    // Errors only, unless KOVEX_LOG says otherwise: random input makes the views log much.
    setenv("KOVEX_LOG", "error", 0);
    // Comes after the environment is set, so that logging starts with that level.
    core::init_logging();

    Soak soak(static_cast<std::uint32_t>(seed));
    print_held("start", 0, held_now(soak.app()));
    std::optional<Held> first_round;
    std::vector<Held> after;
    for (int round = 1; round <= rounds; ++round) {
        for (int step = 0; step < steps; ++step)
            soak.step();
        // Taken before the reset, with whatever the round left open. The first of these is the
        // baseline for the growth at the end.
        auto const round_end = held_now(soak.app());
        print_held("round", round, round_end);
        if (!first_round)
            first_round = round_end;
        soak.reset();
        after.push_back(held_now(soak.app()));
        print_held("reset", round, after.back());
    }
    std::vector<Held> idle;
    for (int minute = 1; minute <= idle_minutes; ++minute) {
        soak.idle_minute();
        idle.push_back(held_now(soak.app()));
        print_held("idle", minute, idle.back());
    }
    // With --rounds 0 there is no baseline, and the lines below would read empty values.
    if (after.empty())
        return 0;
    // From the first round's end to the last reset, so what the first round loads and keeps isn't
    // counted as growth. The idle growth starts from that same last reset. With 210 MB, 222 MB and
    // 222.4 MB after idling, the two are 12 and 0.4, and the goal is met.
    double const growth = after.back().resident_mb - first_round->resident_mb;
    double const idle_growth = idle.empty() ? 0 : idle.back().resident_mb - after.back().resident_mb;
    // Idling has a limit of its own, 1 MB in total however many minutes it lasts. Without idle
    // minutes its growth counts as 0.
    bool const met = growth <= goal_mb && idle_growth <= 1;
    std::printf("after %d rounds and a reset: %+.1f MB resident since the first round's end (goal: at most %.0f); "
                "idle %d min: %+.1f MB; %s\n",
        rounds, growth, goal_mb, idle_minutes, idle_growth, met ? "goal met" : "GOAL MISSED");
    // _Exit runs no destructors, so the window, the stores and the state are still held when the
    // process ends. The status is the same as on the normal way out.
    if (options.end_held)
        std::_Exit(met ? 0 : 1);
    return met ? 0 : 1;
}
