// The news store: the union of the views' filters and its command, what is dropped with a
// symbol or over the limits, the unseen marks, the story and image requests, the loading
// time-out and the sign-out reset.
#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/news_store.h>
#include <kovex/kit/prim/failed_state.h>

#include <gui/app.h>
#include <gui/elements/div.h>
#include <gui/test.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the news store inside a test app, with the network replaced by a list of the commands it
// would have sent. A fixture opens views, delivers items and images, and counts notifications, and
// the tests read the store after each step. News comes in two ways, as the answer to a
// subscription or as a live push, and several rules depend on which it was. Time-outs run on the
// test app's clock and fire only when a test advances it. Item times are minutes from a fixed
// start, so a larger minute means a newer story.
core::NewsItem news(
    std::int64_t id, std::vector<std::string> symbols, int minute = 0, std::optional<std::string> body = std::nullopt)
{
    core::NewsItem item;
    item.id = id;
    item.title = "Story " + std::to_string(id);
    item.symbols = std::move(symbols);
    item.timestamp = core::NewsTime { std::chrono::minutes(minute) };
    item.body = std::move(body);
    return item;
}

// The kind is part of the key, so a press release with the same id is a different entry and is not
// found through this helper.
core::NewsKey key_of(std::int64_t id)
{
    return core::NewsKey { id, core::NewsKind::News };
}

// The order of the members matters. The app must exist before the store, and the command list and
// the counter before the callbacks that write to them. Destruction runs backwards, so the
// subscription and the store go before what they refer to.
struct NewsFixture {
    gui::TestApp t;
    std::vector<net::NetCommand> sent;
    // Commands are recorded in the order the store issues them and nothing answers them; a test
    // plays the server by calling the apply functions itself.
    gui::Entity<NewsStore> store
        = new_news_store(t.app(), [this](net::NetCommand command) { sent.push_back(std::move(command)); });
    int notices = 0;
    // Held as a member so that the observer stays registered for the fixture's whole life.
    gui::Subscription watch = t.app().observe(store, [this](gui::Entity<NewsStore>, gui::App&) { ++notices; });

    template<typename F>
    void update(F&& fn)
    {
        store.update(t.app(), [&](NewsStore& state, gui::Context<NewsStore>& cx) { fn(state, cx); });
    }
    NewsStore const& read() { return store.read(t.app()); }

    // An empty optional closes the view, which is different from a view with an empty list. The id
    // is made up from the number, so no real view is needed, and reusing a number replaces that
    // view's filter.
    void set_view(std::uint32_t view, std::optional<std::vector<std::string>> symbols)
    {
        update([&](NewsStore& state, auto& cx) {
            set_view_news_symbols(state, gui::EntityId::from_halves(view, 1), std::move(symbols), cx);
        });
    }
    // The live flag separates a push from the answer to a subscription: only a push marks new
    // items unseen, and only an answer ends loading.
    void deliver(std::vector<core::NewsItem> items, bool live)
    {
        update([&](NewsStore& state, auto& cx) { apply_news_items(state, { std::move(items), live }, cx); });
    }
    void request_image(std::string const& url)
    {
        update([&](NewsStore& state, auto& cx) { request_news_image(state, url, cx); });
    }
    // The image has no content but the pointer is not null, which is what makes it count as
    // loaded; a null pointer reports a failed fetch.
    void load_image(std::string const& url)
    {
        update([&](NewsStore& state, auto& cx) {
            apply_news_image(state, url, std::make_shared<gui::Image const>(), cx);
        });
    }

    // The lookup gives pointers to items, so the titles are copied out and the result stays valid
    // when a later update drops or replaces those items.
    std::vector<std::string> listed(std::vector<std::string> const& symbols)
    {
        std::vector<std::string> titles;
        for (auto const* item : news_items_for_symbols(read(), symbols))
            titles.push_back(item->title);
        return titles;
    }
    int count_sent(std::string_view name) const
    {
        return static_cast<int>(std::count_if(
            sent.begin(), sent.end(), [&](net::NetCommand const& c) { return net::command_name(c) == name; }));
    }
    // Repeats are kept, so an image fetched twice shows up as two entries.
    std::vector<std::string> image_fetches() const
    {
        std::vector<std::string> urls;
        for (auto const& command : sent)
            if (auto const* fetch = std::get_if<net::command::FetchNewsImage>(&command))
                urls.push_back(fetch->url);
        return urls;
    }
};

