// The chart page's web view through the framework's test platform: its files, where it may go,
// its messages carried out after their callback, the 16 ms flush of market data, and its log
// messages' rate.
#include <kovex/features/web_chart/chart_web_page.h>
#include <kovex/features/web_chart/page_log.h>
#include <kovex/testing/captured_log.h>

#include <gui/elements/div.h>
#include <gui/test.h>
#include <gui/test_platform.h>

#include "quote_table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace kovex::features::web_chart {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<AssetServer const> fixture_assets()
{
    // Each body is "file " and the source path, so a test can tell which route answered.
    return std::make_shared<AssetServer const>(make_asset_server(chart_asset_routes(), [](std::string_view source) {
        std::string const text = "file " + std::string(source);
        return std::make_shared<std::vector<std::uint8_t> const>(text.begin(), text.end());
    }));
}

// Members are destroyed in reverse order, so the page goes before the quotes and the key list that
// its sources refer to, and the test app goes last. Keep the page declared after them.
struct Page {
    gui::TestApp t;
    // Needs the test app above it to be constructed first; the empty div is there only so that a
    // window exists to build the page in.
    gui::Window& window { t.draw({ 400, 300 }, [] { return gui::AnyElement(gui::div()); }) };
    testing::QuoteTable quotes;
    std::vector<std::string> keys_run;
    std::shared_ptr<ChartWebPage> page;
    gui::TestWebView* fake { nullptr };

    // The key callback captures this, so a Page must stay where it was constructed and not be
    // copied or moved. Sources that are not set here stay empty.
    Page()
    {
        ChartPageSources sources;
        sources.quote = testing::quote_lookup(quotes);
        sources.app_keys = [] { return std::vector<std::string> { "ctrl-k" }; };
        sources.run_app_key = [this](std::string const& key) { keys_run.push_back(key); };
        page = ChartWebPage::make(t.app(), std::move(sources), "AAPL");
        EXPECT_TRUE(page->build(window, fixture_assets(), kit::ThemePreset::SolarizedDark));
        // A plain pointer to the view that build has just added to the platform's list. It does
        // not own the view.
        fake = t.platform().web_views.back().get();
    }

    // The page's own first message, as a loaded page sends it.
    void boot()
    {
        // Posting only queues the message; it is carried out when the app runs until it has
        // nothing left to do.
        fake->post_from_page(R"({"t":"boot"})");
        t.run_until_parked();
    }

    std::size_t scripts_starting(std::string_view prefix) const
    {
        return static_cast<std::size_t>(std::count_if(fake->scripts.begin(), fake->scripts.end(),
            [&](auto const& script) { return script.starts_with(prefix); }));
    }
};

TEST(ChartWebPage, LoadsItsPageFromTheProgramsFiles)
{
    Page p;
    EXPECT_EQ(p.fake->urls, std::vector<std::string> { "kovex://chart/index.html" });
    auto const page = p.fake->request("kovex://chart/index.html");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
    EXPECT_EQ(std::string(page.body.begin(), page.body.end()), "file web/chart/index.html");
    auto const missing = p.fake->request("kovex://chart/Index.html");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(std::string(missing.body.begin(), missing.body.end()), "not found");
    // A profile shared with the live TV keeps one handler: the TV's host is answered from the
    // program's TV files, any other host not at all.
    auto const tv = p.fake->request("kovex://tv/index.html");
    EXPECT_EQ(tv.status, 200);
    EXPECT_EQ(tv.content_type, "text/html; charset=utf-8");
    EXPECT_EQ(p.fake->request("kovex://news/index.html").status, 404);
    // The background comes from the theme preset handed to build.
    EXPECT_EQ(p.fake->options.background, gui::rgb(0x002B36));
}

TEST(ChartWebPage, ForeignAddressesStayOutAndOnlyNewWindowsOpenInTheBrowser)
{
    Page p;
    EXPECT_TRUE(p.fake->navigate("kovex://chart/index.html"));
    EXPECT_TRUE(p.fake->navigate("about:blank"));
    // A refused navigation is dropped altogether: nothing is handed to the browser, as the empty
    // list below shows. Only a request for a new window gets there, and then only with a web
    // address, so the mailto one leaves no trace.
    EXPECT_FALSE(p.fake->navigate("https://example.com/"));
    EXPECT_TRUE(p.t.platform().opened_urls.empty());
    p.fake->options.new_window("https://example.com/news");
    p.fake->options.new_window("mailto:someone@example.com");
    EXPECT_EQ(p.t.platform().opened_urls, std::vector<std::string> { "https://example.com/news" });
}

