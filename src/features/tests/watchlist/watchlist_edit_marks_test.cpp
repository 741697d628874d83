// The drawn watchlist's marks of its edits: a symbol the market feed refused is marked on its
// row in both layouts, and a list's Delete asks before it deletes.
#include "drawn_watchlist.h"

#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_render.h>
#include <kovex/net/events.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features::watchlist {
namespace {

using testing::DrawnWatchlist;
using testing::list;

TEST(WatchlistEditMarks, ASymbolTheFeedRefusedIsMarkedOnItsRowInBothLayouts)
{
    // Each layout gets a fresh harness, so a refusal noted in the first round cannot show up in
    // the second.
    for (auto const mode : { storage::WatchlistViewMode::Compact, storage::WatchlistViewMode::Columns }) {
        DrawnWatchlist w({ 700, 500 }, mode);
        w.lists({ list(1, "Default", { "AAPL", "ZZZZQ" }) });
        w.redraw();
        EXPECT_FALSE(w.drew(std::string(unknown_symbol_text)));
        // The feed refuses two symbols in one event, but only ZZZZQ is on a list; GONE is there to
        // show that unrelated refusals are dropped.
        w.harness.deliver(net::event::SymbolsRejected { { "ZZZZQ", "GONE" }, "unknown symbol" });
        // The checks look at what was drawn, so a frame has to be drawn after the event.
        w.redraw();
        EXPECT_TRUE(w.store().refused.contains("ZZZZQ"));
        if (mode == storage::WatchlistViewMode::Compact)
            EXPECT_TRUE(w.drew(std::string(unknown_symbol_text))) << "the refused symbol's row says so";
        else {
            EXPECT_TRUE(w.shows("wl-unknown-ZZZZQ")) << "the symbol cell carries the warning mark";
            EXPECT_TRUE(w.drew("ZZZZQ")) << "beside the mark the symbol stands whole";
        }
        EXPECT_FALSE(w.shows("wl-unknown-AAPL"));
        EXPECT_FALSE(w.store().refused.contains("GONE")) << "a symbol no view wants is not noted";
        EXPECT_FALSE(w.store().refused.contains("AAPL"));
    }
}

TEST(WatchlistEditMarks, DeleteAsksAndDeletesOnlyWhenConfirmed)
{
    DrawnWatchlist w({ 500, 500 });
    w.lists({ list(1, "Default", { "AAPL" }), list(2, "Tech", { "MSFT", "NVDA", "AMD" }) });
    // Tech is chosen because the default list cannot be deleted, and its three symbols give the
    // number in the question.
    w.update([](WatchlistView& v, gui::Context<WatchlistView>& cx) { select_watchlist_by_name(v, "Tech", cx); });
    w.redraw();
    w.click("wl-manage");
    // Empties the queue, so that the checks below see only what the Delete buttons send.
    w.commands();

    w.click("wl-delete");
    EXPECT_TRUE(w.commands().empty()) << "the first Delete only asks";
    EXPECT_TRUE(w.drew("Delete \u201cTech\u201d and its 3 symbols?"));
    w.click("wl-delete-cancel");
    EXPECT_FALSE(w.shows("wl-delete-question"));
    EXPECT_TRUE(w.commands().empty());

    // Cancelling dropped the question, so it has to be asked again before it can be confirmed.
    w.click("wl-delete");
    w.click("wl-delete-confirm");
    // The whole queue is compared: confirming sends one command and nothing besides it.
    EXPECT_EQ(w.command_names(), std::vector<std::string> { "DeleteWatchlist" });
    EXPECT_FALSE(w.shows("wl-delete-question"));
}

} // namespace
} // namespace kovex::features::watchlist