TEST(NewsStoreFilters, TheUnionOfTheViewsIsSubscribedOnceAndClosingARedundantViewSendsNothing)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "aapl", "MSFT" });
    f.set_view(2, std::vector<std::string> { "msft" });
    // The union is upper-cased and holds MSFT once, although two views ask for it in different
    // spellings. The second view adds nothing, which is why only one command and one notice
    // follow.
    EXPECT_THAT(f.read().wanted, ElementsAre("AAPL", "MSFT"));
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_THAT(std::get<net::command::SetNewsSymbols>(f.sent[0]).symbols, ElementsAre("AAPL", "MSFT"));
    EXPECT_EQ(f.notices, 1);

    auto const version = f.read().version;
    // MSFT is still wanted by the first view, so the union stays the same. Nothing is sent and the
    // version does not move; only the view's own entry goes.
    f.set_view(2, std::nullopt);
    EXPECT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.notices, 1);
    EXPECT_EQ(f.read().version, version);
    EXPECT_THAT(f.read().wanted, ElementsAre("AAPL", "MSFT"));
    EXPECT_EQ(f.read().view_symbols.size(), 1u);
}

TEST(NewsStoreFilters, NormalisingTrimsUpperCasesAndKeepsTheFirstOfRepeats)
{
    struct Case {
        std::vector<std::string> symbols;
        std::vector<std::string> expected;
    };
    // The order of first appearance is kept, not sorted, and a repeat is recognised after trimming
    // and upper-casing: " aapl " and "aapl" are one symbol, held at the first one's place. Tabs
    // and line breaks are trimmed like spaces, while the dot inside "brk.b" stays.
    for (auto const& [symbols, expected] : std::array<Case, 4> { {
             { { " aapl ", "", "  ", "MSFT", "aapl", "msft", "brk.b" }, { "AAPL", "MSFT", "BRK.B" } },
             { { "tsla", "\tTsLa\n", "spy" }, { "TSLA", "SPY" } },
             { { " ", "" }, {} },
             { {}, {} },
         } })
        EXPECT_EQ(normalize_news_symbols(symbols), expected) << ::testing::PrintToString(symbols);
}

TEST(NewsStoreFilters, ARemovedSymbolTakesOnlyTheItemsNoWantedSymbolMentions)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "AAPL", "MSFT" });
    // Only the first item brings a body, and a body that arrives with an item is stored as its
    // story at once, which gives the one article checked below.
    f.deliver(
        { news(1, { "AAPL" }, 1, "<p>only apple</p>"), news(2, { "AAPL", "MSFT" }, 2), news(3, { "MSFT" }, 3) }, true);
    ASSERT_EQ(f.read().articles.size(), 1u);

    // Story 1 names only AAPL, so it goes along with its article and its unseen mark. Story 2
    // names AAPL too but stays, because MSFT is still wanted.
    f.set_view(1, std::vector<std::string> { "MSFT" });
    auto const& store = f.read();
    EXPECT_FALSE(store.items.contains(key_of(1)));
    EXPECT_FALSE(store.articles.contains(key_of(1)));
    EXPECT_FALSE(store.unseen.contains(key_of(1)));
    EXPECT_FALSE(store.by_symbol.contains("AAPL"));
    EXPECT_THAT(f.listed({ "MSFT" }), ElementsAre("Story 3", "Story 2"));
    EXPECT_EQ(f.count_sent("SetNewsSymbols"), 2);
}

TEST(NewsStoreItems, ANewerCopyWithoutASymbolLeavesThatSymbolsList)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "AAPL", "MSFT" });
    f.deliver({ news(1, { "AAPL", "MSFT" }, 1) }, false);
    // The same key again with a shorter symbol list: the newer copy replaces the old one, so the
    // item has to leave the AAPL index as well.
    f.deliver({ news(1, { "MSFT" }, 1) }, true);
    EXPECT_THAT(f.listed({ "AAPL" }), IsEmpty());
    EXPECT_THAT(f.listed({ "MSFT", "AAPL" }), ElementsAre("Story 1"));

    // A story answer naming no symbols keeps the item where it is listed.
    f.update([&](NewsStore& state, auto& cx) { apply_news_article(state, news(1, {}, 1, "<p>Full story</p>"), cx); });
    // An empty symbol list in a story answer means nothing was said about symbols. Treating it as
    // a new list would remove the story from every view just as it was opened.
    EXPECT_THAT(f.listed({ "MSFT" }), ElementsAre("Story 1"));
}

