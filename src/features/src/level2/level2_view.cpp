// The level 2 widget's state: its symbol and subscription, the book read by revision, the
// cursor and its keys, the search overlay and the staged orders.
#include <kovex/features/level2/level2_view.h>

#include <kovex/features/shared/symbol_widget_frame.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>

namespace kovex::features::level2 {

namespace {

// A book and a quote of the symbol, never its trade prints.
std::vector<app::MarketDataWish> symbol_wishes(std::string const& symbol)
{
    return { app::MarketDataWish { .symbol = symbol, .is_option = 0, .quotes = 0, .book = 1, .trades = 0 },
        app::MarketDataWish { .symbol = symbol, .is_option = 0, .quotes = 1, .book = 0, .trades = 0 } };
}

// Builds the wishes from view.symbol, so callers assign the symbol first.
void subscribe_symbol(Level2View& view)
{
    app::want_market_data(view.subscription, symbol_wishes(view.symbol));
}

// Absent means not refused; an empty text means refused without a reason. Callers have to keep the
// two apart.
std::optional<std::string> rejection_of(app::DomStore const& store, std::string_view symbol)
{
    if (auto const* text = app::find_symbol(store.rejected, symbol))
        return *text;
    return std::nullopt;
}

// The initial symbol and later choices both pass through here, so set_level2_symbol compares names
// in the same form.
std::string shown_root(std::string_view symbol)
{
    return core::underlying_root(core::trim(symbol));
}

// Cursor rows count from the first book row, list items from the summary, hence the offset.
void scroll_to_cursor(Level2View& view)
{
    if (view.cursor)
        view.body_list.reveal_item(level2_first_row_item + view.cursor->row);
}

std::vector<BookRow> const& rows_of(Level2View const& view, BookSide side)
{
    return side == BookSide::Bid ? view.book.bids : view.book.asks;
}

// Returns false and emits nothing when level2_stage_intent refuses the symbol or price.
bool emit_stage(Level2View& view, BookSide side, double price, gui::Context<Level2View>& cx)
{
    auto intent = level2_stage_intent(view.symbol, side, price);
    if (!intent)
        return false;
    cx.emit(Level2Event { std::move(*intent) });
    return true;
}

} // namespace

gui::Entity<Level2View> new_level2_view(Level2Setup setup, gui::Window& window, gui::App& app)
{
    return app.new_entity<Level2View>([&](gui::Context<Level2View>& cx) {
        Level2View view;
        view.symbol = shown_root(setup.symbol);
        view.subscription = std::move(setup.subscriber);
        view.dom_store = setup.dom_store;
        view.home_window = window.id();
        view.subscriptions.push_back(cx.observe(view.dom_store, [](Level2View& v, auto, gui::Context<Level2View>& vcx) {
            auto const& store = v.dom_store.read(vcx.app());
            auto const revision = app::book_stamp(store, v.symbol);
            // The store also reports changes of other symbols. The book is split and sorted again
            // only if this view's symbol, stamp or refusal differs from what was last shown.
            if (v.symbol != v.shown_symbol || revision != v.shown_revision
                || rejection_of(store, v.symbol) != v.rejection)
                refresh_level2_book(v, vcx);
        }));
        if (setup.net)
            view.search = new_own_widget_search(*setup.net, window, cx, view.subscriptions, apply_level2_symbol_choice);
        // Symbol, subscription and store are all set by now, and both calls read them. The refresh
        // gives the first frame whatever rows the store already holds.
        subscribe_symbol(view);
        refresh_level2_book(view, cx);
        return view;
    });
}

void refresh_level2_book(Level2View& view, gui::Context<Level2View>& cx)
{
    auto const& store = view.dom_store.read(cx.app());
    // Stamp, symbol and refusal are taken from the same store state as the rows below, so the
    // observer's comparison describes what is on screen.
    view.shown_revision = app::book_stamp(store, view.symbol);
    view.shown_symbol = view.symbol;
    view.rejection = rejection_of(store, view.symbol);
    ++view.refreshes;
    // A named empty vector makes both branches below refer to an existing object, so the stored
    // rows are not copied to be read.
    static std::vector<net::BookRow> const no_rows;
    auto const* entries = app::find_symbol(store.book_rows, view.symbol);
    view.book = split_book(entries ? *entries : no_rows);
    // Has to be worked out before the next line fills the cursor. Only a newly placed cursor
    // scrolls the list; otherwise each book update would pull it back from where the user had
    // scrolled.
    bool const placed = !view.cursor && view.keyboard_locked;
    view.cursor = fixed_cursor(view.cursor, view.book, view.keyboard_locked);
    if (placed)
        scroll_to_cursor(view);
    cx.notify();
}

// The stored refusal is dropped before the new request goes out, so this cleanup cannot erase the
// answer to it.
void retry_level2_subscription(Level2View& view, gui::Context<Level2View>& cx)
{
    view.dom_store.update(cx.app(), [&](app::DomStore& store, gui::Context<app::DomStore>& scx) {
        app::forget_rejected_symbol(store, view.symbol, scx);
    });
    app::renew_market_data(view.subscription, symbol_wishes(view.symbol));
}

void set_level2_symbol(Level2View& view, std::string_view symbol, gui::Context<Level2View>& cx)
{
    auto root = shown_root(symbol);
    // Choosing the symbol already shown neither subscribes again nor rebuilds the book.
    if (root == view.symbol)
        return;
    // The new symbol must be in place before the two calls below, as both read it from the view.
    // An existing cursor keeps its row number, fitted to the new book.
    view.symbol = std::move(root);
    subscribe_symbol(view);
    refresh_level2_book(view, cx);
}

void apply_level2_symbol_choice(Level2View& view, std::string symbol, gui::Context<Level2View>& cx)
{
    apply_symbol_widget_choice<Level2Event, Level2SymbolChosen>(view, std::move(symbol), set_level2_symbol, cx);
}

void set_level2_keyboard_lock(Level2View& view, bool locked, gui::Context<Level2View>& cx)
{
    view.keyboard_locked = locked;
    // Each change of the lock drops the old cursor, so locking starts at the best bid, or at the
    // best ask without bids, and unlocking leaves none.
    view.cursor.reset();
    if (locked)
        view.cursor = fixed_cursor(std::nullopt, view.book, true);
    if (locked)
        scroll_to_cursor(view);
    cx.notify();
}

void enter_level2_canvas_mode(Level2View& view, gui::Context<Level2View>& cx)
{
    if (view.canvas_mode)
        return;
    view.canvas_mode = true;
    cx.notify();
}

void set_level2_compact(Level2View& view, bool compact, gui::Context<Level2View>& cx)
{
    view.compact = compact;
    cx.notify();
}

// Returns true when the action was handled.
bool run_level2_shortcut(Level2View& view, std::string_view action, gui::Window& window, gui::Context<Level2View>& cx)
{
    if (action == "stage_order") {
        // The row is checked against the side's present length before it is used as an index.
        if (!view.cursor || view.cursor->row >= rows_of(view, view.cursor->side).size())
            return false;
        return emit_stage(view, view.cursor->side, rows_of(view, view.cursor->side)[view.cursor->row].price, cx);
    }
    if (action == "symbol_search") {
        // An open search card counts as handled, without a new focus or redraw.
        if (view.canvas_mode && view.search_open)
            return true;
        if (view.canvas_mode)
            view.search_open = true;
        if (view.search)
            focus_widget_search_input(view.search->read(cx.app()), window, cx.app());
        cx.notify();
        return true;
    }
    auto const moved = moved_cursor(view.cursor, view.book, action);
    // An unknown action and a move that changes nothing both count as unhandled, for example
    // `row_next` on the last row.
    if (!moved || moved == view.cursor)
        return false;
    view.cursor = moved;
    scroll_to_cursor(view);
    cx.notify();
    return true;
}

void stage_level2_row(Level2View& view, double price, BookSide side, int click_count, gui::Context<Level2View>& cx)
{
    // The second click of a double click arrives with count 2 and is dropped, so a double click
    // stages one order. A keyboard click is passed in as 1.
    if (click_count > 1)
        return;
    emit_stage(view, side, price, cx);
}

// The longer side sets the length: 10 bids and 4 asks need 10 rows.
std::size_t level2_list_rows(Level2View const& view)
{
    return std::max(view.book.bids.size(), view.book.asks.size());
}

} // namespace kovex::features::level2
