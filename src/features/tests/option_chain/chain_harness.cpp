// The option chain harness's members, compiled once here rather than in each test file that
// includes the harness.
#include "chain_harness.h"

#include "../shared/drawn_text.h"

#include <kovex/kit/prim/menu_dismiss.h>

#include <gui/elements/div.h>

#include <fmt/format.h>

namespace kovex::features::option_chain::testing {

// Builds all the strings from the date: "2025-06-20" gives the label "2025-06-20 · Monthly" and
// the key "2025-06-20:M". Chain::load answers with that same key, so the two must change together.
core::OptionExpiry expiry(std::string date)
{
    return { date, date + " · Monthly", date + ":M", "M" };
}

Chain::Chain(float width)
{
    kit::testing::load_fonts_and_icons(t);
    kit::install_menus(t.app());
    // The window has to exist before the view, because new_option_chain_view takes it. Until view
    // is set the root draws an empty div, and the redraw at the end of the constructor brings the
    // real view in.
    window = &kit::testing::open_rooted_window(t, { width, 600 }, [this](gui::Window&, gui::App&) {
        return view ? gui::AnyView(*view).into_element() : gui::AnyElement(gui::div());
    });
    OptionChainSetup setup;
    setup.subscriber = net::subscription_handle_new(registry);
    setup.market = market;
    // This callback and those below capture this, so the harness must stay at one address for as
    // long as the view and the prefs store can call them.
    setup.send = [this](net::NetCommand command) { sent.push_back(std::move(command)); };
    storage::PrefsStoreOptions options;
    options.file_path = [path = folder.path() / "prefs.json"]() { return std::optional(path); };
    options.local_edit = [this] { ++prefs_saves; };
    options.clock = &core::system_clock();
    prefs = std::make_unique<storage::PrefsStore>(options);
    // The view gets a plain pointer while the harness keeps ownership, so prefs must live as long
    // as the view uses it.
    setup.prefs = prefs.get();
    view = new_option_chain_view(std::move(setup), *window, t.app());
    listening = t.app().subscribe<OptionChainEvent>(*view,
        [this](gui::Entity<OptionChainView>, OptionChainEvent const& event, gui::App&) { events.push_back(event); });
    redraw();
}

// A price left as nullopt is passed on as absent, which is different from a price of 0.
void Chain::quote(std::string symbol, std::optional<double> last, std::optional<double> bid, std::optional<double> ask)
{
    market.update(t.app(), [&](app::MarketStore& store, gui::Context<app::MarketStore>& cx) {
        core::Quote q;
        q.symbol = std::move(symbol);
        q.last_trade = last;
        q.bid = bid;
        q.ask = ask;
        app::apply_quote(store, std::move(q), cx);
    });
    redraw();
}

// Plays a full exchange in the order the view meets it: the request, the expiries, then the
// contracts for the one expiry. An empty strikes list still delivers an answer, with no calls or
// puts.
void Chain::load(std::vector<double> strikes)
{
    act([](OptionChainView& v, auto& cx) { refresh_option_chain(v, cx); });
    act([](OptionChainView& v, auto& cx) {
        receive_option_expiries(v, net::event::OptionExpiries { { "SPY", { expiry("2025-06-20") } } }, cx);
    });
    net::event::OptionContracts answer { { "SPY", "2025-06-20:M", {}, {} } };
    for (auto const strike : strikes) {
        // The strike is written in thousandths, padded to eight digits: 512.5 becomes 512500 and
        // then "00512500", giving "SPY250620C00512500". The cast cuts off anything finer than a
        // thousandth.
        auto const code = fmt::format("{:08d}", static_cast<int>(strike * 1000));
        answer.answer.calls.push_back({ strike, "SPY250620C" + code });
        answer.answer.puts.push_back({ strike, "SPY250620P" + code });
    }
    act([&](OptionChainView& v, auto& cx) { receive_option_contracts(v, answer, cx); });
}

// An id without bounds yields a default point instead of a failure, so a mistyped id shows up as a
// click in the wrong place.
gui::Point<gui::Pixels> Chain::centre(std::string const& id)
{
    auto const bounds = t.bounds(*window, gui::ElementId(id));
    return bounds ? bounds->center() : gui::Point<gui::Pixels> {};
}

// Both centres are measured before the press, so a layout change during the drag does not move the
// target. A short move of 6 comes before the jump to the end. With hold the button stays down, so
// a test can look at the drag halfway.
void Chain::drag(std::string const& from, std::string const& to, bool hold)
{
    auto const start = centre(from);
    auto const end = centre(to);
    t.mouse_down(*window, start);
    t.mouse_move(*window, { start.x + 6, start.y }, gui::MouseButton::Left);
    t.mouse_move(*window, end, gui::MouseButton::Left);
    if (!hold)
        t.mouse_up(*window, end);
    redraw();
}

void Chain::expiries(std::string root, std::vector<core::OptionExpiry> list)
{
    act([&](OptionChainView& v, auto& cx) {
        receive_option_expiries(v, net::event::OptionExpiries { { std::move(root), std::move(list) } }, cx);
    });
}

// Passing no expiry_key reports a failure for the root as a whole rather than for one expiry.
void Chain::fail(std::string root, std::optional<std::string> expiry_key, std::string message)
{
    act([&](OptionChainView& v, auto& cx) {
        receive_option_failure(v, net::event::OptionRequestFailed { root, expiry_key, message }, cx);
    });
}

bool Chain::drew(std::string const& text)
{
    return features::testing::drew_text(*window, t.app(), text);
}

bool Chain::has(std::string const& id)
{
    return t.element(*window, gui::ElementId(id)) != nullptr;
}

// Returns the view's own answer on whether it handled the action.
bool Chain::run(std::string_view action)
{
    return act([&](OptionChainView& v, auto& cx) { return handle_chain_action(v, action, *window, cx); });
}

} // namespace kovex::features::option_chain::testing