TEST(NewsStoreItems, OnlyNewLiveItemsBecomeUnseen)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "AAPL" });
    f.deliver({ news(1, { "AAPL" }) }, false);
    f.deliver({ news(1, { "AAPL" }), news(2, { "AAPL" }) }, true);
    f.deliver({ news(3, { "AAPL" }) }, false);
    // Item 1 was already held when the push came, item 3 came in an answer, and only item 2 was
    // both new and live.
    EXPECT_EQ(f.read().unseen, NewsKeySet { key_of(2) });
    EXPECT_EQ(f.read().items.size(), 3u);
}

TEST(NewsStoreItems, ListsNewestFirstThenByLargerIdThenKind)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "AAPL", "MSFT" });
    auto release = news(5, { "MSFT" }, 9);
    release.kind = core::NewsKind::PressRelease;
    release.title = "Release 5";
    f.deliver({ news(4, { "AAPL" }, 9), news(5, { "AAPL", "MSFT" }, 9), release, news(9, { "MSFT" }, 1) }, false);
    // Story 9 has the largest id but the oldest minute, so time decides first. Among those at
    // minute 9, id 5 comes before id 4, and the press release before the news item of the same id.
    // Story 5 matches both symbols and is still listed once.
    EXPECT_THAT(f.listed({ "AAPL", "MSFT" }), ElementsAre("Release 5", "Story 5", "Story 4", "Story 9"));
}

TEST(NewsStoreItems, OverTheLimitTheOldestGoWithTheirStories)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "AAPL" });
    std::vector<core::NewsItem> items;
    // Delivered newest first, so that arrival order and age disagree.
    for (int id = 3004; id >= 0; --id)
        items.push_back(news(id, { "AAPL" }, id, id < 10 ? std::optional<std::string>("<p>story</p>") : std::nullopt));
    f.deliver(std::move(items), true);

    auto const& store = f.read();
    // 3,005 items arrive and the five oldest, ids 0 to 4, have to go. They are the last in the
    // batch, so dropping by arrival order would remove the wrong ones.
    EXPECT_EQ(store.items.size(), news_item_limit);
    for (std::int64_t id = 0; id < 5; ++id) {
        EXPECT_FALSE(store.items.contains(key_of(id))) << id;
        EXPECT_FALSE(store.articles.contains(key_of(id))) << id;
        EXPECT_FALSE(store.unseen.contains(key_of(id))) << id;
    }
    EXPECT_TRUE(store.items.contains(key_of(5)));
    // Ids 0 to 9 came with a story; five of them went with their items, which leaves 5 to 9.
    EXPECT_EQ(store.articles.size(), 5u);
    EXPECT_EQ(store.unseen.size(), news_item_limit);
    // The symbol index must shrink with the items, or it would keep keys that no longer lead
    // anywhere.
    EXPECT_EQ(store.by_symbol.at("AAPL").size(), news_item_limit);
}

TEST(NewsStoreArticles, AStoryIsAskedForAgainOnlyWhenUnavailableAndRetried)
{
    enum class Start { Absent, Requested, Loaded, Unavailable };
    struct Case {
        Start start;
        ArticleRetry retry;
        bool asks;
    };
    // Every start state is paired with both retry choices. Only an absent story, or an unavailable
    // one with a retry, sends a command; a retry neither repeats a request under way nor fetches a
    // loaded story again.
    for (auto const& c : std::array<Case, 8> { {
             { Start::Absent, ArticleRetry::No, true },
             { Start::Absent, ArticleRetry::Yes, true },
             { Start::Requested, ArticleRetry::No, false },
             { Start::Requested, ArticleRetry::Yes, false },
             { Start::Loaded, ArticleRetry::No, false },
             { Start::Loaded, ArticleRetry::Yes, false },
             { Start::Unavailable, ArticleRetry::No, false },
             { Start::Unavailable, ArticleRetry::Yes, true },
         } }) {
        auto const start = c.start;
        auto const retry = c.retry;
        auto const asks = c.asks;
        NewsFixture f;
        f.update([&](NewsStore& news_store, auto& cx) {
            // The loaded and unavailable states are reached through a request, as they are in use,
            // so the setup itself may send and notify. That is why the counts are taken afterwards
            // and only the differences are checked.
            if (start != Start::Absent)
                request_news_article(news_store, key_of(7), ArticleRetry::No, cx);
            if (start == Start::Loaded)
                apply_news_article(news_store, news(7, { "AAPL" }, 0, "<p>text</p>"), cx);
            if (start == Start::Unavailable)
                mark_news_article_failed(news_store, key_of(7), "not found", cx);
        });
        auto const sent_before = f.sent.size();
        auto const notices_before = f.notices;
        f.update([&](NewsStore& news_store, auto& cx) { request_news_article(news_store, key_of(7), retry, cx); });
        auto const context = ::testing::Message()
            << "start " << static_cast<int>(start) << " retry " << static_cast<int>(retry);
        EXPECT_EQ(f.sent.size() - sent_before, asks ? 1u : 0u) << context;
        EXPECT_EQ(f.notices - notices_before, asks ? 1 : 0) << context;
        if (asks) {
            EXPECT_EQ(std::get<net::command::FetchNewsArticle>(f.sent.back()).key, key_of(7)) << context;
            // A retry also puts the story back to requested, so the old failure is no longer shown
            // while the new answer is awaited.
            EXPECT_TRUE(std::holds_alternative<ArticleRequested>(*news_article_state(f.read(), key_of(7)))) << context;
        }
    }
}

