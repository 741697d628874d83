// Debug builds check that the App and its windows are used on the thread that made them; other
// threads reach the UI thread through the executor's cross-thread post.
#include <gui/elements/div.h>
#include <gui/test.h>
#include <gui/thread_check.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace gui {
namespace {

struct Model {
    int value { 0 };
};

void on_another_thread(std::function<void()> const& fn)
{
    std::thread(fn).join();
}

TEST(ThreadCheckDeathTest, AnEntityTouchedFromAnotherThreadAborts)
{
    if (!ThreadCheck::enabled)
        GTEST_SKIP() << "thread checks are off in this build type";
    // The App runs a thread pool: the child process starts afresh rather than forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestApp t;
    auto model = t.app().new_entity(Model {});
    EXPECT_DEATH(
        on_another_thread([&] { (void)model.read(t.app()); }), "gui::App used on thread .* but it belongs to thread ");
}

TEST(ThreadCheckDeathTest, AWindowDrawnFromAnotherThreadAborts)
{
    if (!ThreadCheck::enabled)
        GTEST_SKIP() << "thread checks are off in this build type";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestApp t;
    auto& window = t.draw({ 100, 100 }, [] { return div().size_full(); });
    EXPECT_DEATH(on_another_thread([&] { window.draw(); }), "gui::Window used on thread .* but it belongs to thread ");
}

// A store of the application's UI thread holds a check of its own and calls it on entry.
class QuoteCountStore {
public:
    void add(int count)
    {
        m_thread.check();
        m_total += count;
    }
    int total() const
    {
        m_thread.check();
        return m_total;
    }

private:
    [[no_unique_address]] ThreadCheck m_thread { "QuoteCountStore" };
    int m_total { 0 };
};

TEST(ThreadCheckDeathTest, AUiThreadStoreTouchedFromAnotherThreadAborts)
{
    if (!ThreadCheck::enabled)
        GTEST_SKIP() << "thread checks are off in this build type";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QuoteCountStore store;
    store.add(2);
    EXPECT_EQ(store.total(), 2);
    EXPECT_DEATH(
        on_another_thread([&] { store.add(1); }), "QuoteCountStore used on thread .* but it belongs to thread ");
}

TEST(ThreadCheck, AnAppMadeOnAThreadIsUsedOnIt)
{
    int value = 0;
    on_another_thread([&] {
        TestApp t;
        auto model = t.app().new_entity(Model { 7 });
        t.draw({ 100, 100 }, [] { return div().size_full(); });
        value = model.read(t.app()).value;
    });
    EXPECT_EQ(value, 7);
}

TEST(ThreadCheck, OtherThreadsPostToTheUiThread)
{
    TestApp t;
    auto model = t.app().new_entity(Model {});
    on_another_thread([&] {
        t.app().foreground().post_from_any_thread(
            [&] { model.update(t.app(), [](Model& state, Context<Model>&) { state.value = 3; }); });
    });
    t.run_until_parked();
    EXPECT_EQ(model.read(t.app()).value, 3);
}

} // namespace
} // namespace gui
