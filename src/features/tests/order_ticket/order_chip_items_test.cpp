// The order forms' chip and note lists as drawn in a headless window: one framed chip or 11 px
// note per text in the texts' order, duplicates kept, in the colours of the list's kind, and
// nothing for no text.
#include <kovex/features/order_ticket/order_chip_items.h>

#include "../shared/drawn_text.h"

#include <kovex/app/inter_fonts.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/color.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using kit::ThemePalette;

using Builder = std::function<std::vector<gui::Div>(std::vector<std::string>, gui::App&)>;

// The root view of each test window. It calls the builder again on every render and passes a copy
// of the texts, so the stored ones last for the next render.
struct Page {
    Builder build;
    std::vector<std::string> texts;

    gui::AnyElement render(gui::Window&, gui::Context<Page>& cx)
    {
        // The column is as wide as the 400 px window, and the full-width check on the chips relies
        // on that figure.
        auto column = kit::column_box();
        column.id("page").w(gui::px(400));
        auto chips = build(texts, cx.app());
        // The loop runs over what the builder returned, not over the texts. A surplus element
        // therefore gets an id past the last text and a dropped one leaves an id missing, and the
        // tests look for both.
        for (std::size_t i = 0; i < chips.size(); ++i)
            column.child(std::move(chips[i]).id(gui::ElementId("chip", i)));
        return gui::AnyElement(std::move(column));
    }
};

// The colours are held as pointers to palette members rather than as values, so a test looks them
// up in the theme applied to its own app.
struct ChipList {
    char const* name;
    Builder build;
    std::uint32_t ThemePalette::*text;
    std::uint32_t ThemePalette::*background;
};

// The lambdas give the three functions one common signature. Problems are expected in the same
// colours as errors, so the two rows differ only in the function they call.
std::array<ChipList, 3> chip_lists()
{
    return { {
        { "warnings", [](std::vector<std::string> texts, gui::App& app) { return warning_chip_items(texts, app); },
            &ThemePalette::warning, &ThemePalette::warning_bg },
        { "errors", [](std::vector<std::string> texts, gui::App& app) { return error_chip_items(texts, app); },
            &ThemePalette::down, &ThemePalette::down_bg },
        { "problems",
            [](std::vector<std::string> texts, gui::App& app) { return problem_chip_items(std::move(texts), app); },
            &ThemePalette::down, &ThemePalette::down_bg },
    } };
}

class OrderChipItemsTest : public ::testing::Test {
protected:
    // Palette and fonts go in before a window opens, because building and drawing the chips read
    // them from the app. The member t is declared further down but is already constructed when
    // this body runs.
    OrderChipItemsTest()
    {
        kit::apply_theme_palette(kit::ThemePreset::Dark, kit::preset_palette(kit::ThemePreset::Dark), t.app());
        app::register_inter_fonts(t.app());
    }

    // Waiting until the app is parked lets the first draw finish; the tests look up drawn elements
    // straight after this returns.
    gui::Window& show(Builder build, std::vector<std::string> texts)
    {
        auto& window = t.open_window(
            { 400, 400 }, gui::AnyView(t.app().new_entity(Page { std::move(build), std::move(texts) })));
        t.run_until_parked();
        return window;
    }

    gui::TestApp t;
};

