// The news store: the views' symbol filters and their union, the headlines and stories of the
// wanted symbols, and the story images under their limit.
#include <kovex/app/stores/news_store.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/core/text.h>
#include <kovex/kit/prim/failed_state.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace kovex::app {

namespace {

// The notifications of this store go through here, so the version and the notification cannot
// drift apart. Callers finish their edits first.
void changed(NewsStore& store, gui::Context<NewsStore>& cx)
{
    ++store.version;
    cx.notify();
}

ArticleState loaded_article(std::string_view body)
{
    // The reduced story is shared and const, so copies of the article state, such as
    // news_article_state returns, do not copy the story.
    return ArticleLoaded { std::make_shared<core::NewsBody const>(core::reduce_news_html(body)) };
}

// Takes the key out of the symbol's set, and the set out of the map once it is empty.
void unindex(NewsStore& store, std::string_view symbol, core::NewsKey key)
{
    auto found = store.by_symbol.find(symbol);
    if (found == store.by_symbol.end())
        return;
    found->second.erase(key);
    if (found->second.empty())
        store.by_symbol.erase(found);
}

// The item goes with its story and its unseen mark.
void remove_item(NewsStore& store, core::NewsKey key)
{
    auto found = store.items.find(key);
    if (found == store.items.end())
        return;
    // The index is cleared while the item still exists, because its symbol list says which sets
    // hold the key.
    for (auto const& symbol : found->second.symbols)
        unindex(store, symbol, key);
    store.items.erase(found);
    store.articles.erase(key);
    store.unseen.erase(key);
}

// Brings an item into the store and keeps by_symbol in step with its symbols. For a stored item
// naming A and B, a copy naming B and C adds the key under C and takes it out from under A.
void merge_item(NewsStore& store, core::NewsItem item)
{
    auto const key = core::news_key(item);
    auto stored = store.items.find(key);
    // A copy that names no symbols (a story answer may not) leaves the item where it is listed.
    if (stored != store.items.end() && item.symbols.empty())
        item.symbols = stored->second.symbols;
    for (auto const& symbol : item.symbols)
        symbol_entry(store.by_symbol, symbol).insert(key);
    // Only a copy with a body touches the story, so a plain headline update keeps one that is
    // already loaded.
    if (item.body)
        store.articles.insert_or_assign(key, loaded_article(*item.body));
    if (stored == store.items.end()) {
        store.items.emplace(key, std::move(item));
        return;
    }
    // The newer copy's symbols replace the stored ones: a symbol it no longer names must not
    // list the item any more.
    for (auto const& symbol : stored->second.symbols) {
        if (std::find(item.symbols.begin(), item.symbols.end(), symbol) == item.symbols.end())
            unindex(store, symbol, key);
    }
    // Merging comes last: the loop above needs the old symbols, and the copy is moved from here.
    core::merge_news_item(stored->second, std::move(item));
}

// The oldest items go (by timestamp, then id, then kind) until news_item_limit remain.
void keep_newest_items(NewsStore& store)
{
    if (store.items.size() <= news_item_limit)
        return;
    // The ages are copied out so that removing items does not disturb the walk over them.
    std::vector<std::pair<core::NewsTime, core::NewsKey>> ages;
    ages.reserve(store.items.size());
    for (auto const& [key, item] : store.items)
        ages.emplace_back(item.timestamp, key);
    auto const excess = static_cast<std::ptrdiff_t>(store.items.size() - news_item_limit);
    // Only the split matters, so this avoids a full sort: with three items too many, the three
    // oldest land in front, in no set order. The key breaks ties between equal timestamps.
    std::nth_element(ages.begin(), ages.begin() + excess, ages.end());
    for (auto at = ages.begin(); at != ages.begin() + excess; ++at)
        remove_item(store, at->second);
}

// Ends the loading marks when no answer has cleared them in time. The headlines and the error stay
// as they are.
gui::Task<> end_loading_after_timeout(gui::WeakEntity<NewsStore> store, gui::App& app)
{
    co_await gui::timer(news_loading_timeout);
    store.update(app, [](NewsStore& news, gui::Context<NewsStore>& cx) {
        if (news.loading.empty())
            return;
        news.loading.clear();
        changed(news, cx);
    });
}

// The story asked for by `request` that is still waiting gets the no-answer text.
void end_article_wait(gui::WeakEntity<NewsStore> store, core::NewsKey key, std::uint64_t request, gui::App& app)
{
    store.update(app, [&](NewsStore& news, gui::Context<NewsStore>& cx) {
        auto const found = news.articles.find(key);
        auto const* waiting = found == news.articles.end() ? nullptr : std::get_if<ArticleRequested>(&found->second);
        // The number tells a stale timeout from the current one. If request 4 failed and the story
        // was asked for again as request 5, the timeout of 4 finds 5 waiting and leaves it alone.
        if (!waiting || waiting->request != request)
            return;
        found->second = ArticleUnavailable { kit::no_answer_detail(rest_time_limit()) };
        changed(news, cx);
    });
}

void note_image_use(NewsStore& store, NewsImageEntry& entry, bool drawing)
{
    // A running count instead of a clock time, so no two uses are equal and the least recent is
    // always clear.
    entry.last_use = ++store.image_use.uses;
    if (drawing)
        entry.drawn_in = store.image_use.pass;
}

// Least recently used first. Never dropped: the image just loaded, the requests still waiting
// for their answer (so many fetches in flight may hold the map above the limit), and the images of the latest
// drawing pass, that is what the windows showed when they were last drawn. Dropping one of
// those would make its view ask for it again at its next render and, with more images on
// screen than the limit, fetch images round and round. So the map may exceed the limit by what
// one frame shows.
void keep_image_limit(NewsStore& store, std::string_view loaded)
{
    if (store.images.size() <= news_image_limit)
        return;
    auto const pass = store.image_use.pass;
    std::vector<std::pair<std::uint64_t, SymbolMap<NewsImageEntry>::iterator>> candidates;
    for (auto at = store.images.begin(); at != store.images.end(); ++at) {
        // Pass zero means nothing has been drawn yet, so no image counts as shown then.
        bool const shown = pass != 0 && at->second.drawn_in == pass;
        // A request still in flight stays: dropping it would fetch the image again when it comes.
        bool const pending = std::holds_alternative<NewsImageRequested>(at->second.state);
        if (!shown && !pending && at->first != loaded)
            candidates.emplace_back(at->second.last_use, at);
    }
    // Never more than there are candidates. Were the limit 100, then 104 images with two
    // candidates would lose those two and stay at 102.
    auto const excess
        = static_cast<std::ptrdiff_t>(std::min(store.images.size() - news_image_limit, candidates.size()));
    std::nth_element(candidates.begin(), candidates.begin() + excess, candidates.end(),
        [](auto const& a, auto const& b) { return a.first < b.first; });
    // The remaining candidates are iterators into the same map, so this relies on an erase leaving
    // the others valid.
    for (auto at = candidates.begin(); at != candidates.begin() + excess; ++at)
        store.images.erase(at->second);
}

} // namespace