// Gives nothing both for a story never asked for and for one in another state, so a comparison
// with a text fails in either case without dereferencing an empty state.
std::optional<std::string> unavailable_text(NewsFixture& f, core::NewsKey key)
{
    auto const state = news_article_state(f.read(), key);
    auto const* unavailable = state ? std::get_if<ArticleUnavailable>(&*state) : nullptr;
    return unavailable ? std::optional(unavailable->message) : std::nullopt;
}

TEST(NewsStoreArticles, AFailedStoryKeepsTheServersText)
{
    NewsFixture f;
    f.update([&](NewsStore& news_store, auto& cx) {
        request_news_article(news_store, key_of(7), ArticleRetry::No, cx);
        mark_news_article_failed(news_store, key_of(7), "story not found", cx);
    });
    EXPECT_EQ(unavailable_text(f, key_of(7)), "story not found");
}

TEST(NewsStoreArticles, AStoryWithoutAnAnswerInTheTimeLimitIsUnavailableWithTheNoAnswerText)
{
    NewsFixture f;
    auto const ask = [&](std::int64_t id, ArticleRetry retry) {
        f.update([&](NewsStore& news_store, auto& cx) { request_news_article(news_store, key_of(id), retry, cx); });
    };
    ask(1, ArticleRetry::No);
    ask(2, ArticleRetry::No);
    f.update([&](NewsStore& news_store, auto& cx) {
        apply_news_article(news_store, news(2, { "AAPL" }, 0, "<p>text</p>"), cx);
    });
    // One millisecond short of the limit the story must still be waiting; the next step lands
    // exactly on it.
    f.t.advance_clock(rest_time_limit() - 1ms);
    EXPECT_TRUE(std::holds_alternative<ArticleRequested>(*news_article_state(f.read(), key_of(1))));

    auto const notices = f.notices;
    f.t.advance_clock(1ms);
    auto const no_answer = kit::no_answer_detail(rest_time_limit());
    EXPECT_EQ(unavailable_text(f, key_of(1)), no_answer);
    EXPECT_TRUE(std::holds_alternative<ArticleLoaded>(*news_article_state(f.read(), key_of(2)))) << "answered in time";
    // Only one notice: story 2 was answered, so its own limit passes without changing or
    // announcing anything.
    EXPECT_EQ(f.notices, notices + 1);

    // A retry waits its own full limit: the first request's timer has no say over it.
    ask(1, ArticleRetry::Yes);
    // The limit is counted from the retry. A timer that checked only whether the story is still
    // waiting, and not which request it belongs to, could end this one too early.
    f.t.advance_clock(rest_time_limit() - 1ms);
    EXPECT_TRUE(std::holds_alternative<ArticleRequested>(*news_article_state(f.read(), key_of(1))));
    f.t.advance_clock(1ms);
    EXPECT_EQ(unavailable_text(f, key_of(1)), no_answer);

    // A late answer still shows.
    f.update([&](NewsStore& news_store, auto& cx) {
        apply_news_article(news_store, news(1, { "AAPL" }, 0, "<p>late</p>"), cx);
    });
    // An answer replaces the unavailable state even after the time limit, so a slow server does
    // not cost the reader the story.
    EXPECT_TRUE(std::holds_alternative<ArticleLoaded>(*news_article_state(f.read(), key_of(1))));
}

