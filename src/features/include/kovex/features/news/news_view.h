// The news widget's state: the symbol filter (the user's symbols, the link group's symbol, the
// preferences entry), the headline filter, the rows listed from the news store, the selected
// story and the operations the header, the rows, the reader and the keyboard call.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/news_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/core/news/news_item.h>
#include <kovex/features/news/news_list_state.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/rich_text/rich_text_state.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/executor.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::news {

struct NewsHeaderRow {
    std::string label; // the New York day
    std::uint64_t count { 0 }; // the stories that follow it up to the next header
    bool operator==(NewsHeaderRow const&) const = default;
};
struct NewsStoryRow {
    core::NewsKey key;
    bool operator==(NewsStoryRow const&) const = default;
};
using NewsRow = std::variant<NewsHeaderRow, NewsStoryRow>;

// The add-symbol search the workspace gives the widget. The view sets its placeholder, focuses
// it, hands it the search answers and draws it as an overlay; the workspace tells the view of
// a chosen symbol through `choose_news_search_symbol`.
class NewsSymbolSearch {
public:
    virtual ~NewsSymbolSearch() = default;
    virtual void set_placeholder(std::string placeholder, gui::App& app) = 0;
    virtual void focus(gui::Window& window, gui::App& app) = 0;
    // Kept only when the query is the search's current one.
    virtual void set_results(std::string query, std::vector<net::SymbolSearchResult> results, gui::App& app) = 0;
    virtual gui::AnyElement render(gui::Window& window, gui::App& app) = 0;
};

// A symbol the user picked in the widget (a reader tag): the widget's symbol for its link group.
struct NewsSymbolPicked {
    std::string symbol;
    bool operator==(NewsSymbolPicked const&) const = default;
};

// The parsed body the reader shows, kept until another story's text is shown.
struct ReaderBody {
    std::shared_ptr<core::NewsBody const> story;
    kit::RichTextContent lines;
};

struct NewsViewStores {
    gui::Entity<app::MarketStore> market;
    gui::Entity<app::WatchlistStore> watchlists;
    gui::Entity<app::PositionsStore> positions;
    // Where the symbol filter is kept; none keeps it in memory only.
    storage::PrefsStore* prefs { nullptr };
};

struct NewsView {
    using Event = NewsSymbolPicked;

    std::vector<std::string> symbols; // normalised
    std::optional<std::string> fed_symbol; // the link group's, never stored
    std::string query; // trimmed
    std::vector<NewsRow> rows;
    std::optional<core::NewsKey> selected;
    bool reader_open { false };
    std::vector<std::string> seen_symbols;
    std::optional<std::uint64_t> seen_revision;
    std::string seen_query;
    std::vector<std::optional<std::string>> chip_changes;
    std::optional<std::string> prefs_key; // "dock", "dock:…", "canvas:…"; none is not stored
    gui::Entity<app::NewsStore> news_store;
    NewsViewStores stores;
    app::MarketDataSubscription quote_subscription;
    std::shared_ptr<NewsSymbolSearch> symbol_search; // none until the workspace gives one
    gui::Entity<kit::InputState> filter_input;
    NewsListState list_state;
    gui::ScrollHandle reader_scroll;
    gui::FocusHandle focus_handle;
    std::shared_ptr<float> view_bounds { std::make_shared<float>(0.0f) }; // painted width
    std::shared_ptr<float> chip_bar_bounds { std::make_shared<float>(0.0f) };
    gui::EntityId entity_id {};
    bool symbol_search_open { false };
    bool sources_menu_open { false };
    bool more_chip_hovered { false };
    bool more_card_hovered { false };
    std::vector<gui::Subscription> subscriptions;
    gui::Task<> tick_task;
    // The story whose headline was copied in the last 2 s: the reader's copy button says so.
    std::optional<core::NewsKey> copied;
    std::optional<gui::Task<>> copy_task;
    std::optional<ReaderBody> reader_body;
    core::Clock const* clock { nullptr }; // required: "now" of the rows and day labels

    gui::AnyElement render(gui::Window& window, gui::Context<NewsView>& cx);
};

