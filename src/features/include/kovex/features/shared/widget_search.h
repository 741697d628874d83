// The symbol search that lives inside a widget: the user types part of a symbol or a name, 200 ms
// after the last keystroke the query goes to the server, and the answer, which reaches every
// widget through the main view, is kept only by the search that asked for it. Up, Down and Enter
// pick a result (Enter on typed text picks that text, upper-cased), Escape closes the list or,
// closed, tells the owner; the owner hears the chosen symbol and loads it. A query that gets no
// answer within the REST time limit stops searching and shows the request's error.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/executor.h>
#include <gui/window.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features {

inline constexpr auto widget_search_wait = std::chrono::milliseconds(200);
// The REST client's own time limit for a whole request: past it no answer will come.
inline constexpr auto widget_search_answer_limit = std::chrono::seconds(30);
inline constexpr std::string_view widget_search_placeholder = "Search symbol\u2026";
inline constexpr std::string_view widget_search_no_answer_text
    = "HTTP request failed: the search got no answer within 30 s";

namespace widget_search_event {

// A symbol was chosen, with the type of its result when it was among them; raised first.
struct Picked {
    std::string symbol;
    std::optional<std::string> type;
    bool operator==(Picked const&) const = default;
};
// The same choice, raised right after Picked.
struct Chosen {
    std::string symbol;
    bool operator==(Chosen const&) const = default;
};
// Escape while the list was closed.
struct Dismissed {
    bool operator==(Dismissed const&) const = default;
};
// The list opened or closed.
struct OpenChanged {
    bool operator==(OpenChanged const&) const = default;
};

} // namespace widget_search_event

using WidgetSearchEvent = std::variant<widget_search_event::Picked, widget_search_event::Chosen,
    widget_search_event::Dismissed, widget_search_event::OpenChanged>;

struct WidgetSearch {
    using Event = WidgetSearchEvent;

    std::optional<std::size_t> highlighted;
    // The last accepted answer.
    std::vector<net::SymbolSearchResult> results;
    // The query last sent: only its answer is accepted.
    std::string pending_query;
    std::string placeholder { widget_search_placeholder };
    app::NetworkPort net;
    gui::Entity<kit::InputState> input;
    gui::Subscription input_events;
    gui::ScrollHandle scroll;
    // Counts query changes and resets: a waiting request goes out only while it is unchanged.
    std::uint64_t generation { 0 };
    // The key of the open list's painted bounds in the kit's registry.
    std::uint64_t dismiss_key { 0 };
    bool open { false };
    bool loading { false };
    bool open_announced { false };
    // Results inside the search's own box (a card) instead of a floating menu; and, inline,
    // without padding or rounded corners.
    bool inline_mode { false };
    // The main window's own search in its title bar: the large field at full width over a list
    // at least 360 px wide and 360 px high, under the ids "symbol-search-…".
    bool app_wide { false };
    bool flat { false };
    // Escape on a closed search stops there instead of reaching the owner's keys.
    bool consume_escape { false };
    // The request's error, once a query got no answer in time; cleared by the next query.
    std::optional<std::string> error;
    gui::Task<> wait_task;
    gui::Task<> answer_task;

    explicit WidgetSearch(app::NetworkPort port)
        : net(std::move(port))
    {
    }

    gui::AnyElement render(gui::Window& window, gui::Context<WidgetSearch>& cx);
};

// A search whose field belongs to the window, with the default placeholder.
gui::Entity<WidgetSearch> new_widget_search(app::NetworkPort net, gui::Window& window, gui::App& app);

// A view's own symbol search in `window`: `on_chosen(view, symbol, cx)` takes each symbol the user
// chooses; the subscription joins `subscriptions`.
template<typename View, typename OnChosen>
gui::Entity<WidgetSearch> new_own_widget_search(app::NetworkPort net, gui::Window& window, gui::Context<View>& cx,
    std::vector<gui::Subscription>& subscriptions, OnChosen on_chosen)
{
    auto search = new_widget_search(std::move(net), window, cx.app());
    subscriptions.push_back(cx.subscribe(search,
        [on_chosen](View& v, gui::Entity<WidgetSearch>, WidgetSearchEvent const& event, gui::Context<View>& vcx) {
            if (auto const* chosen = std::get_if<widget_search_event::Chosen>(&event))
                on_chosen(v, chosen->symbol, vcx);
        }));
    return search;
}

// The owner moved to another window: a new, empty field of that window with the same placeholder
// takes the old one's place; the results, flags and generation stay.
void rebuild_widget_search_input(WidgetSearch& search, gui::Window& window, gui::Context<WidgetSearch>& cx);

// The field's text changed: a new query starts, or an empty field closes the list.
void start_widget_search_query(WidgetSearch& search, gui::Context<WidgetSearch>& cx);
// An answer: kept only when it is the answer to the query last sent.
void set_widget_search_results(WidgetSearch& search, std::string_view query,
    std::vector<net::SymbolSearchResult> results, gui::Context<WidgetSearch>& cx);
// Enter: the highlighted result, else the typed text upper-cased; nothing for an empty field.
void submit_widget_search(WidgetSearch& search, gui::Context<WidgetSearch>& cx);
// Resets the search and raises Picked (with the result's type when the symbol is among the
// results, ignoring ASCII case) and Chosen.
void choose_widget_search_symbol(WidgetSearch& search, std::string symbol, gui::Context<WidgetSearch>& cx);
// Closes and empties everything; a waiting request and a late answer are dropped. Nothing for an
// idle search.
void reset_widget_search(WidgetSearch& search, gui::Context<WidgetSearch>& cx);
// Down and Up while the list is open, wrapping; whether the key was taken (always while open).
bool select_next_widget_search_result(WidgetSearch& search, gui::Context<WidgetSearch>& cx);
bool select_prev_widget_search_result(WidgetSearch& search, gui::Context<WidgetSearch>& cx);
// Escape: resets; whether the key stops here (the list was open, or the search keeps Escape).
bool widget_search_escape(WidgetSearch& search, gui::Context<WidgetSearch>& cx);
void focus_widget_search_input(WidgetSearch const& search, gui::Window& window, gui::App& app);

// The card a widget shows its search in over its own content: 360 px wide at most, 8 px from the
// top; a press outside it resets the search, records the dismissal in the kit's menu registry
// and then runs `on_outside`, with which the owner hides the card.
gui::AnyElement widget_search_card(gui::Entity<WidgetSearch> const& search, gui::EntityId owner,
    std::function<void(gui::Window&, gui::App&)> on_outside, gui::App& app);
// Asked first by the button that opens `owner`'s card, which then does nothing: the press that
// just closed the card from outside was on that button.
bool widget_search_card_just_dismissed(gui::EntityId owner, gui::App& app);

} // namespace kovex::features
