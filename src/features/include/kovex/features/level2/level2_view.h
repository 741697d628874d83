// The level 2 widget: one symbol's depth of book by market maker as a bid and an ask table,
// the best quotes and the share of displayed size, a keyboard cursor through the rows, and
// orders staged from a row. The rows are read again only when the symbol's book revision moves.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/features/level2/level2_book.h>
#include <kovex/features/order_ticket/ticket_intent.h>
#include <kovex/features/shared/widget_search.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/variable_list.h>
#include <gui/window.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::level2 {

// The widget's own symbol choice, for its link group.
struct Level2SymbolChosen {
    std::string symbol;
    bool operator==(Level2SymbolChosen const&) const = default;
};

using Level2Event = std::variant<Level2SymbolChosen, order_ticket::TicketIntent>;

// The items of the body's list before the first row of the book: the summary and the book's head.
inline constexpr std::size_t level2_first_row_item = 2;

// The body is compact below this many rems (380 px at 14 px).
inline constexpr float level2_compact_rems = 27.142857F;

struct Level2View {
    using Event = Level2Event;

    gui::Entity<app::DomStore> dom_store;
    std::optional<gui::Entity<WidgetSearch>> search;
    std::optional<BookCursor> cursor;
    BookSides book;
    app::MarketDataSubscription subscription;
    // The body is one virtual list, the summary and the book's head first, then the book's rows
    // (item `level2_first_row_item` + n is row n): only the items in view are built, and the
    // summary scrolls away with the rows under one bar.
    gui::VariableListState body_list { level2_first_row_item, 22 };
    std::string symbol;
    std::string shown_symbol;
    std::optional<std::uint64_t> shown_revision;
    std::optional<std::string> rejection; // the server's text when it refused the symbol's book
    std::vector<gui::Subscription> subscriptions;
    // The window the view was made in (the main window): only there do the rows' tooltips show
    // their shortcut key.
    gui::WindowId home_window {};
    std::uint64_t refreshes { 0 };
    bool canvas_mode { false };
    bool search_open { false };
    bool keyboard_locked { false };
    bool compact { false };

    gui::AnyElement render(gui::Window& window, gui::Context<Level2View>& cx);
};

struct Level2Setup {
    std::string symbol;
    app::MarketDataSubscription subscriber;
    gui::Entity<app::DomStore> dom_store;
    std::optional<app::NetworkPort> net; // none: no symbol search of its own
};

gui::Entity<Level2View> new_level2_view(Level2Setup setup, gui::Window& window, gui::App& app);

void set_level2_symbol(Level2View& view, std::string_view symbol, gui::Context<Level2View>& cx);
void apply_level2_symbol_choice(Level2View& view, std::string symbol, gui::Context<Level2View>& cx);
void refresh_level2_book(Level2View& view, gui::Context<Level2View>& cx);
// After the server refused the symbol: its book and quote are asked for again.
void retry_level2_subscription(Level2View& view, gui::Context<Level2View>& cx);
void set_level2_keyboard_lock(Level2View& view, bool locked, gui::Context<Level2View>& cx);
void enter_level2_canvas_mode(Level2View& view, gui::Context<Level2View>& cx);
void set_level2_compact(Level2View& view, bool compact, gui::Context<Level2View>& cx);
bool run_level2_shortcut(Level2View& view, std::string_view action, gui::Window& window, gui::Context<Level2View>& cx);
// A click on a row: a second or later click of a multi-click stages nothing.
void stage_level2_row(Level2View& view, double price, BookSide side, int click_count, gui::Context<Level2View>& cx);

// The side tables' rows in view: row i of the list holds bid row i and ask row i.
std::size_t level2_list_rows(Level2View const& view);
// One row of a side table, with its "Stage Order" tooltip.
gui::AnyElement render_level2_side_row(Level2View const& view, BookSide side, std::size_t index,
    gui::WeakEntity<Level2View> const& self, gui::Window& window, gui::App& app);
gui::AnyElement render_level2_side_labels(Level2View const& view, BookSide side, gui::App& app);

} // namespace kovex::features::level2