inline constexpr std::size_t news_listed_limit = 400;
inline constexpr std::size_t news_fetch_ahead = 6;
inline constexpr std::size_t news_quote_limit = 12;
inline constexpr auto news_tick_period = std::chrono::seconds(30);
inline constexpr auto news_copied_shown_for = std::chrono::seconds(2);
inline constexpr std::string_view news_default_symbol = "SPY";
inline constexpr std::string_view news_sources_menu_id = "news-sources-menu";

// Takes the store from the NewsGlobal, which must hold one; `clock` (the program's, which the
// App's program_clock gives) must outlive the view.
gui::Entity<NewsView> new_news_view(gui::App& app, app::MarketDataSubscription quote_subscription,
    NewsViewStores stores, std::optional<std::string> prefs_key, std::string_view widget_symbol, gui::Window& window,
    core::Clock const& clock);

// `symbols`, then the fed symbol when it is set and not among them.
std::vector<std::string> effective_news_symbols(NewsView const& view);

// The filters changed: the store, the quotes and, with persist, the preferences follow.
enum class Persist : std::uint8_t { No, Yes };
void refilter_news(NewsView& view, Persist persist, gui::Context<NewsView>& cx);
// True when it recomputed the rows (the store, the effective symbols or the query changed).
bool refresh_news_list(NewsView& view, gui::Context<NewsView>& cx);

void add_news_symbol(NewsView& view, std::string_view symbol, gui::Context<NewsView>& cx);
void remove_news_symbol(NewsView& view, std::string_view symbol, gui::Context<NewsView>& cx);
void replace_news_symbols(NewsView& view, std::vector<std::string> symbols, gui::Context<NewsView>& cx);
void apply_fed_symbol_to_news(NewsView& view, std::string_view symbol, gui::Context<NewsView>& cx);
// The filter field changed.
void set_news_query(NewsView& view, gui::Context<NewsView>& cx);

void select_story(NewsView& view, core::NewsKey key, gui::Context<NewsView>& cx);
// Whether the selection changed; with nothing selected any move opens the first story.
bool move_story_selection(NewsView& view, std::int64_t delta, gui::Context<NewsView>& cx);
bool close_story(NewsView& view, gui::Context<NewsView>& cx);
void back_to_list(NewsView& view, gui::Context<NewsView>& cx);
void mark_all_stories_read(NewsView& view, gui::Context<NewsView>& cx);
// The selected story's `reader_copy_text` to the clipboard, marked copied for 2 s; false without
// a selected story. The reader's button and the shortcut both copy through it.
bool copy_story_headline(NewsView& view, gui::Context<NewsView>& cx);

std::vector<core::NewsKey> listed_story_keys(NewsView const& view);
std::uint64_t count_new_listed(NewsView const& view, gui::App& app);

struct ChangeLabel {
    double percent { 0 };
    std::string text; // "+1.00%", "-1.00%", "0.00%"
};
std::optional<ChangeLabel> symbol_change_label(NewsView const& view, std::string_view symbol, gui::App& app);

void news_symbol_search_results(
    NewsView& view, std::string query, std::vector<net::SymbolSearchResult> results, gui::Context<NewsView>& cx);
// The workspace's add-symbol search; its placeholder becomes "Add symbol…".
void attach_news_symbol_search(NewsView& view, std::shared_ptr<NewsSymbolSearch> search, gui::Context<NewsView>& cx);
// The search reported the user's choice.
void choose_news_search_symbol(NewsView& view, std::string_view symbol, gui::Context<NewsView>& cx);
// The add-symbol action: opens the search (when closed) and focuses it.
void open_symbol_search(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx);
// The header's add button.
void toggle_symbol_search(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx);

void jump_to_top(NewsView& view, gui::Context<NewsView>& cx);
void toggle_sources_menu(NewsView& view, gui::Context<NewsView>& cx);

// A row's symbol emitted as the widget's symbol.
void emit_symbol_event(NewsView& view, std::string symbol, gui::Context<NewsView>& cx);

} // namespace kovex::features::news