gui::Entity<NewsStore> new_news_store(gui::App& app, NewsCommandSink net)
{
    NewsStore store;
    store.net = std::move(net);
    auto entity = app.new_entity(std::move(store));
    // The global holds only a weak handle. The returned entity is what keeps the store alive, so
    // the caller must hold on to it.
    app.set_global(NewsGlobal { entity.downgrade() });
    return entity;
}

std::optional<gui::Entity<NewsStore>> news_store_global(gui::App& app)
{
    auto const* global = app.try_global<NewsGlobal>();
    if (!global)
        return std::nullopt;
    return global->store.upgrade();
}

// Trims and upper-cases each symbol, then drops blanks and repeats while keeping the first-seen
// order: " abc", "ABC", "", "xy" becomes "ABC", "XY".
std::vector<std::string> normalize_news_symbols(std::span<std::string const> symbols)
{
    std::vector<std::string> normalised;
    for (auto const& symbol : symbols) {
        auto text = core::ascii_upper(core::trim(symbol));
        if (!text.empty() && std::find(normalised.begin(), normalised.end(), text) == normalised.end())
            normalised.push_back(std::move(text));
    }
    return normalised;
}

// Stores one view's filter and acts only if the union of all views changes. No value removes the
// view's filter, while an empty list keeps the view with nothing in it.
void set_view_news_symbols(
    NewsStore& store, NewsViewKey view, std::optional<std::vector<std::string>> symbols, gui::Context<NewsStore>& cx)
{
    if (symbols)
        store.view_symbols.insert_or_assign(view, normalize_news_symbols(*symbols));
    else
        store.view_symbols.erase(view);

    // Ordered sets, because set_difference needs sorted input. If A and B were wanted and the
    // union is now B and C, then C is added and A removed.
    std::set<std::string> united;
    for (auto const& [key, list] : store.view_symbols)
        united.insert(list.begin(), list.end());
    // A symbol that another view already wants ends here, with no command sent and no version
    // change.
    if (united == store.wanted)
        return;

    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::set_difference(
        united.begin(), united.end(), store.wanted.begin(), store.wanted.end(), std::back_inserter(added));
    std::set_difference(
        store.wanted.begin(), store.wanted.end(), united.begin(), united.end(), std::back_inserter(removed));

    // The command carries the whole union, not just the difference, and is built before the set is
    // moved away.
    store.net(net::command::SetNewsSymbols { std::vector<std::string>(united.begin(), united.end()) });
    store.wanted = std::move(united);

    for (auto const& symbol : removed)
        store.loading.erase(symbol);
    if (!added.empty()) {
        store.loading.insert(added.begin(), added.end());
        store.loading_timer = cx.spawn(end_loading_after_timeout);
    }

    // This must follow the replacement of `wanted`, which decides below whether an item stays.
    for (auto const& symbol : removed) {
        auto set = store.by_symbol.find(symbol);
        if (set == store.by_symbol.end())
            continue;
        // The keys are taken out of the index before the loop, since remove_item edits the sets in
        // by_symbol and would otherwise change the one being walked.
        auto const keys = std::move(set->second);
        store.by_symbol.erase(set);
        for (auto const key : keys) {
            auto item = store.items.find(key);
            if (item == store.items.end())
                continue;
            auto const& mentioned = item->second.symbols;
            // An item naming both A and B outlives the removal of A while B is wanted. It still
            // names A, which unindex tolerates because it returns when a symbol has no set.
            bool const still_wanted = std::any_of(mentioned.begin(), mentioned.end(),
                [&](std::string const& other) { return store.wanted.contains(other); });
            if (!still_wanted)
                remove_item(store, key);
        }
    }
    changed(store, cx);
}