TEST_F(OrderChipItemsTest, EachTextBecomesAFramedChipInItsListsColoursInOrder)
{
    for (auto const& list : chip_lists()) {
        // The last text is repeated on purpose: a list that merged equal texts would yield two
        // chips, and the lookup of index 2 would fail.
        auto& window = show(list.build, { "Buying power is low", "Market is closed", "Market is closed" });
        // The chip takes its colours as RGB from the palette.
        auto const text = gui::rgb(kit::palette_role(list.text, t.app()));
        auto half = text;
        half.a = 0.5F;
        // Starting below zero lets the first chip pass the strict comparison even when it sits at
        // the very top, y = 0.
        float last_top = -1;
        for (std::size_t i = 0; i < 3; ++i) {
            auto const* chip = t.element(window, gui::ElementId("chip", i));
            ASSERT_TRUE(chip) << list.name << " " << i << ": one chip per text, duplicates kept";
            EXPECT_GT(chip->bounds.origin.y, last_top) << list.name << ": in the texts' order";
            last_top = chip->bounds.origin.y;
            EXPECT_EQ(chip->text_style.color, text) << list.name;
            EXPECT_EQ(chip->style.border_color, half) << list.name << ": its text colour at half opacity";
            // This has to hold before the optional is dereferenced below. The std::get there also
            // expects a plain colour and throws if the background holds another kind of fill.
            ASSERT_TRUE(chip->style.background) << list.name;
            EXPECT_EQ(
                std::get<gui::Hsla>(*chip->style.background), gui::rgb(kit::palette_role(list.background, t.app())))
                << list.name;
            EXPECT_EQ(chip->style.border_widths.top, gui::AbsoluteLength(gui::px(1))) << list.name;
            EXPECT_EQ(chip->style.border_widths.left, gui::AbsoluteLength(gui::px(1))) << list.name;
            EXPECT_EQ(chip->style.padding.top, gui::DefiniteLength(gui::px(8))) << list.name;
            EXPECT_EQ(chip->style.padding.left, gui::DefiniteLength(gui::px(10))) << list.name;
            EXPECT_EQ(chip->bounds.size.width, 400) << list.name << ": full width";
        }
        // Ids count from 0, so three texts use 0 to 2, and a chip at 3 would be one too many.
        EXPECT_FALSE(t.element(window, gui::ElementId("chip", 3)));
        EXPECT_TRUE(features::testing::drew_text(window, t.app(), "Buying power is low")) << list.name;
        EXPECT_TRUE(features::testing::drew_text(window, t.app(), "Market is closed")) << list.name;
        // Each round closes its window and lets the app settle, so the next list starts without
        // the previous one on screen.
        t.app().close_window(window);
        t.run_until_parked();
    }
}

TEST_F(OrderChipItemsTest, EachProblemBecomesANoteInTheLossColourInOrder)
{
    auto& window
        = show([](std::vector<std::string> texts, gui::App& app) { return error_note_items(std::move(texts), app); },
            { "Row 1: Enter a quantity", "Row 2: Enter a symbol", "Row 2: Enter a symbol" });
    auto const down = gui::rgb(kit::palette_role(&ThemePalette::down, t.app()));
    float last_top = -1;
    for (std::size_t i = 0; i < 3; ++i) {
        auto const* note = t.element(window, gui::ElementId("chip", i));
        ASSERT_TRUE(note) << i << ": one note per text, duplicates kept";
        EXPECT_GT(note->bounds.origin.y, last_top) << i << ": in the texts' order";
        last_top = note->bounds.origin.y;
        EXPECT_EQ(note->text_style.color, down) << i;
        // The expected size goes through design_px, as the note's own size follows the app's font
        // size instead of being a fixed 11 pixels.
        EXPECT_EQ(note->text_style.font_size, kit::design_px(11)) << i << ": 11 px at the default font size";
        EXPECT_FALSE(note->style.background) << i << ": a plain line, not a chip";
    }
    EXPECT_FALSE(t.element(window, gui::ElementId("chip", 3)));
    EXPECT_TRUE(features::testing::drew_text(window, t.app(), "Row 1: Enter a quantity"));
    EXPECT_TRUE(features::testing::drew_text(window, t.app(), "Row 2: Enter a symbol"));
}

TEST_F(OrderChipItemsTest, NoTextGivesNoElement)
{
    // The three chip lists and the notes are gathered under one type, so the empty case is checked
    // the same way for all four.
    std::vector<std::pair<char const*, Builder>> builders;
    for (auto const& list : chip_lists())
        builders.emplace_back(list.name, list.build);
    builders.emplace_back(
        "notes", [](std::vector<std::string> texts, gui::App& app) { return error_note_items(std::move(texts), app); });
    for (auto const& [name, build] : builders) {
        auto& window = show(build, {});
        // Finding the page proves that the view was drawn. Without this check, the missing chip on
        // the next line could also mean that nothing had been rendered.
        EXPECT_TRUE(t.element(window, gui::ElementId("page"))) << name;
        EXPECT_FALSE(t.element(window, gui::ElementId("chip", 0))) << name;
        t.app().close_window(window);
        t.run_until_parked();
    }
}

} // namespace
} // namespace kovex::features::order_ticket