TEST(NewsStoreArticles, AStoryOutsideTheListIsKeptAsTextAndOneWithoutBodyIsUnavailable)
{
    NewsFixture f;
    f.update([&](NewsStore& news_store, auto& cx) {
        apply_news_article(news_store, news(1, { "AAPL" }, 0, "<p>Hello <b>there</b></p><script>x</script>"), cx);
        apply_news_article(news_store, news(2, { "AAPL" }), cx);
    });
    // A story answer does not put its item in the list; only the article is kept.
    EXPECT_TRUE(f.read().items.empty());
    auto const loaded = std::get<ArticleLoaded>(*news_article_state(f.read(), key_of(1)));
    // The script element goes together with its content, while the plain markup stays. The excerpt
    // is the same text with no tags at all.
    EXPECT_EQ(loaded.story->html, "<p>Hello <b>there</b></p>");
    EXPECT_EQ(loaded.story->excerpt, "Hello there");
    EXPECT_TRUE(std::holds_alternative<ArticleUnavailable>(*news_article_state(f.read(), key_of(2))));
    // A story nobody asked for has no state, which is different from one that was answered without
    // a body.
    EXPECT_EQ(news_article_state(f.read(), key_of(3)), std::nullopt);
}

TEST(NewsStoreImages, AnImageSharedByTwoStoriesIsFetchedOnce)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "AAPL" });
    f.deliver({ news(1, { "AAPL" }) }, false);
    auto const body = std::string(R"(<img src="https://img.example/a.png"><p>text</p>)");
    // The store itself asks for the images a story's body names. The second story finds the image
    // already requested, so no second fetch goes out.
    f.update([&](NewsStore& news_store, auto& cx) {
        apply_news_article(news_store, news(1, { "AAPL" }, 0, body), cx);
        apply_news_article(news_store, news(2, { "AAPL" }, 0, body), cx);
    });
    EXPECT_THAT(f.image_fetches(), ElementsAre("https://img.example/a.png"));

    // The null image stands for a failed fetch. The failure is remembered, so asking again sends
    // nothing.
    f.update(
        [&](NewsStore& news_store, auto& cx) { apply_news_image(news_store, "https://img.example/a.png", {}, cx); });
    f.request_image("https://img.example/a.png");
    EXPECT_EQ(f.image_fetches().size(), 1u) << "a failed image is not asked for again";
    EXPECT_TRUE(std::holds_alternative<NewsImageFailed>(*news_image_state(f.read(), "https://img.example/a.png")));
}

std::string image_url(int index)
{
    return "https://img.example/" + std::to_string(index) + ".png";
}

TEST(NewsStoreImages, OverTheLimitTheLeastRecentlyUsedImageGoes)
{
    NewsFixture f;
    for (int index = 0; index < 300; ++index) {
        f.request_image(image_url(index));
        f.load_image(image_url(index));
    }
    // Image 0 is the oldest by arrival, but asking for it again counts as use and moves it to the
    // newest end. When image 300 becomes the 301st, image 1 is therefore the one that goes.
    f.request_image(image_url(0));
    f.request_image(image_url(300));
    f.load_image(image_url(300));

    auto const& images = f.read().images;
    EXPECT_EQ(images.size(), news_image_limit);
    EXPECT_TRUE(images.contains(image_url(0))) << "asked for again just now";
    EXPECT_FALSE(images.contains(image_url(1)));
    EXPECT_TRUE(images.contains(image_url(2)));
    EXPECT_TRUE(images.contains(image_url(300)));
}

