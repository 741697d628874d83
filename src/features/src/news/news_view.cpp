// The news widget's state and the operations that change it: the symbol filter and where it
// is kept, the rows listed from the store, the selection and the new-story markers.
#include <kovex/features/news/news_reader.h>
#include <kovex/features/news/news_view.h>

#include <kovex/core/format.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <utility>

namespace kovex::features::news {

namespace {

// Trims before uppercasing, so " aapl " becomes "AAPL". Added and fed symbols both pass through
// here, which makes the exact comparison in contains enough to find duplicates.
std::string normalized_symbol(std::string_view symbol)
{
    return core::ascii_upper(core::trim(symbol));
}

bool contains(std::vector<std::string> const& list, std::string_view text)
{
    return std::ranges::find(list, text) != list.end();
}

// Accepts ASCII letters, digits, '-' and '.', so "BRK.B" passes while "A B" and an empty string
// fail. refilter_news uses it to decide which symbols get quotes; a rejected symbol still filters
// the news.
bool valid_quote_symbol(std::string_view symbol)
{
    return !symbol.empty() && std::ranges::all_of(symbol, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

app::NewsStore const& store_of(NewsView const& view, gui::App& app)
{
    return view.news_store.read(app);
}

// The store is a shared entity, so changes go through its update call, which supplies the store's
// context for notifying its observers.
template<typename F>
void update_store(NewsView& view, gui::App& app, F&& operation)
{
    view.news_store.update(app, std::forward<F>(operation));
}

// Removes the keys from the unseen set; the store notifies once when any was there.
void mark_read(NewsView& view, std::span<core::NewsKey const> keys, gui::App& app)
{
    update_store(view, app, [&](app::NewsStore& store, gui::Context<app::NewsStore>& scx) {
        // erase on the set returns how many keys it removed, so keys that were already read add
        // nothing.
        std::size_t removed = 0;
        for (auto const key : keys)
            removed += store.unseen.erase(key);
        if (removed == 0)
            return;
        // The version must move along with the notification: refresh_news_list compares it with
        // seen_revision to tell whether the store has changed.
        ++store.version;
        scx.notify();
    });
}

// Matches stories by key and headers by label alone. The count is left out on purpose of the
// match, so a "Today" header that grows from 3 to 4 stories is still the same anchor.
bool same_anchor(NewsRow const& old_row, NewsRow const& new_row)
{
    if (auto const* old_story = std::get_if<NewsStoryRow>(&old_row))
        if (auto const* new_story = std::get_if<NewsStoryRow>(&new_row))
            return old_story->key == new_story->key;
    if (auto const* old_header = std::get_if<NewsHeaderRow>(&old_row))
        if (auto const* new_header = std::get_if<NewsHeaderRow>(&new_row))
            return old_header->label == new_header->label;
    return false;
}

// Starts a new header whenever the day label differs from the previous story's, so stories of one
// day must be adjacent to share a header. Labels X, X, Y give header X with count 2, two stories,
// header Y with count 1, one story.
std::vector<NewsRow> grouped_rows(std::span<core::NewsItem const* const> stories, core::NewsTime now)
{
    std::vector<NewsRow> rows;
    // An index rather than a pointer to the header, since emplace_back can reallocate the vector
    // and leave a pointer dangling.
    std::size_t header = 0;
    std::string label;
    for (auto const* story : stories) {
        auto day = core::news_day_label(story->timestamp, now);
        if (rows.empty() || day != label) {
            // Copied before `day` is moved into the header below.
            label = day;
            header = rows.size();
            rows.emplace_back(NewsHeaderRow { std::move(day), 0 });
        }
        ++std::get<NewsHeaderRow>(rows[header]).count;
        rows.emplace_back(NewsStoryRow { core::news_key(*story) });
    }
    return rows;
}

// Keeps the first visible row in place when the rows change under it.
void relist(NewsView& view, std::vector<NewsRow> rows)
{
    // Equal rows leave the list state alone, so the scroll position survives a store change that
    // only affects how rows look.
    if (rows == view.rows) {
        view.rows = std::move(rows);
        return;
    }
    // Read before the reset further down, while the position still refers to the old rows.
    auto const first = news_list_first_visible(view.list_state);
    std::optional<NewsRow> anchor;
    // At the very top there is no anchor, so newly arrived stories come into view there. Once
    // scrolled, even by an offset within row 0, the first visible row is remembered.
    if ((first.row > 0 && first.row < view.rows.size()) || (first.row == 0 && first.offset > 0 && !view.rows.empty()))
        anchor = view.rows[first.row];
    reset_news_list(view.list_state, rows.size());
    std::optional<NewsListPosition> position;
    if (anchor) {
        // If the anchor was row 5 with offset 8 and two rows were added above it, it is found at
        // row 7 and the list scrolls to row 7, offset 8. When the anchor is gone, the list goes to
        // the top.
        auto const found = std::ranges::find_if(rows, [&](NewsRow const& row) { return same_anchor(*anchor, row); });
        if (found != rows.end())
            position = NewsListPosition { static_cast<std::size_t>(found - rows.begin()), first.offset };
    }
    scroll_news_list_to(view.list_state, position.value_or(NewsListPosition {}));
    auto const stories
        = std::ranges::count_if(rows, [](NewsRow const& row) { return std::holds_alternative<NewsStoryRow>(row); });
    core::logger("kovex::features::news")->debug("news lists {} story(ies)", stories);
    view.rows = std::move(rows);
}

// Searches view.rows, so the result is a list row that counts headers too, unlike the positions in
// listed_story_keys.
std::optional<std::size_t> row_of(NewsView const& view, core::NewsKey key)
{
    for (std::size_t i = 0; i < view.rows.size(); ++i)
        if (auto const* story = std::get_if<NewsStoryRow>(&view.rows[i]); story && story->key == key)
            return i;
    return std::nullopt;
}

std::string percent_text(double percent)
{
    return core::format_opt_percent(percent, 2, core::NumberSign::AboveZero);
}

// Redraws the view once per period so the age labels move on even when no news arrives. The weak
// handle does not keep the view alive, and the loop ends once the update reports failure.
gui::Task<> news_ticker(gui::WeakEntity<NewsView> view, gui::App& app)
{
    for (;;) {
        co_await gui::timer(news_tick_period);
        if (!view.update(app, [](NewsView&, gui::Context<NewsView>& cx) { cx.notify(); }))
            co_return;
    }
}

// Runs on market store changes, but redraws only when the text of some chip differs. A price move
// too small to alter the rounded percentage therefore costs no redraw.
void on_market_change(NewsView& view, gui::Context<NewsView>& cx)
{
    // One entry per effective symbol, in order, with nullopt for a symbol without a change to
    // show, so adding or removing a symbol also makes the comparison differ.
    std::vector<std::optional<std::string>> changes;
    for (auto const& symbol : effective_news_symbols(view)) {
        auto label = symbol_change_label(view, symbol, cx.app());
        changes.push_back(label ? std::optional(std::move(label->text)) : std::nullopt);
    }
    if (changes == view.chip_changes)
        return;
    view.chip_changes = std::move(changes);
    cx.notify();
}

void on_store_change(NewsView& view, gui::Context<NewsView>& cx)
{
    // Markers and article states change the rows' look without changing `rows`; the redraw
    // below lays every row out again either way.
    refresh_news_list(view, cx);
    cx.notify();
}

} // namespace

// Builds the view, its symbol list and its subscriptions, then runs the first refilter. The clock
// is kept as a pointer, so it must outlive the view.
gui::Entity<NewsView> new_news_view(gui::App& app, app::MarketDataSubscription quote_subscription,
    NewsViewStores stores, std::optional<std::string> prefs_key, std::string_view widget_symbol, gui::Window& window,
    core::Clock const& clock)
{
    auto store = app::news_store_global(app);
    return app.new_entity<NewsView>([&](gui::Context<NewsView>& cx) {
        NewsView view;
        view.news_store = *store;
        view.stores = stores;
        view.quote_subscription = std::move(quote_subscription);
        view.prefs_key = std::move(prefs_key);
        view.clock = &clock;
        view.entity_id = cx.entity_id();
        view.filter_input = cx.template new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
            return kit::with_input_placeholder(kit::new_input_state(window, icx), "Filter headlines");
        });

        std::vector<std::string> initial;
        // Saved symbols need both a key and a prefs store; with either missing, or nothing saved,
        // `initial` stays empty and the fallback below applies.
        if (view.prefs_key && stores.prefs)
            initial = storage::prefs_news_symbols(*view.prefs_key, *stores.prefs).value_or(initial);
        // Tests the normalized list, so saved entries that normalize to nothing also fall back to
        // the widget's symbol, or to the default when that is blank.
        if (app::normalize_news_symbols(initial).empty()) {
            auto const symbol = core::trim(widget_symbol);
            initial = { std::string(symbol.empty() ? news_default_symbol : symbol) };
        }
        view.symbols = app::normalize_news_symbols(initial);

        // The returned subscriptions are stored in the view, which ties the callbacks to its
        // lifetime.
        view.subscriptions.push_back(cx.observe(view.news_store,
            [](NewsView& v, gui::Entity<app::NewsStore>, gui::Context<NewsView>& vcx) { on_store_change(v, vcx); }));
        view.subscriptions.push_back(cx.observe(stores.market,
            [](NewsView& v, gui::Entity<app::MarketStore>, gui::Context<NewsView>& vcx) { on_market_change(v, vcx); }));
        view.subscriptions.push_back(cx.template subscribe<kit::InputEvent>(view.filter_input,
            [](NewsView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event, gui::Context<NewsView>& vcx) {
                if (std::holds_alternative<kit::input_event::Change>(event))
                    set_news_query(v, vcx);
            }));
        // The store forgets this view's symbols when the view goes.
        view.subscriptions.push_back(cx.app().observe_release(
            cx.entity_id(), [weak_store = view.news_store.downgrade(), id = cx.entity_id()](gui::App& a) {
                weak_store.update(a, [id](app::NewsStore& s, gui::Context<app::NewsStore>& scx) {
                    app::set_view_news_symbols(s, id, std::nullopt, scx);
                });
            }));
        view.tick_task = cx.spawn(news_ticker);
        // Needs entity_id, the stores and the symbols set above. Persist::No keeps a fallback
        // symbol from being written to the prefs as if it had been chosen.
        refilter_news(view, Persist::No, cx);
        return view;
    });
}

// The view's own symbols, then the fed one unless it is already among them. The result is a copy,
// so view.symbols never gains the fed symbol here.
std::vector<std::string> effective_news_symbols(NewsView const& view)
{
    auto symbols = view.symbols;
    if (view.fed_symbol && !contains(symbols, *view.fed_symbol))
        symbols.push_back(*view.fed_symbol);
    return symbols;
}

// The common path after a symbol change: it registers the symbols with the store, asks for quotes,
// saves if told to, then relists from the top.
void refilter_news(NewsView& view, Persist persist, gui::Context<NewsView>& cx)
{
    auto const effective = effective_news_symbols(view);
    update_store(view, cx.app(), [&](app::NewsStore& store, gui::Context<app::NewsStore>& scx) {
        app::set_view_news_symbols(store, view.entity_id, effective, scx);
    });

    std::vector<app::MarketDataWish> entries;
    for (auto const& symbol : effective) {
        // The limit counts accepted entries, so symbols that fail the check do not use up a place.
        if (entries.size() == news_quote_limit)
            break;
        if (valid_quote_symbol(symbol))
            entries.push_back({ .symbol = symbol, .quotes = 1 });
    }
    app::want_market_data(view.quote_subscription, std::move(entries));

    // Saves view.symbols and not `effective`, so a fed symbol is not stored as one of the view's
    // own.
    if (persist == Persist::Yes && view.prefs_key && view.stores.prefs)
        storage::set_news_symbols(*view.prefs_key, view.symbols, *view.stores.prefs);

    refresh_news_list(view, cx);
    // Relisting may have held an anchor row in place; a changed filter starts at the top instead.
    scroll_news_list_to(view.list_state, {});
    cx.notify();
}

// Rebuilds the rows from the store and returns whether it did. It does not notify, so callers that
// need a redraw must do that themselves.
bool refresh_news_list(NewsView& view, gui::Context<NewsView>& cx)
{
    auto effective = effective_news_symbols(view);
    auto const& store = store_of(view, cx.app());
    // All three inputs must match the last run to skip the work. Whatever else should affect which
    // stories are listed has to be added to this check.
    if (view.seen_revision == store.version && effective == view.seen_symbols && view.query == view.seen_query)
        return false;
    // Recorded before the article requests at the end, so if those raise the store's version, the
    // next call sees a difference and runs again.
    view.seen_revision = store.version;
    view.seen_symbols = std::move(effective);
    view.seen_query = view.query;
    auto const now = view.clock->now();

    std::vector<core::NewsItem const*> kept;
    for (auto const* story : app::news_items_for_symbols(store, view.seen_symbols)) {
        // The limit applies to stories that match the query, so non-matching ones do not shorten
        // the list.
        if (kept.size() == news_listed_limit)
            break;
        if (core::news_item_matches(*story, view.query))
            kept.push_back(story);
    }
    // Collects the first few listed stories with no article entry yet. Keys are kept rather than
    // the pointers in `kept`, because the requests run inside a store update that may change what
    // those point to.
    std::vector<core::NewsKey> ahead;
    for (std::size_t i = 0; i < std::min(kept.size(), news_fetch_ahead); ++i)
        if (!store.articles.contains(core::news_key(*kept[i])))
            ahead.push_back(core::news_key(*kept[i]));

    relist(view, grouped_rows(kept, now));

    // Must follow relist, since row_of searches the new rows. A selected story that is no longer
    // listed loses its selection and the reader closes.
    if (view.selected && !row_of(view, *view.selected)) {
        view.selected.reset();
        view.reader_open = false;
    }
    if (!ahead.empty())
        update_store(view, cx.app(), [&](app::NewsStore& s, gui::Context<app::NewsStore>& scx) {
            for (auto const key : ahead)
                app::request_news_article(s, key, app::ArticleRetry::No, scx);
        });
    return true;
}

// Blank input and symbols already present return early, which avoids a needless save and a jump to
// the top.
void add_news_symbol(NewsView& view, std::string_view symbol, gui::Context<NewsView>& cx)
{
    auto added = normalized_symbol(symbol);
    if (added.empty() || contains(view.symbols, added))
        return;
    view.symbols.push_back(std::move(added));
    refilter_news(view, Persist::Yes, cx);
}

// A symbol that is only fed is dropped by clearing fed_symbol. One that is in the view's own list
// is erased there, and if it is also fed it stays effective through fed_symbol. The comparison is
// exact, so the symbol must come in normalized form.
void remove_news_symbol(NewsView& view, std::string_view symbol, gui::Context<NewsView>& cx)
{
    bool const fed = view.fed_symbol == symbol;
    if (fed && !contains(view.symbols, symbol))
        view.fed_symbol.reset();
    else
        std::erase(view.symbols, symbol);
    refilter_news(view, Persist::Yes, cx);
}

// A list that normalizes to nothing is ignored, leaving the current symbols and the open menu as
// they are.
void replace_news_symbols(NewsView& view, std::vector<std::string> symbols, gui::Context<NewsView>& cx)
{
    auto normalized = app::normalize_news_symbols(symbols);
    if (normalized.empty())
        return;
    view.symbols = std::move(normalized);
    view.sources_menu_open = false;
    refilter_news(view, Persist::Yes, cx);
}

// Blank input clears the fed symbol. An unchanged one returns early, so repeated feeds do not
// scroll the list back to the top; the fed symbol is not saved.
void apply_fed_symbol_to_news(NewsView& view, std::string_view symbol, gui::Context<NewsView>& cx)
{
    auto fed = normalized_symbol(symbol);
    if (fed.empty()) {
        if (!view.fed_symbol)
            return;
        view.fed_symbol.reset();
    } else {
        if (view.fed_symbol == fed)
            return;
        view.fed_symbol = std::move(fed);
    }
    refilter_news(view, Persist::No, cx);
}

// Reads the query from the input's text and trims it, so adding a trailing space does not count as
// a new query for refresh_news_list.
void set_news_query(NewsView& view, gui::Context<NewsView>& cx)
{
    view.query = std::string(core::trim(*kit::input_text(view.filter_input.read(cx.app()))));
    refresh_news_list(view, cx);
    scroll_news_list_to(view.list_state, {});
    cx.notify();
}

// Opens a story in the reader from its top, marks it read, requests its article and those next to
// it, and scrolls its row into view. A key that is not listed still gets selected, but has no
// neighbours and no row to reveal.
void select_story(NewsView& view, core::NewsKey key, gui::Context<NewsView>& cx)
{
    view.selected = key;
    view.reader_open = true;
    view.reader_scroll.set_offset({ 0, 0 });
    auto const listed = listed_story_keys(view);
    std::vector<core::NewsKey> neighbours;
    // Neighbours come from the story keys without headers, so the next story across a day boundary
    // counts. The first and last stories have one neighbour on the inner side.
    if (auto const found = std::ranges::find(listed, key); found != listed.end()) {
        auto const i = static_cast<std::size_t>(found - listed.begin());
        if (i > 0)
            neighbours.push_back(listed[i - 1]);
        if (i + 1 < listed.size())
            neighbours.push_back(listed[i + 1]);
    }
    mark_read(view, std::span(&key, 1), cx.app());
    update_store(view, cx.app(), [&](app::NewsStore& store, gui::Context<app::NewsStore>& scx) {
        // The chosen story is requested ahead of its neighbours.
        app::request_news_article(store, key, app::ArticleRetry::No, scx);
        // The image address is known only once the article is loaded, so this covers an article
        // already in the store, such as one fetched ahead.
        if (auto const article = app::news_article_state(store, key))
            if (auto const* loaded = std::get_if<app::ArticleLoaded>(&*article); loaded && loaded->story->image_url)
                app::request_news_image(store, *loaded->story->image_url, scx);
        for (auto const neighbour : neighbours)
            app::request_news_article(store, neighbour, app::ArticleRetry::No, scx);
    });
    if (auto const row = row_of(view, key))
        reveal_news_list_row(view.list_state, *row);
    cx.notify();
}

// Moves by `delta` stories, clamped to the list, and returns whether the selection changed. With
// nothing selected, either direction picks the first story.
bool move_story_selection(NewsView& view, std::int64_t delta, gui::Context<NewsView>& cx)
{
    auto const listed = listed_story_keys(view);
    if (listed.empty())
        return false;
    std::size_t target = 0;
    if (view.selected) {
        if (auto const found = std::ranges::find(listed, *view.selected); found != listed.end()) {
            auto const last = static_cast<std::int64_t>(listed.size()) - 1;
            auto const at = static_cast<std::int64_t>(found - listed.begin());
            // Saturating: the jump to the newest story moves by -2^62.
            auto const moved = delta < 0 ? (delta < -at ? 0 : at + delta) : (delta > last - at ? last : at + delta);
            target = static_cast<std::size_t>(moved);
        }
    }
    // At either end a further step lands on the same story; returning here avoids resetting the
    // reader's scroll.
    if (view.selected == listed[target])
        return false;
    select_story(view, listed[target], cx);
    return true;
}

bool close_story(NewsView& view, gui::Context<NewsView>& cx)
{
    if (!view.selected)
        return false;
    view.selected.reset();
    view.reader_open = false;
    cx.notify();
    return true;
}

// Hides the reader but keeps the selection, so the row stays highlighted; close_story clears both.
void back_to_list(NewsView& view, gui::Context<NewsView>& cx)
{
    view.reader_open = false;
    cx.notify();
}

// Covers only the stories listed now. Unread ones hidden by the filter, the query or the list
// limit stay unread.
void mark_all_stories_read(NewsView& view, gui::Context<NewsView>& cx)
{
    auto const listed = listed_story_keys(view);
    mark_read(view, listed, cx.app());
}

// Returns false without touching the clipboard when nothing is selected or the store no longer has
// the item.
bool copy_story_headline(NewsView& view, gui::Context<NewsView>& cx)
{
    if (!view.selected)
        return false;
    auto const& store = store_of(view, cx.app());
    auto const found = store.items.find(*view.selected);
    if (found == store.items.end())
        return false;
    cx.app().write_to_clipboard(reader_copy_text(found->second));
    view.copied = *view.selected;
    cx.notify();
    // view.copied marks the story just copied until this timer clears it. The weak handle lets the
    // view go away during the wait.
    view.copy_task = cx.spawn([](gui::WeakEntity<NewsView> self, gui::App& app) -> gui::Task<> {
        co_await gui::timer(news_copied_shown_for);
        self.update(app, [](NewsView& v, gui::Context<NewsView>& vcx) {
            v.copied.reset();
            vcx.notify();
        });
    });
    return true;
}

// Keys in display order with the headers left out, so a position here is a story number and not a
// row number.
std::vector<core::NewsKey> listed_story_keys(NewsView const& view)
{
    std::vector<core::NewsKey> keys;
    for (auto const& row : view.rows)
        if (auto const* story = std::get_if<NewsStoryRow>(&row))
            keys.push_back(story->key);
    return keys;
}

std::uint64_t count_new_listed(NewsView const& view, gui::App& app)
{
    auto const& store = store_of(view, app);
    auto const listed = listed_story_keys(view);
    return static_cast<std::uint64_t>(
        std::ranges::count_if(listed, [&](core::NewsKey key) { return store.unseen.contains(key); }));
}

// Derives the percentage from the last price and the net change. A last of 102 with a change of 2
// gives a previous price of 100 and so 2 percent.
std::optional<ChangeLabel> symbol_change_label(NewsView const& view, std::string_view symbol, gui::App& app)
{
    // Untracked: the chips' quotes reach the view through on_market_change, which notifies only
    // when a chip's text changes, so other symbols' quotes redraw no window.
    auto const quote = app::market_store_quote(view.stores.market.read_untracked(app), symbol);
    if (!quote || !quote->quote.last || !quote->quote.net_change)
        return std::nullopt;
    double const change = *quote->quote.net_change;
    double const previous = *quote->quote.last - change;
    // A previous price of practically zero would make the division meaningless, so no label is
    // given.
    if (std::abs(previous) < std::numeric_limits<double>::epsilon())
        return std::nullopt;
    double const percent = change / previous * 100;
    return ChangeLabel { percent, percent_text(percent) };
}

void news_symbol_search_results(
    NewsView& view, std::string query, std::vector<net::SymbolSearchResult> results, gui::Context<NewsView>& cx)
{
    if (view.symbol_search)
        view.symbol_search->set_results(std::move(query), std::move(results), cx.app());
}

// Passing null detaches the search; the other functions check symbol_search before using it.
void attach_news_symbol_search(NewsView& view, std::shared_ptr<NewsSymbolSearch> search, gui::Context<NewsView>& cx)
{
    view.symbol_search = std::move(search);
    if (view.symbol_search)
        view.symbol_search->set_placeholder("Add symbol\u2026", cx.app());
    cx.notify();
}

// Notifies on its own because add_news_symbol returns early for a blank or duplicate symbol, and
// the closed search must still be redrawn.
void choose_news_search_symbol(NewsView& view, std::string_view symbol, gui::Context<NewsView>& cx)
{
    view.symbol_search_open = false;
    add_news_symbol(view, symbol, cx);
    cx.notify();
}

// Does nothing when already open, unlike toggle_symbol_search, so repeating the shortcut neither
// closes the search nor moves the focus.
void open_symbol_search(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx)
{
    if (view.symbol_search_open)
        return;
    view.symbol_search_open = true;
    if (view.symbol_search)
        view.symbol_search->focus(window, cx.app());
    cx.notify();
}

void toggle_symbol_search(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx)
{
    view.symbol_search_open = !view.symbol_search_open;
    if (view.symbol_search_open && view.symbol_search)
        view.symbol_search->focus(window, cx.app());
    cx.notify();
}

void jump_to_top(NewsView& view, gui::Context<NewsView>& cx)
{
    scroll_news_list_to(view.list_state, {});
    cx.notify();
}

void toggle_sources_menu(NewsView& view, gui::Context<NewsView>& cx)
{
    // Right after a dismissal the call changes nothing, so the toggle cannot reopen the menu at
    // that moment.
    if (kit::menu_just_dismissed(news_sources_menu_id, cx))
        return;
    view.sources_menu_open = !view.sources_menu_open;
    cx.notify();
}

// Only reports the pick to subscribers of the view; the view's own filter is left unchanged.
void emit_symbol_event(NewsView&, std::string symbol, gui::Context<NewsView>& cx)
{
    cx.emit(NewsSymbolPicked { std::move(symbol) });
}

} // namespace kovex::features::news
