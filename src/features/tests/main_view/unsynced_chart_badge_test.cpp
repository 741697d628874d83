// Tests of the unsynced chart badge (its icon, size, colour and tooltip) and of the warning
// posted into a window, drawn in the kit's rooted windows with the program's assets.
#include <kovex/features/main_view/unsynced_chart_badge.h>

#include "../shared/drawn_text.h"
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/app/assets/app_asset_source.h>
#include <kovex/app/inter_fonts.h>
#include <kovex/features/main_view/chart_sync_limit.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;

// The constructor prepares the app before a test opens a window, so the badge is drawn with the
// program's fonts and icon files. Each test gets an app of its own, and nothing carries over
// between tests.
class UnsyncedChartBadgeTest : public ::testing::Test {
protected:
    UnsyncedChartBadgeTest()
    {
        app::register_inter_fonts(t.app());
        t.app().set_asset_source(std::make_shared<app::AppAssetSource>());
    }

    // The badge of the third tab of island 7 in a strip of `width` beside a text that would take
    // all the room there is.
    gui::Window& strip(float width)
    {
        // The text beside the badge asks for 400 px and may grow. A width of 600 holds both, as 12
        // + 400 = 412, while 100 does not, so the row has to take room away from its children.
        return kit::testing::open_rooted_window(t, { 1000, 300 }, [width](gui::Window&, gui::App& app) {
            return gui::AnyElement(gui::div()
                                       .id("strip")
                                       .flex()
                                       .flex_row()
                                       .w(gui::px(width))
                                       .child(unsynced_chart_badge("island-7-unsynced-2", 12, app))
                                       .child(gui::div().w(gui::px(400)).flex_grow(1).child("Chart")));
        });
    }

    // Declared before the app, so it is constructed first and destroyed after the app has gone.
    kit::testing::ThemeGuard theme;
    gui::TestApp t;
};

TEST_F(UnsyncedChartBadgeTest, IsTheMutedCloudIconAtItsSizeWhateverTheRoomAround)
{
    for (float const width : { 600.0F, 100.0F }) {
        auto& window = strip(width);
        auto const bounds = t.bounds(window, "island-7-unsynced-2");
        ASSERT_TRUE(bounds) << width;
        EXPECT_EQ(bounds->size, (gui::Size<gui::Pixels> { 12, 12 })) << width;
        // Finds the sprites by the icon's path, so an icon that the asset source could not serve
        // shows up here as a wrong count.
        auto const sprites = kit::testing::sprites_of(window, UNSYNCED_CHART_ICON);
        ASSERT_EQ(sprites.size(), 1u) << "the program serves the icon";
        EXPECT_EQ(sprites.front().bounds.size, (gui::Size<gui::Pixels> { 12, 12 }));
        EXPECT_EQ(sprites.front().color, kit::theme_color(&kit::ThemePalette::text_muted, t.app()));
        // Both passes use the same element id, so the first window is closed, and the close run to
        // its end, before the next one opens.
        t.app().close_window(window);
        t.run_until_parked();
    }
}

TEST_F(UnsyncedChartBadgeTest, HoverShowsWhyTheChartIsNotSynced)
{
    auto& window = strip(600);
    // Without this check before the hover, text that is drawn permanently would pass the last
    // expectation too.
    EXPECT_FALSE(testing::drew_text(window, t.app(), unsynced_chart_text()));
    t.mouse_move(window, t.bounds(window, "island-7-unsynced-2")->center());
    // The tooltip waits on the app's driven clock, so the test moves that clock by 500 ms and does
    // not sleep.
    t.advance_clock(500ms);
    t.run_until_parked();
    EXPECT_TRUE(testing::drew_text(window, t.app(), unsynced_chart_text()));
}

TEST_F(UnsyncedChartBadgeTest, WarningIsPushedIntoTheGivenWindowsNotifications)
{
    auto& window = kit::testing::open_rooted_window(t, { 600, 300 });
    push_warning_in_window(window, "Not saved", t.app());
    t.run_until_parked();
    // The notifications belong to the window's kit root, so the window must be opened as a rooted
    // one.
    auto const root = kit::root_of(window, t.app());
    ASSERT_TRUE(root);
    auto const& list = root->read(t.app()).notification_list.read(t.app());
    ASSERT_EQ(list.notifications.size(), 1u);
    auto const& notification = list.notifications.front().read(t.app());
    EXPECT_EQ(notification.message, "Not saved");
    EXPECT_EQ(notification.kind, kit::NotificationKind::Warning);
    EXPECT_FALSE(notification.title);
    EXPECT_TRUE(testing::drew_text(window, t.app(), "Not saved"));
}

} // namespace
} // namespace kovex::features