TEST(NewsStoreImages, AnImageStillBeingFetchedIsNeverEvicted)
{
    struct Case {
        int pending; // the oldest images, asked for and not yet answered
        int loaded;
        std::size_t kept; // after one more image arrives
    };
    // With 299 loaded the new image makes 300, which is just within the limit. With 50 pending and
    // 250 loaded it makes 301, and one finished image goes. With 300 pending there is no older
    // finished image to give up, so the store stays at 301 until answers come.
    for (auto const& c : std::array<Case, 3> { {
             { 0, 299, 300 },
             { 50, 250, 300 },
             { 300, 0, 301 },
         } }) {
        NewsFixture f;
        for (int index = 0; index < c.pending; ++index)
            f.request_image(image_url(index));
        for (int index = c.pending; index < c.pending + c.loaded; ++index) {
            f.request_image(image_url(index));
            f.load_image(image_url(index));
        }
        auto const last = image_url(c.pending + c.loaded);
        f.request_image(last);
        f.load_image(last);
        auto const& images = f.read().images;
        EXPECT_EQ(images.size(), c.kept) << c.pending;
        // The pending images are the oldest of all, so going by age alone would drop them first.
        // Their answers would then arrive for images the store no longer knows.
        for (int index = 0; index < c.pending; ++index)
            ASSERT_TRUE(images.contains(image_url(index))) << c.pending << " " << index;
        EXPECT_TRUE(images.contains(last)) << c.pending;
        // True only for the middle case, where the total is 301 and a finished image exists; the
        // one to go is index 50, the first after the pending ones.
        if (c.loaded > 0 && c.pending + c.loaded + 1 > 300) {
            EXPECT_FALSE(images.contains(image_url(c.pending))) << "the oldest finished image goes";
        }
    }
}

TEST(NewsStoreImages, ImagesAWindowShowsAreNeverDroppedSoNothingIsFetchedTwice)
{
    // One count is exactly at the image limit and one is above it, so the second can only hold if
    // the store goes over its limit for images a window is showing.
    for (int const shown : { 300, 310 }) {
        NewsFixture f;
        int renders = 0;
        // Every render asks for all the images shown, which is how the store learns they are in
        // use. If one of them were dropped, the redraw would fetch it again, its arrival would
        // push out another, and the fetching would never end.
        f.t.draw({ 100, 100 }, [&] {
            ++renders;
            f.update([&](NewsStore& news_store, auto& cx) {
                for (int index = 0; index < shown; ++index)
                    request_news_image(news_store, image_url(index), cx);
            });
            return gui::AnyElement(gui::div());
        });
        for (int index = 0; index < shown; ++index)
            f.load_image(image_url(index));
        f.t.run_until_parked();
        // Off-screen images keep arriving; each arrival redraws the window.
        for (int extra = 0; extra < 20; ++extra) {
            f.request_image(image_url(1000 + extra));
            f.load_image(image_url(1000 + extra));
            f.t.run_until_parked();
        }
        // Proves that the arrivals really caused redraws; with no redraws the checks below would
        // mean little.
        EXPECT_GT(renders, 20) << shown;
        // One fetch for each image shown and one for each of the 20 extras; a higher number means
        // an image was dropped and asked for again.
        EXPECT_EQ(f.image_fetches().size(), static_cast<std::size_t>(shown + 20)) << shown;
        // Going over the limit is bounded: beside the images shown, at most one off-screen image
        // may remain, so the 20 extras do not pile up.
        EXPECT_LE(f.read().images.size(), static_cast<std::size_t>(shown + 1)) << shown;
        for (int index = 0; index < shown; ++index)
            ASSERT_TRUE(std::holds_alternative<NewsImageLoaded>(*news_image_state(f.read(), image_url(index))))
                << shown << " " << index;
    }
}

TEST(NewsStoreLoading, TheTimeOutEndsLoadingFifteenSecondsAfterTheLastAddition)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "AAPL" });
    f.t.advance_clock(10s);
    f.set_view(2, std::vector<std::string> { "MSFT" });
    EXPECT_THAT(f.read().loading, ElementsAre("AAPL", "MSFT"));

    auto const notices = f.notices;
    // This is 16 s after the first view but 6 s after the second. Adding MSFT restarted the wait
    // for both symbols, so AAPL is still loading as well.
    f.t.advance_clock(6s);
    EXPECT_THAT(f.read().loading, ElementsAre("AAPL", "MSFT")) << "the first time-out was replaced";
    EXPECT_EQ(f.notices, notices);

    // Now 15 s have passed since the second view, and both symbols end together with a single
    // notice.
    f.t.advance_clock(9s);
    EXPECT_THAT(f.read().loading, IsEmpty());
    EXPECT_EQ(f.notices, notices + 1);
}