TEST(ChartWebPage, MessagesAreCarriedOutAfterTheirCallbackInOrder)
{
    Page p;
    p.fake->post_from_page(R"({"t":"boot"})");
    p.fake->post_from_page(R"({"t":"ready"})");
    p.fake->post_from_page(R"({"t":"appKey","key":"ctrl-k"})");
    // Text that does not parse is skipped without disturbing the messages queued before it.
    p.fake->post_from_page("not json");
    EXPECT_FALSE(p.page->session().booted()) << "nothing runs inside the page's callback";
    p.t.run_until_parked();
    EXPECT_TRUE(p.page->session().ready());
    EXPECT_EQ(p.keys_run, std::vector<std::string> { "ctrl-k" });
    EXPECT_EQ(p.scripts_starting("window.__kovexInit("), 0u) << "the view is not set up yet";
    // The init script needs both the page's boot and this call, whichever comes last. Here the
    // boot came first, so the script goes out at once, without another run of the queue.
    p.page->session().set_state_ready();
    EXPECT_EQ(p.scripts_starting("window.__kovexInit("), 1u);
}

TEST(ChartWebPage, StoreNoticesWithinSixteenMillisecondsGiveOneTicksPush)
{
    Page p;
    p.boot();
    p.fake->post_from_page(R"({"t":"sub","symbol":"AAPL"})");
    p.t.run_until_parked();
    // Counted after the subscription has been carried out, so that anything it sends by itself is
    // not taken for the flush.
    auto const before = p.fake->scripts.size();
    // The notices come at 0, 4 and 8 ms and the loop ends at 12 ms, still inside the window the
    // first one opened. The last 4 ms reach 16, and the single push carries the latest price,
    // 10.25, with the high 10.5 and low 10.0 seen on the way.
    for (double price : { 10.0, 10.5, 10.25 }) {
        core::Quote quote;
        quote.last = price;
        quote.last_trade = price;
        p.quotes["AAPL"] = quote;
        p.page->session().market_changed();
        p.t.advance_clock(4ms);
    }
    EXPECT_EQ(p.fake->scripts.size(), before);
    p.t.advance_clock(4ms);
    ASSERT_EQ(p.fake->scripts.size(), before + 1);
    auto const& script = p.fake->scripts.back();
    EXPECT_TRUE(script.starts_with(R"(window.__kovexPush({"t":"ticks","ticks":[{"s":"AAPL","lp":10.25,)")) << script;
    EXPECT_NE(script.find(R"("hi":10.5,"lo":10.0)"), std::string::npos) << script;
    EXPECT_TRUE(script.ends_with(");"));
}

TEST(ChartWebPage, ClosedPageEndsAPendingFlushQuietly)
{
    Page p;
    p.boot();
    p.fake->post_from_page(R"({"t":"sub","symbol":"AAPL"})");
    p.t.run_until_parked();
    p.quotes["AAPL"] = core::Quote {};
    p.quotes["AAPL"].last_trade = 1.0;
    p.page->session().market_changed();
    // Copied out so that the view's scripts can still be counted once the page is gone.
    auto* fake = p.fake;
    auto const before = fake->scripts.size();
    // The page goes while its flush is still due. Advancing 20 ms passes the 16 ms mark, where the
    // flush has to find the page gone and send nothing.
    p.page.reset();
    p.t.advance_clock(20ms);
    EXPECT_EQ(fake->scripts.size(), before);
}

TEST(ChartWebPage, TakesOnlyAnswersThatNameIt)
{
    Page p;
    p.boot();
    // This page is never built and has no sources; it only lends a second view id.
    auto const other = ChartWebPage::make(p.t.app(), {}, "MSFT");
    EXPECT_NE(p.page->view_id(), other->view_id());
    auto const before = p.fake->scripts.size();
    p.page->deliver_http_response(other->view_id(), 4, true, "{}");
    EXPECT_EQ(p.fake->scripts.size(), before);
    // The answer is pushed at once, and its body is placed in the message as JSON, not as a quoted
    // string.
    p.page->deliver_http_response(p.page->view_id(), 4, true, R"({"bars":[]})");
    ASSERT_EQ(p.fake->scripts.size(), before + 1);
    EXPECT_EQ(p.fake->scripts.back(), R"(window.__kovexPush({"t":"http","id":4,"ok":true,"body":{"bars":[]}}))");
}

TEST(ChartWebPage, ScriptsMadeBeforeTheBootRunAfterItInTheOrderMade)
{
    Page p;
    p.page->evaluate("first()");
    // A symbol change waits in the same line as plain scripts, which keeps it between the two
    // evaluate calls.
    p.page->session().set_symbol("MSFT");
    p.page->evaluate("last()");
    EXPECT_TRUE(p.fake->scripts.empty()) << "the page may not have defined what they call yet";
    // Being set up is not enough before the boot, so the init is sent during the boot, behind the
    // three scripts already held.
    p.page->session().set_state_ready();
    p.boot();
    ASSERT_GE(p.fake->scripts.size(), 4u);
    EXPECT_EQ(p.fake->scripts[0], "first()");
    EXPECT_EQ(p.fake->scripts[1], R"(window.__kovexSetSymbol("MSFT"))");
    EXPECT_EQ(p.fake->scripts[2], "last()");
    EXPECT_TRUE(p.fake->scripts[3].starts_with("window.__kovexInit(")) << p.fake->scripts[3];
    EXPECT_EQ(p.scripts_starting("window.__kovexInit("), 1u);
    p.page->evaluate("after()");
    EXPECT_EQ(p.fake->scripts.back(), "after()") << "once booted, scripts run at once";
}

