// The widget search's state: its query, the request 200 ms after the last keystroke, the answer it
// keeps, the highlight, the choice and the reset.
#include <kovex/features/shared/widget_search.h>

#include <kovex/core/text.h>
#include <kovex/kit/prim/painted_bounds.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace kovex::features {

namespace {

// Returns a string of its own, so the text stays usable after the field is cleared or replaced.
std::string trimmed_input(WidgetSearch const& search, gui::App& app)
{
    return std::string(core::trim(*kit::input_text(search.input.read(app))));
}

// Sends OpenChanged only when the state differs from the one last announced. Callers can therefore
// run it after any change without sending the same state twice.
void announce_open_state(WidgetSearch& search, gui::Context<WidgetSearch>& cx)
{
    if (search.open == search.open_announced)
        return;
    search.open_announced = search.open;
    cx.emit(WidgetSearchEvent { widget_search_event::OpenChanged {} });
}

// Past the REST time limit a query still without its answer never gets one: the search stops
// waiting and says so. The task only changes fields, so that it never drops itself.
gui::Task<> answer_limit(
    gui::WeakEntity<WidgetSearch> search, std::uint64_t generation, std::string query, gui::App& app)
{
    co_await gui::timer(widget_search_answer_limit);
    search.update(app, [&](WidgetSearch& s, gui::Context<WidgetSearch>& cx) {
        // All three must still hold: a later keystroke or a reset raises the generation, an
        // accepted answer ends the loading, and a newer request replaces the pending query.
        if (s.generation != generation || !s.loading || s.pending_query != query)
            return;
        s.loading = false;
        s.error = std::string(widget_search_no_answer_text);
        cx.notify();
    });
}

// The request for the text in the field 200 ms after the last change, unless another change or
// a reset came in the meantime.
gui::Task<> delayed_request(gui::WeakEntity<WidgetSearch> search, std::uint64_t generation, gui::App& app)
{
    co_await gui::timer(widget_search_wait);
    search.update(app, [&](WidgetSearch& s, gui::Context<WidgetSearch>& cx) {
        // A wait started at generation 7 does nothing once another keystroke has made it 8, so
        // quick typing sends one request, for the last text.
        if (s.generation != generation)
            return;
        auto text = trimmed_input(s, cx.app());
        if (text.empty())
            return;
        // Set before sending, because set_widget_search_results accepts only an answer whose query
        // equals this text.
        s.pending_query = text;
        s.net.send(net::command::SearchSymbols { text });
        // Kept in its own field, apart from wait_task, in which this code is running: storing it
        // there would replace the running task.
        s.answer_task = cx.spawn([generation, text = std::move(text)](gui::WeakEntity<WidgetSearch> weak, gui::App& a) {
            return answer_limit(std::move(weak), generation, text, a);
        });
    });
}

void on_input_event(WidgetSearch& search, kit::InputEvent const& event, gui::Context<WidgetSearch>& cx)
{
    if (std::holds_alternative<kit::input_event::Change>(event))
        start_widget_search_query(search, cx);
    else if (std::holds_alternative<kit::input_event::PressEnter>(event))
        submit_widget_search(search, cx);
    else
        cx.notify();
}

// Moves the highlight by one row, wrapping; with none, Down takes the first and Up the last.
bool step_highlight(WidgetSearch& search, std::int32_t delta, gui::Context<WidgetSearch>& cx)
{
    // False tells the caller that the key was not used, so the field can still have it. An open
    // list without rows returns true and keeps the key.
    if (!search.open)
        return false;
    auto const rows = static_cast<std::int32_t>(
        std::min<std::size_t>(search.results.size(), std::numeric_limits<std::int32_t>::max()));
    if (rows == 0)
        return true;
    std::int32_t next = delta > 0 ? 0 : rows - 1;
    if (search.highlighted) {
        // The old highlight is first brought within the present rows, in case the list has become
        // shorter.
        auto const from
            = static_cast<std::int32_t>(std::min<std::size_t>(*search.highlighted, static_cast<std::size_t>(rows - 1)));
        // Adding rows before the second remainder keeps the result from going negative. With 5
        // rows, Up from 0 gives -1, then 4; Down from 4 gives 5, then 0.
        next = ((from + delta) % rows + rows) % rows;
    }
    search.highlighted = static_cast<std::size_t>(next);
    cx.notify();
    return true;
}

// A new, empty field of the window with the search's placeholder; its events replace the old
// field's subscription.
void new_widget_search_input(WidgetSearch& search, gui::Window& window, gui::Context<WidgetSearch>& cx)
{
    search.input = cx.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
        return kit::with_input_placeholder(kit::new_input_state(window, icx), search.placeholder);
    });
    // The listener gets the search passed in and captures nothing, so it holds no pointer to an
    // object that may move.
    search.input_events = cx.subscribe(search.input,
        [](WidgetSearch& s, gui::Entity<kit::InputState>, kit::InputEvent const& event,
            gui::Context<WidgetSearch>& scx) { on_input_event(s, event, scx); });
}

} // namespace

// The field and its subscription are made while the entity is being built, since both need the
// entity's context.
gui::Entity<WidgetSearch> new_widget_search(app::NetworkPort net, gui::Window& window, gui::App& app)
{
    return app.new_entity<WidgetSearch>([&](gui::Context<WidgetSearch>& cx) {
        WidgetSearch search(std::move(net));
        new_widget_search_input(search, window, cx);
        // Two keys of the entity: its list's painted bounds and one spare.
        search.dismiss_key = kit::entity_menu_key(cx.entity_id());
        return search;
    });
}