void apply_news_items(NewsStore& store, net::event::NewsItems event, gui::Context<NewsStore>& cx)
{
    // Only an answer to the subscription ends the loading and clears the error; a live item says
    // nothing about either.
    if (!event.live) {
        store.loading.clear();
        store.error.reset();
    }
    for (auto& item : event.items) {
        auto const key = core::news_key(item);
        // Checked before the merge, which would make every item look known. An update to a stored
        // item therefore does not mark it unseen again.
        if (event.live && !store.items.contains(key))
            store.unseen.insert(key);
        merge_item(store, std::move(item));
    }
    // The limit is applied once per batch, after all merges. An item cut here loses its unseen
    // mark too.
    keep_newest_items(store);
    changed(store, cx);
}

void apply_news_article(NewsStore& store, core::NewsItem item, gui::Context<NewsStore>& cx)
{
    auto const key = core::news_key(item);
    if (store.items.contains(key)) {
        // Read before the item is moved into the merge.
        bool const has_body = item.body.has_value();
        merge_item(store, std::move(item));
        // An answer without a body still has to end the wait, and merge_item leaves the story
        // untouched in that case.
        if (!has_body)
            store.articles.insert_or_assign(key, ArticleUnavailable {});
    } else {
        // The item is not in the list, so only its story is kept; it gets no headline and no index
        // entry.
        store.articles.insert_or_assign(
            key, item.body ? loaded_article(*item.body) : ArticleState { ArticleUnavailable {} });
    }
    // Each path above has stored an article under this key, so `at` finds one.
    if (auto const* loaded = std::get_if<ArticleLoaded>(&store.articles.at(key)); loaded && loaded->story->image_url) {
        auto const url = *loaded->story->image_url;
        request_news_image(store, url, cx);
    }
    changed(store, cx);
}

void mark_news_article_failed(NewsStore& store, core::NewsKey key, std::string message, gui::Context<NewsStore>& cx)
{
    // Replacing the waiting state also disarms the pending timeout, which acts only on a story
    // still requested.
    store.articles.insert_or_assign(key, ArticleUnavailable { std::move(message) });
    changed(store, cx);
}

void news_subscription_failed(NewsStore& store, std::string message, gui::Context<NewsStore>& cx)
{
    // The headlines already held stay listed next to the error.
    store.error = std::move(message);
    store.loading.clear();
    changed(store, cx);
}

void retry_news_subscription(NewsStore& store, gui::Context<NewsStore>& cx)
{
    store.error.reset();
    // With nothing wanted there is nothing to ask for, and only the error is cleared. Otherwise
    // the full list is sent again and each symbol counts as loading.
    if (!store.wanted.empty()) {
        store.net(net::command::SetNewsSymbols { std::vector<std::string>(store.wanted.begin(), store.wanted.end()) });
        store.loading = store.wanted;
        store.loading_timer = cx.spawn(end_loading_after_timeout);
    }
    changed(store, cx);
}