TEST(ChartWebPage, AHeldScriptWaitingForTheBootRunsEvenWhenTheBootSendsNothing)
{
    Page p;
    p.page->evaluate("early()");
    p.boot();
    EXPECT_EQ(p.fake->scripts, std::vector<std::string> { "early()" }) << "no init before the view is set up";
}

TEST(ChartWebPage, AfterItsProcessEndsThePageIsSentNothingUntilItBootsAgain)
{
    Page p;
    p.page->session().set_state_ready();
    p.boot();
    p.page->evaluate("before()");
    ASSERT_EQ(p.fake->scripts.back(), "before()");
    auto const sent = p.fake->scripts.size();
    // After this the page counts as not booted, so scripts are held again as they were before the
    // first boot.
    p.fake->end_page_process();
    p.page->evaluate("meanwhile()");
    EXPECT_EQ(p.fake->scripts.size(), sent) << "the reloading page would lose it";
    p.boot();
    ASSERT_GT(p.fake->scripts.size(), sent);
    // The held script is the first one sent after the second boot, ahead of the repeated init.
    EXPECT_EQ(p.fake->scripts[sent], "meanwhile()");
    EXPECT_EQ(p.scripts_starting("window.__kovexInit("), 2u) << "the second boot is told everything again";
}

TEST(ChartWebPage, AFloodOfLogMessagesWritesAFewLinesASecondAndOneThatCountsTheRest)
{
    // Declared before the page, so it is still capturing while the page is torn down.
    kovex::testing::CapturedLog log("kovex::features::chart_view::ipc");
    Page p;
    // All messages are posted before the queue runs and the clock does not move, so they fall into
    // one second. The text is spliced into the JSON as it is, so it must hold nothing that needs
    // escaping.
    auto const flood = [&](std::string_view text, int count) {
        for (int k = 0; k < count; ++k)
            p.fake->post_from_page(R"({"t":"log","level":"error","msg":")" + std::string(text) + R"("})");
        p.t.run_until_parked();
    };
    flood("boom", 10'000);
    auto lines = log.warnings();
    // Of the 10,000 messages the first 10 are written as they come; the other 9,990 are only
    // counted, for the line that closes the second.
    ASSERT_EQ(lines.size(), page_log_lines_per_second);
    EXPECT_EQ(lines.front(), "chart page [error]: boom");
    p.t.advance_clock(999ms);
    EXPECT_EQ(log.warnings().size(), page_log_lines_per_second) << "the summary waits for the second's end";
    p.t.advance_clock(1ms);
    lines = log.warnings();
    ASSERT_EQ(lines.size(), page_log_lines_per_second + 1);
    EXPECT_EQ(lines.back(), "chart page: 9990 log messages left out (more than 10 in a second)");

    // The next second writes again, and its own flood is counted on its own.
    flood("again", 12);
    p.t.advance_clock(1s);
    lines = log.warnings();
    // Ten lines and a summary for each flood make 22. The second flood's first line is therefore
    // at index 11, and its summary counts 12 - 10 = 2.
    ASSERT_EQ(lines.size(), 2 * page_log_lines_per_second + 2);
    EXPECT_EQ(lines[page_log_lines_per_second + 1], "chart page [error]: again");
    EXPECT_EQ(lines.back(), "chart page: 2 log messages left out (more than 10 in a second)");
    p.t.advance_clock(5s);
    EXPECT_EQ(log.warnings().size(), lines.size()) << "a second that left nothing out writes no summary";
}

TEST(ChartWebPage, AClosedPageWritesNoSummaryOfItsLogMessages)
{
    kovex::testing::CapturedLog log("kovex::features::chart_view::ipc");
    Page p;
    // The <= posts one message more than the limit, so one is left out and a summary falls due.
    for (std::size_t k = 0; k <= page_log_lines_per_second; ++k)
        p.fake->post_from_page(R"({"t":"log","level":"warn","msg":"x"})");
    p.t.run_until_parked();
    // Closing the page before the second is over drops the summary, so only the lines already
    // written remain.
    p.page.reset();
    p.t.advance_clock(1s);
    EXPECT_EQ(log.warnings().size(), page_log_lines_per_second);
}

} // namespace
} // namespace kovex::features::web_chart