TEST(NewsStoreLoading, AnswersFailuresAndRemovalsEndLoading)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "AAPL", "MSFT", "TSLA" });
    f.set_view(1, std::vector<std::string> { "AAPL", "MSFT" });
    // TSLA was removed before any answer came, so it must leave the loading set by itself; no
    // answer for it is to be expected.
    EXPECT_THAT(f.read().loading, ElementsAre("AAPL", "MSFT"));

    f.update([](NewsStore& news_store, auto& cx) { news_subscription_failed(news_store, "news unavailable", cx); });
    EXPECT_THAT(f.read().loading, IsEmpty());
    EXPECT_EQ(f.read().error, "news unavailable");

    f.set_view(2, std::vector<std::string> { "SPY" });
    // An empty push changes nothing here, while an empty answer does: it says there is no news,
    // which ends the loading and clears the earlier error.
    f.deliver({}, true);
    EXPECT_THAT(f.read().loading, ElementsAre("SPY")) << "a live push is no answer";
    f.deliver({}, false);
    EXPECT_THAT(f.read().loading, IsEmpty());
    EXPECT_EQ(f.read().error, std::nullopt);
}

TEST(NewsStoreLoading, ARetryAfterAFailedSubscriptionAsksForTheWantedSymbolsAgain)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "MSFT", "AAPL" });
    f.update([](NewsStore& news_store, auto& cx) { news_subscription_failed(news_store, "news unavailable", cx); });
    // Forgets the first subscription, so the single command checked next can only come from the
    // retry.
    f.sent.clear();

    f.update([](NewsStore& news_store, auto& cx) { retry_news_subscription(news_store, cx); });
    ASSERT_EQ(f.sent.size(), 1u);
    // The wanted symbols have not changed, and an ordinary filter change would send nothing for
    // the same union. The retry has to send it regardless.
    EXPECT_THAT(std::get<net::command::SetNewsSymbols>(f.sent[0]).symbols, ElementsAre("AAPL", "MSFT"));
    EXPECT_EQ(f.read().error, std::nullopt);
    EXPECT_THAT(f.read().loading, ElementsAre("AAPL", "MSFT"));
    f.t.advance_clock(news_loading_timeout);
    EXPECT_THAT(f.read().loading, IsEmpty()) << "the loading limit holds for a retry too";
}

TEST(NewsStoreReset, SignOutForgetsTheNewsButKeepsTheFiltersAndShowsEveryWantedSymbolLoading)
{
    NewsFixture f;
    f.set_view(1, std::vector<std::string> { "AAPL" });
    f.set_view(2, std::vector<std::string> { "MSFT" });
    f.deliver({ news(1, { "AAPL" }, 0, "<p>x</p>"), news(2, { "MSFT" }) }, false);
    f.deliver({ news(3, { "MSFT" }) }, true);
    f.request_image(image_url(1));
    // Sets an error and ends the loading, so the reset has to clear the one and start the other
    // again.
    f.update([](NewsStore& news_store, auto& cx) { news_subscription_failed(news_store, "later failure", cx); });

    auto const notices = f.notices;
    f.update([](NewsStore& news_store, auto& cx) { reset_news(news_store, cx); });
    auto const& store = f.read();
    EXPECT_TRUE(store.items.empty());
    EXPECT_TRUE(store.by_symbol.empty());
    EXPECT_TRUE(store.articles.empty());
    EXPECT_TRUE(store.unseen.empty());
    EXPECT_EQ(store.error, std::nullopt);
    // The filters remain but their news is gone, so every wanted symbol counts as loading again
    // until a new answer arrives, and views do not show an empty list as if it were the result.
    EXPECT_THAT(store.loading, ElementsAre("AAPL", "MSFT"));
    EXPECT_THAT(store.wanted, ElementsAre("AAPL", "MSFT"));
    EXPECT_EQ(store.view_symbols.size(), 2u);
    // Images are the one kind of fetched content that stays: the image requested above is still
    // held after the reset.
    EXPECT_EQ(store.images.size(), 1u);
    EXPECT_EQ(f.notices, notices + 1);
}

TEST(NewsStoreGlobal, TheStoreIsReachableWhileItLives)
{
    gui::TestApp t;
    EXPECT_EQ(news_store_global(t.app()), std::nullopt);
    {
        auto store = new_news_store(t.app(), [](net::NetCommand) {});
        EXPECT_EQ(news_store_global(t.app()), store);
    }
    // The flush comes after the last handle has gone out of scope and before the lookup, so the
    // app has dealt with the release. The global lookup must not keep the store alive by itself.
    t.app().flush();
    EXPECT_EQ(news_store_global(t.app()), std::nullopt);
}

} // namespace
} // namespace kovex::app