// Only the field is replaced, and the text typed in the old one goes with it. Results, open state
// and generation stay as they are.
void rebuild_widget_search_input(WidgetSearch& search, gui::Window& window, gui::Context<WidgetSearch>& cx)
{
    new_widget_search_input(search, window, cx);
    cx.notify();
}

// Runs on each change of the text: opens the list at once in its loading state and leaves the
// request to delayed_request.
void start_widget_search_query(WidgetSearch& search, gui::Context<WidgetSearch>& cx)
{
    // Raised before anything else, so that a wait or an answer limit begun for earlier text finds
    // itself outdated, also when the field is now empty.
    ++search.generation;
    search.highlighted.reset();
    search.error.reset();
    // Blanks alone count as empty: the list closes and no request is sent.
    if (trimmed_input(search, cx.app()).empty()) {
        search.results.clear();
        search.open = false;
        search.loading = false;
        kit::remove_bounds(search.dismiss_key);
        announce_open_state(search, cx);
        cx.notify();
        return;
    }
    // Earlier results are left in place, so the list goes on showing them until the new answer
    // comes; the searching line appears only when there are none.
    search.open = true;
    search.loading = true;
    announce_open_state(search, cx);
    cx.notify();
    search.wait_task = cx.spawn([generation = search.generation](gui::WeakEntity<WidgetSearch> weak, gui::App& app) {
        return delayed_request(std::move(weak), generation, app);
    });
}

void set_widget_search_results(WidgetSearch& search, std::string_view query,
    std::vector<net::SymbolSearchResult> results, gui::Context<WidgetSearch>& cx)
{
    // Once the request for "AAP" is out, an answer to "AA" no longer matches and is dropped,
    // whatever order the answers arrive in.
    if (query != search.pending_query)
        return;
    search.results = std::move(results);
    search.loading = false;
    search.error.reset();
    search.highlighted.reset();
    if (!search.open)
        kit::remove_bounds(search.dismiss_key);
    announce_open_state(search, cx);
    cx.notify();
}

void submit_widget_search(WidgetSearch& search, gui::Context<WidgetSearch>& cx)
{
    // The highlighted row wins over the typed text. The bound is checked because the highlight is
    // a mere index into results.
    if (search.highlighted && *search.highlighted < search.results.size()) {
        choose_widget_search_symbol(search, search.results[*search.highlighted].symbol, cx);
        return;
    }
    // Without a highlight the typed text itself is chosen, even if no result has that symbol: "
    // aapl " becomes "AAPL". An empty field does nothing.
    auto typed = core::ascii_upper(trimmed_input(search, cx.app()));
    if (!typed.empty())
        choose_widget_search_symbol(search, std::move(typed), cx);
}

// Takes the symbol by value on purpose: submit_widget_search passes one that lives in results, and
// the reset below clears that vector.
void choose_widget_search_symbol(WidgetSearch& search, std::string symbol, gui::Context<WidgetSearch>& cx)
{
    std::optional<std::string> type;
    auto const wanted = core::ascii_lower(symbol);
    // Letter case is ignored, so a typed symbol still finds its result and type. With no match, or
    // an empty type, Picked carries no type.
    auto const found = std::find_if(search.results.begin(), search.results.end(),
        [&](net::SymbolSearchResult const& result) { return core::ascii_lower(result.symbol) == wanted; });
    if (found != search.results.end() && !found->type.empty())
        type = found->type;
    // Must come after the type has been copied out of results, and before the events, so that
    // their receivers meet a search already closed and empty.
    reset_widget_search(search, cx);
    // Picked takes a copy of the symbol because Chosen, sent next, moves it away.
    cx.emit(WidgetSearchEvent { widget_search_event::Picked { symbol, std::move(type) } });
    cx.emit(WidgetSearchEvent { widget_search_event::Chosen { std::move(symbol) } });
}

void reset_widget_search(WidgetSearch& search, gui::Context<WidgetSearch>& cx)
{
    auto& app = cx.app();
    bool const empty_field = kit::input_text(search.input.read(app))->empty();
    // A search already at rest returns here, so repeated resets cause no redraw and no event.
    if (!search.open && empty_field && !search.loading && search.results.empty() && !search.error)
        return;
    search.open = false;
    search.loading = false;
    search.results.clear();
    search.highlighted.reset();
    search.error.reset();
    // Voids a request still waiting for its delay; clearing the pending query below does the same
    // for an answer already on its way.
    ++search.generation;
    search.pending_query.clear();
    search.input.update(
        app, [](kit::InputState& input, gui::Context<kit::InputState>& icx) { kit::clear_input(input, icx); });
    kit::remove_bounds(search.dismiss_key);
    announce_open_state(search, cx);
    cx.notify();
}

bool select_next_widget_search_result(WidgetSearch& search, gui::Context<WidgetSearch>& cx)
{
    return step_highlight(search, 1, cx);
}

bool select_prev_widget_search_result(WidgetSearch& search, gui::Context<WidgetSearch>& cx)
{
    return step_highlight(search, -1, cx);
}

// The first Escape closes an open list and is used up. With the list closed, it clears what is
// left, sends Dismissed, and consume_escape decides whether the key goes further.
bool widget_search_escape(WidgetSearch& search, gui::Context<WidgetSearch>& cx)
{
    // Read before the reset, which sets open to false.
    bool const was_open = search.open;
    reset_widget_search(search, cx);
    if (was_open)
        return true;
    cx.emit(WidgetSearchEvent { widget_search_event::Dismissed {} });
    return search.consume_escape;
}

void focus_widget_search_input(WidgetSearch const& search, gui::Window& window, gui::App& app)
{
    kit::focus_input(search.input.read(app), window);
}

} // namespace kovex::features
