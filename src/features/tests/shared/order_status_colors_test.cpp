// Order status badge colours against the App's active palette.
#include <kovex/features/shared/order_status_colors.h>

#include <kovex/kit/theme/theme_palette.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>

namespace kovex::features {
namespace {

using kit::ThemePalette;

// Checks the text and background colour of an order status badge against the palette the app has
// active. The palette is applied first and then read back, so the expected colours come from the
// same source as the badge's. A table maps each raw status number to two palette roles.
TEST(OrderStatusColors, PickTheRolesOfEachStatusGroup)
{
    gui::TestApp t;
    kit::apply_theme_palette(kit::ThemePreset::Dark, kit::preset_palette(kit::ThemePreset::Dark), t.app());
    auto const palette = kit::active_palette(t.app());
    // The roles told apart below must differ in this palette, or the table proves nothing.
    ASSERT_NE(palette.up, palette.text);
    ASSERT_NE(palette.down, palette.text);
    // Only status 13 uses the muted text, so this check is what keeps its row from passing with
    // the plain colour.
    ASSERT_NE(palette.text_muted, palette.text);
    ASSERT_NE(palette.up_bg, palette.hover_bg);
    ASSERT_NE(palette.down_bg, palette.hover_bg);

    // The colours are pointers to palette members, so the table names roles and holds no colour
    // values.
    struct Case {
        std::uint8_t status;
        std::uint32_t ThemePalette::*text;
        std::uint32_t ThemePalette::*background;
    };
    // Statuses 5 and 6 take the up pair and 7 to 9 the down pair. The rest, 255 included, fall
    // back to plain text on the hover background, with 13 differing in its text alone.
    for (auto [status, text, background] : std::array<Case, 16> { {
             { 0, &ThemePalette::text, &ThemePalette::hover_bg },
             { 1, &ThemePalette::text, &ThemePalette::hover_bg },
             { 2, &ThemePalette::text, &ThemePalette::hover_bg },
             { 3, &ThemePalette::text, &ThemePalette::hover_bg },
             { 4, &ThemePalette::text, &ThemePalette::hover_bg },
             { 5, &ThemePalette::up, &ThemePalette::up_bg },
             { 6, &ThemePalette::up, &ThemePalette::up_bg },
             { 7, &ThemePalette::down, &ThemePalette::down_bg },
             { 8, &ThemePalette::down, &ThemePalette::down_bg },
             { 9, &ThemePalette::down, &ThemePalette::down_bg },
             { 10, &ThemePalette::text, &ThemePalette::hover_bg },
             { 11, &ThemePalette::text, &ThemePalette::hover_bg },
             { 12, &ThemePalette::text, &ThemePalette::hover_bg },
             { 13, &ThemePalette::text_muted, &ThemePalette::hover_bg },
             { 14, &ThemePalette::text, &ThemePalette::hover_bg },
             { 255, &ThemePalette::text, &ThemePalette::hover_bg },
         } }) {
        auto const order_status = static_cast<core::OrderStatus>(status);
        // The cast to int makes a failure print the number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(order_status_text_color(order_status, t.app()), palette.*text) << int(status);
        EXPECT_EQ(order_status_bg_color(order_status, t.app()), palette.*background) << int(status);
    }
}

} // namespace
} // namespace kovex::features
