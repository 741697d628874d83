// Tests of the layout files' cloud-sync notices, coalesced per file.
#include <kovex/app/sync/layout_sync_notices.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;
using storage::SyncCategory;

// Drives LayoutSyncNotices with a test clock and reads what reaches a sync listener, both when the
// period runs out and when the notices object is destroyed. The helper drains the receiver until
// nothing is waiting, passes over signals that are not local edits and joins their categories in
// arrival order. Each call therefore shows only what came since the call before it.
std::vector<SyncCategory> edited(storage::SyncReceiver& receiver)
{
    std::vector<SyncCategory> categories;
    while (auto signal = receiver.try_receive())
        if (auto const* edit = std::get_if<storage::SyncLocalEdit>(&*signal))
            categories.insert(categories.end(), edit->categories.begin(), edit->categories.end());
    return categories;
}

TEST(LayoutSyncNotices, ManyQuickSavesGoOutAsOneNoticePerFile)
{
    gui::TestApp test;
    storage::SyncChannel channel;
    auto receiver = storage::register_sync_listener(channel);
    LayoutSyncNotices notices(channel, 1s);

    for (int move = 0; move < 50; ++move) {
        notices.saved(storage::SyncFile::LayoutJson, test.app());
        test.advance_clock(10ms);
    }
    notices.saved(storage::SyncFile::CanvasJson, test.app());
    EXPECT_TRUE(edited(*receiver).empty());

    // The clock now stands 1100 ms after the first save but only 610 ms after the last dock save,
    // so the 1 s period runs from the first save and is not restarted by later ones.
    test.advance_clock(600ms);
    test.run_until_parked();
    EXPECT_EQ(edited(*receiver), (std::vector { SyncCategory::DesktopCanvas, SyncCategory::DesktopDock }));

    // A later save waits its own period.
    notices.saved(storage::SyncFile::LayoutJson, test.app());
    test.advance_clock(999ms);
    test.run_until_parked();
    EXPECT_TRUE(edited(*receiver).empty());
    test.advance_clock(1ms);
    test.run_until_parked();
    EXPECT_EQ(edited(*receiver), std::vector { SyncCategory::DesktopDock });
}

TEST(LayoutSyncNotices, WhatIsWaitingGoesOutWhenTheOwnerGoes)
{
    gui::TestApp test;
    storage::SyncChannel channel;
    auto receiver = storage::register_sync_listener(channel);
    {
        LayoutSyncNotices notices(channel);
        notices.saved(storage::SyncFile::CanvasJson, test.app());
    }
    // No clock step comes before this check: the destructor itself sends the notice, and the 2 s
    // after it bring no second one.
    EXPECT_EQ(edited(*receiver), std::vector { SyncCategory::DesktopCanvas });
    test.advance_clock(2s);
    test.run_until_parked();
    EXPECT_TRUE(edited(*receiver).empty());
}

} // namespace
} // namespace kovex::app
