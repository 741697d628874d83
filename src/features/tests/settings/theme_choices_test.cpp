// The theme groups' cards as drawn in a headless window: the three basic presets, then the twelve
// classic ones, each in its fixed order, and exactly the current preset's card selected across
// both groups.
#include <kovex/features/settings/theme_choices.h>

#include "kit_harness.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace kovex::features::settings {
namespace {

using kit::ThemePreset;

struct ChoicesPage {
    ThemePreset current;

    gui::AnyElement render(gui::Window& window, gui::Context<ChoicesPage>& cx)
    {
        auto column = kit::column_box();
        column.id("choices").w(gui::px(400));
        for (auto& choice : basic_theme_choices(current, gui::Hsla {}, window, cx.app()))
            column.child(std::move(choice));
        for (auto& choice : classic_theme_choices(current, gui::Hsla {}, window, cx.app()))
            column.child(std::move(choice));
        return gui::AnyElement(std::move(column));
    }
};

// The cards from top to bottom: the basic group's, then the classic group's.
constexpr std::array<std::pair<char const*, ThemePreset>, 15> card_order { {
    { "dark", ThemePreset::Dark },
    { "black", ThemePreset::Black },
    { "light", ThemePreset::Light },
    { "dracula", ThemePreset::Dracula },
    { "ayu-dark", ThemePreset::AyuDark },
    { "ayu-mirage", ThemePreset::AyuMirage },
    { "ayu-light", ThemePreset::AyuLight },
    { "nord", ThemePreset::Nord },
    { "tokyo-night", ThemePreset::TokyoNight },
    { "one-dark", ThemePreset::OneDark },
    { "catppuccin-mocha", ThemePreset::CatppuccinMocha },
    { "catppuccin-latte", ThemePreset::CatppuccinLatte },
    { "gruvbox-dark", ThemePreset::GruvboxDark },
    { "solarized-dark", ThemePreset::SolarizedDark },
    { "solarized-light", ThemePreset::SolarizedLight },
} };

TEST(ThemeChoices, EveryPresetInOrderAndOnlyTheCurrentOneSelected)
{
    gui::TestApp t;
    kit::testing::ThemeGuard theme;
    kit::testing::load_fonts_and_icons(t);
    kit::apply_theme_palette(ThemePreset::Dark, kit::preset_palette(ThemePreset::Dark), t.app());
    auto const accent = kit::theme_color(&kit::ThemePalette::accent, t.app());
    // A basic current preset leaves every classic card unselected, and a classic one every
    // basic card.
    for (auto const current :
        { ThemePreset::Dark, ThemePreset::Light, ThemePreset::Dracula, ThemePreset::SolarizedLight }) {
        auto& window = t.open_window({ 400, 2400 }, gui::AnyView(t.app().new_entity(ChoicesPage { current })));
        t.run_until_parked();
        float last_top = -1;
        int selected = 0;
        for (auto const& [name, preset] : card_order) {
            auto const* card = t.element(window, gui::ElementId(std::string("settings-theme-") + name));
            ASSERT_TRUE(card) << name;
            EXPECT_GT(card->bounds.origin.y, last_top) << name << ": in the groups' order";
            last_top = card->bounds.origin.y;
            bool const is_selected = card->style.border_color == accent;
            EXPECT_EQ(is_selected, preset == current)
                << name << " with the current preset " << kit::theme_preset_name(current);
            selected += is_selected ? 1 : 0;
        }
        EXPECT_EQ(selected, 1);
        t.app().close_window(window);
        t.run_until_parked();
    }
}

} // namespace
} // namespace kovex::features::settings
