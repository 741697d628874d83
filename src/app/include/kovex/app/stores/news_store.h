// The news of the UI side: the headlines of the symbols the news views want, the full stories
// asked for, the story images, and the union of the views' symbol filters that the account
// socket is subscribed to.
#pragma once

#include <kovex/app/stores/symbol_map.h>
#include <kovex/core/news/news_body.h>
#include <kovex/core/news/news_item.h>
#include <kovex/net/commands.h>
#include <kovex/net/events.h>

#include <gui/app.h>
#include <gui/executor.h>
#include <gui/scene.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace kovex::app {

// Where the store's commands go: the application passes one that sends on the network
// handle; tests record them.
using NewsCommandSink = std::function<void(net::NetCommand)>;

struct NewsKeyHash {
    std::size_t operator()(core::NewsKey key) const noexcept
    {
        return std::hash<std::int64_t> {}(key.id) * 2 + static_cast<std::size_t>(key.kind);
    }
};

template<typename V>
using NewsKeyMap = std::unordered_map<core::NewsKey, V, NewsKeyHash>;
using NewsKeySet = std::unordered_set<core::NewsKey, NewsKeyHash>;

// One news view: the id of its entity.
using NewsViewKey = gui::EntityId;

// The full story: asked for, loaded (its body reduced to the safe subset, the excerpt and the
// first picture), or unavailable (the fetch failed, got no answer in time, or the story has no
// body).
struct ArticleRequested {
    std::uint64_t request { 0 }; // the store's count of story requests when it was asked for
    bool operator==(ArticleRequested const&) const = default;
};
struct ArticleLoaded {
    std::shared_ptr<core::NewsBody const> story;
};
struct ArticleUnavailable {
    // The server's text, or the no-answer text after the time limit; empty when the answer had
    // no story text.
    std::string message;
    bool operator==(ArticleUnavailable const&) const = default;
};
using ArticleState = std::variant<ArticleRequested, ArticleLoaded, ArticleUnavailable>;

struct NewsImageRequested {
    bool operator==(NewsImageRequested const&) const = default;
};
struct NewsImageLoaded {
    std::shared_ptr<gui::Image const> image;
};
struct NewsImageFailed {
    bool operator==(NewsImageFailed const&) const = default;
};
using NewsImageState = std::variant<NewsImageRequested, NewsImageLoaded, NewsImageFailed>;

// An image with what the limit needs to choose which images to drop.
struct NewsImageEntry {
    NewsImageState state;
    std::uint64_t last_use { 0 }; // the store's use count when it was last asked for or loaded
    std::uint64_t drawn_in { 0 }; // the drawing pass that last asked for it; 0 for none
};

// How the image limit tells the images being shown from the others: the requests made while
// a window is being drawn, with no image arrival or request outside drawing in between, form
// one drawing pass.
struct NewsImageUse {
    std::uint64_t uses { 0 };
    std::uint64_t pass { 0 };
    bool pass_open { false };
};

struct NewsStore {
    std::optional<std::string> error; // the last subscription failure
    gui::Task<> loading_timer;
    NewsCommandSink net;
    NewsKeyMap<core::NewsItem> items; // at most news_item_limit
    SymbolMap<NewsKeySet> by_symbol; // the items that mention each symbol
    NewsKeyMap<ArticleState> articles;
    SymbolMap<NewsImageEntry> images; // by address; at most news_image_limit, but for the images being shown
    NewsKeySet unseen; // arrived live and were new
    std::unordered_map<NewsViewKey, std::vector<std::string>> view_symbols; // normalised filters
    std::set<std::string> loading; // asked for, not answered yet
    std::set<std::string> wanted; // the union of the filters, byte-wise ascending
    std::uint64_t version { 0 }; // raised by every change
    std::uint64_t article_requests { 0 };
    NewsImageUse image_use;
};

// Makes the store reachable from anywhere.
struct NewsGlobal {
    gui::WeakEntity<NewsStore> store;
};

inline constexpr std::size_t news_item_limit = 3000;
inline constexpr std::size_t news_image_limit = 300;
inline constexpr gui::Duration news_loading_timeout = std::chrono::seconds(15);

// An empty store, registered in NewsGlobal.
gui::Entity<NewsStore> new_news_store(gui::App& app, NewsCommandSink net);
// The store registered in NewsGlobal, while it lives.
std::optional<gui::Entity<NewsStore>> news_store_global(gui::App& app);

// Trimmed, upper-cased (ASCII letters), without empty ones, each once, in first-seen order.
std::vector<std::string> normalize_news_symbols(std::span<std::string const> symbols);

// A view sets its filter, or removes it with none when it goes away. A change of the union
// sends SetNewsSymbols, marks the added symbols loading and drops the news nobody wants.
void set_view_news_symbols(
    NewsStore& store, NewsViewKey view, std::optional<std::vector<std::string>> symbols, gui::Context<NewsStore>& cx);

// Live items (account-socket pushes) that are new become unseen; a subscription answer ends the
// loading state and clears the error. Keeps the newest news_item_limit items.
void apply_news_items(NewsStore& store, net::event::NewsItems event, gui::Context<NewsStore>& cx);

// A fetched story; its picture is asked for.
void apply_news_article(NewsStore& store, core::NewsItem item, gui::Context<NewsStore>& cx);
// `message` is the server's text.
void mark_news_article_failed(NewsStore& store, core::NewsKey key, std::string message, gui::Context<NewsStore>& cx);
void news_subscription_failed(NewsStore& store, std::string message, gui::Context<NewsStore>& cx);
// After a failed subscription: SetNewsSymbols again with the wanted symbols, which are loading
// again (for at most news_loading_timeout); the error goes.
void retry_news_subscription(NewsStore& store, gui::Context<NewsStore>& cx);

// The decoded image, or null when the download or the decoding failed.
void apply_news_image(
    NewsStore& store, std::string url, std::shared_ptr<gui::Image const> image, gui::Context<NewsStore>& cx);

enum class ArticleRetry : std::uint8_t { No, Yes };

// Asks for a story never asked for, or, with a retry, one that was unavailable; otherwise does
// nothing. A story still asked for after app::rest_time_limit() becomes unavailable with the
// no-answer text; its answer may still come.
void request_news_article(NewsStore& store, core::NewsKey key, ArticleRetry retry, gui::Context<NewsStore>& cx);

// Asks for an image not held yet; for one held it only counts as used (views showing an image
// call it at every render, so the image limit keeps what is on screen).
void request_news_image(NewsStore& store, std::string_view url, gui::Context<NewsStore>& cx);

// The items under any of the symbols, each once, newest first (then larger id, then larger
// kind). The pointers are valid until the store next changes.
std::vector<core::NewsItem const*> news_items_for_symbols(NewsStore const& store, std::span<std::string const> symbols);

std::optional<ArticleState> news_article_state(NewsStore const& store, core::NewsKey key);
std::optional<NewsImageState> news_image_state(NewsStore const& store, std::string_view url);

// Sign-out: forgets the news but keeps the views' filters and the images; every wanted symbol
// is loading again until the next subscription answer.
void reset_news(NewsStore& store, gui::Context<NewsStore>& cx);

} // namespace kovex::app