void apply_news_image(
    NewsStore& store, std::string url, std::shared_ptr<gui::Image const> image, gui::Context<NewsStore>& cx)
{
    // An arriving image closes the current pass, so the next request made while drawing opens a
    // new one.
    store.image_use.pass_open = false;
    auto& entry = symbol_entry(store.images, url);
    if (image)
        entry.state = NewsImageLoaded { std::move(image) };
    else
        entry.state = NewsImageFailed {};
    // The use is noted without drawing: an arrival makes the image recent but does not count it as
    // shown.
    note_image_use(store, entry, false);
    keep_image_limit(store, url);
    changed(store, cx);
}

void request_news_article(NewsStore& store, core::NewsKey key, ArticleRetry retry, gui::Context<NewsStore>& cx)
{
    auto const found = store.articles.find(key);
    // A story that is waiting or loaded is not asked for again. An unavailable one is, but only
    // when the caller passes ArticleRetry::Yes.
    bool const ask = found == store.articles.end()
        || (retry == ArticleRetry::Yes && std::holds_alternative<ArticleUnavailable>(found->second));
    if (!ask)
        return;
    auto const request = ++store.article_requests;
    store.articles.insert_or_assign(key, ArticleRequested { request });
    store.net(net::command::FetchNewsArticle { key });
    auto& app = cx.app();
    // The timeout is not cancelled when an answer comes. It runs anyway, and end_article_wait then
    // finds no matching request. The weak handle keeps it from holding the store alive.
    app.foreground().schedule_at(app.clock().now() + rest_time_limit(),
        [weak = cx.weak_entity(), key, request, &app] { end_article_wait(weak, key, request, app); });
    changed(store, cx);
}

// Fetches an image once and records its use, also grouping requests into drawing passes for
// keep_image_limit. Requests for a and b while drawing share pass 1. After an image arrives, a
// drawing request for c opens pass 2, and a and b count as shown only if requested again.
void request_news_image(NewsStore& store, std::string_view url, gui::Context<NewsStore>& cx)
{
    bool const drawing = cx.app().drawing_window() != nullptr;
    if (drawing && !store.image_use.pass_open)
        ++store.image_use.pass;
    store.image_use.pass_open = drawing;

    // A known image is not fetched again, whatever its state, a failed one included. Noting a use
    // is no visible change, so nothing is notified and drawing does not trigger itself.
    if (auto found = store.images.find(url); found != store.images.end()) {
        note_image_use(store, found->second, drawing);
        return;
    }
    auto& entry = store.images.try_emplace(std::string(url)).first->second;
    note_image_use(store, entry, drawing);
    // The limit is not applied here but when the answer arrives, so the map can grow while fetches
    // are open.
    store.net(net::command::FetchNewsImage { std::string(url) });
    changed(store, cx);
}

// The pointers lead into the store's items, so they must not be kept past a change that may remove
// one. Symbols are looked up as given, without normalising.
std::vector<core::NewsItem const*> news_items_for_symbols(NewsStore const& store, std::span<std::string const> symbols)
{
    NewsKeySet taken;
    std::vector<core::NewsItem const*> found;
    for (auto const& symbol : symbols) {
        auto set = store.by_symbol.find(symbol);
        if (set == store.by_symbol.end())
            continue;
        for (auto const key : set->second) {
            // An item listed under several of the symbols is returned once.
            if (!taken.insert(key).second)
                continue;
            if (auto item = store.items.find(key); item != store.items.end())
                found.push_back(&item->second);
        }
    }
    std::sort(found.begin(), found.end(), [](core::NewsItem const* a, core::NewsItem const* b) {
        // Newest first, with id and then kind settling equal timestamps so the order does not
        // change between calls.
        return std::tie(a->timestamp, a->id, a->kind) > std::tie(b->timestamp, b->id, b->kind);
    });
    return found;
}

std::optional<ArticleState> news_article_state(NewsStore const& store, core::NewsKey key)
{
    if (auto found = store.articles.find(key); found != store.articles.end())
        return found->second;
    return std::nullopt;
}

std::optional<NewsImageState> news_image_state(NewsStore const& store, std::string_view url)
{
    if (auto found = store.images.find(url); found != store.images.end())
        return found->second.state;
    return std::nullopt;
}

// Drops the headlines, stories and marks but keeps the views' filters, the wanted symbols and the
// images. The wanted symbols count as loading again.
void reset_news(NewsStore& store, gui::Context<NewsStore>& cx)
{
    store.items.clear();
    store.by_symbol.clear();
    store.articles.clear();
    store.unseen.clear();
    store.error.reset();
    store.loading = store.wanted;
    changed(store, cx);
}

} // namespace kovex::app
