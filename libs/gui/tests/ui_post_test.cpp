// Posting to the UI thread while the receiver lives: posts from other threads run on the UI
// thread in order, and nothing runs once the owner or the App's executor is gone.
#include <gui/test.h>
#include <gui/ui_post.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace gui {
namespace {

// Each test builds a TestApp, takes a post handle from a UiPostOwner on the App's foreground
// executor, and posts from the test's own thread or from a std::thread that is joined at once.
// Accepted callbacks wait in the executor until run_until_parked runs them on the test's thread,
// so the captured counters and vectors need no lock. The bool a post returns tells whether it was
// accepted, which is not a promise that it will run.
struct Received {
    std::vector<int> values;
    std::vector<std::thread::id> threads;
};

TEST(UiPost, PostsFromAnotherThreadRunOnTheUiThreadInOrder)
{
    TestApp t;
    UiPostOwner owner(t.app().foreground());
    Received received;
    std::thread([post = owner.poster(), &received] {
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(post([&received, i] {
                received.values.push_back(i);
                received.threads.push_back(std::this_thread::get_id());
            }));
    }).join();
    EXPECT_TRUE(received.values.empty()) << "nothing runs before the UI thread takes its posts";
    t.run_until_parked();
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(received.values, expected);
    EXPECT_EQ(received.threads, std::vector<std::thread::id>(100, std::this_thread::get_id()));
}

TEST(UiPost, DoesNothingOnceTheOwnerIsGone)
{
    TestApp t;
    std::optional<UiPostOwner> owner(std::in_place, t.app().foreground());
    auto const post = owner->poster();
    int ran = 0;
    EXPECT_TRUE(post([&] { ++ran; }));
    owner.reset();
    // The post above returned true because the owner still lived, yet it is dropped when its turn
    // comes; from here on posts are refused outright.
    EXPECT_FALSE(post([&] { ++ran; }));
    std::thread([&] { EXPECT_FALSE(post([&] { ++ran; })); }).join();
    t.run_until_parked();
    EXPECT_EQ(ran, 0) << "a post queued before the owner went does not run either";
}

TEST(UiPost, AMovedOwnerKeepsItsHandlesAndADefaultHandlePostsNowhere)
{
    TestApp t;
    UiPostOwner first(t.app().foreground());
    auto const post = first.poster();
    // The handle was taken from the first owner, so it must stay bound to what moved into the
    // second.
    UiPostOwner second(std::move(first));
    int ran = 0;
    EXPECT_TRUE(post([&] { ++ran; }));
    t.run_until_parked();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(UiPost {}([&] { ++ran; }));
}

TEST(UiPost, DoesNothingOnceTheExecutorIsGoneWhileTheOwnerLives)
{
    auto t = std::make_unique<TestApp>();
    auto owner = std::make_unique<UiPostOwner>(t->app().foreground());
    auto const post = owner->poster();
    int ran = 0;
    t->run_until_parked();
    // The App goes first on purpose: the owner must outlive the executor it was built on, and its
    // destruction below must cope with that.
    t.reset();
    std::thread([&] { EXPECT_FALSE(post([&] { ++ran; })); }).join();
    owner.reset();
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace gui
