// The spinner: its sizes, its colour, and the eased turn it makes every 800 ms.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/spinner.h>
#include <kovex/kit/tokens/tokens.h>

#include <gtest/gtest.h>

#include <chrono>
#include <numbers>
#include <optional>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;

// The page sets a muted text colour for the spinner to inherit, and items_start keeps the box from
// stretching to the page's height, so its size can be compared with the icon's.
gui::Window& show(gui::TestApp& t, Spinner spinner)
{
    testing::load_fonts_and_icons(t);
    // Holds a copy of the spinner because the callback runs at every frame, and makes a new copy
    // each time to turn into an element.
    return testing::open_rooted_window(t, { 120, 80 }, [spinner](gui::Window&, gui::App& app) {
        return gui::AnyElement(row_box()
                                   .id("page")
                                   .size_full()
                                   .items_start()
                                   .text_color(theme_color(&ThemePalette::text_muted, app))
                                   .child(row_box().id("box").child(Spinner(spinner).into_element())));
    });
}

TEST(SpinnerLook, TakesItsSideFromTheSizeAndItsColourFromTheTextUnlessGivenOne)
{
    testing::ThemeGuard theme;
    gui::Hsla const own { 200, 0.5f, 0.5f, 1 };
    struct Case {
        ControlSize size;
        float rems;
        std::optional<gui::Hsla> color;
    };
    for (auto const& [size, rems, color] :
        { Case { ControlSize::Xs, 0.75f, std::nullopt }, Case { ControlSize::Sm, 0.875f, own },
            Case { ControlSize::Md, 1.0f, std::nullopt }, Case { ControlSize::Lg, 1.5f, own } }) {
        SCOPED_TRACE(rems);
        gui::TestApp t;
        auto& window = show(t, Spinner { .color = color, .size = size });
        auto const sprites = testing::sprites_of(window, "icons/loader.svg");
        ASSERT_EQ(sprites.size(), 1u);
        // The side follows the window's rem size, so the expected pixels are worked out from it
        // and not written down.
        EXPECT_FLOAT_EQ(sprites[0].bounds.size.width, rems * window.rem_size());
        EXPECT_FLOAT_EQ(sprites[0].bounds.size.height, rems * window.rem_size());
        EXPECT_EQ(t.bounds(window, "box")->size, sprites[0].bounds.size) << "the box holds only the icon";
        EXPECT_EQ(sprites[0].color, color.value_or(theme_color(&ThemePalette::text_muted, t.app())));
    }
}

TEST(SpinnerMotion, TurnsOnceEvery800MsSlowlyAtBothEnds)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& window = show(t, Spinner {});
    // Gives -1 when no icon is drawn, which matches none of the rotations expected below.
    auto rotation = [&] {
        auto const sprites = testing::sprites_of(window, "icons/loader.svg");
        return sprites.empty() ? -1.0f : sprites[0].rotation;
    };
    constexpr float turn = 2 * std::numbers::pi_v<float>;
    EXPECT_FLOAT_EQ(rotation(), 0);
    // Eased quadratically: 2t² up to the half, 1 - (2 - 2t)² / 2 after it.
    t.advance_clock(200ms);
    // 200 of 800 ms is t = 0.25, and 2 * 0.25² = 0.125 of a turn. At 600 ms t is 0.75, and 1 -
    // 0.5² / 2 = 0.875.
    EXPECT_NEAR(rotation(), 0.125f * turn, 1e-4f);
    t.advance_clock(200ms);
    EXPECT_NEAR(rotation(), 0.5f * turn, 1e-4f);
    t.advance_clock(200ms);
    EXPECT_NEAR(rotation(), 0.875f * turn, 1e-4f);
    // The steps add up to 900 ms, so t starts again at 100 / 800 = 0.125, and 2 * 0.125² =
    // 0.03125.
    t.advance_clock(300ms);
    EXPECT_NEAR(rotation(), 0.03125f * turn, 1e-4f) << "the next turn, 100 ms in";
}

} // namespace
} // namespace kovex::kit
