// The key-binding hint: the label of a keystroke and the key cap it is drawn on.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/kbd.h>
#include <kovex/kit/tokens/tokens.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {
namespace {

// Checks the text made for a keystroke, then how that text is painted. The label cases compare
// strings and need no window; the look cases each draw a hint through `show` in a fresh TestApp
// and read the frame back, from the bounds of the element "hint" and from the quads and glyph runs
// of the scene.
gui::Keystroke keystroke(std::string key, gui::Modifiers modifiers = {})
{
    // Every key gets the same key_char, so a label taken from it instead of `key` would read "x"
    // and match none of the expected ones.
    return gui::Keystroke { .modifiers = modifiers, .key = std::move(key), .key_char = "x" };
}

TEST(KeystrokeLabel, JoinsTheModifierWordsAndTheKeysLabel)
{
    gui::Modifiers const ctrl_shift { .control = true, .shift = true };
    gui::Modifiers const win { .platform = true };
    // The function modifier is set as well, yet it adds no word to the expected label.
    gui::Modifiers const all { .control = true, .alt = true, .shift = true, .platform = true, .function = true };
    struct Case {
        gui::Keystroke keystroke;
        std::string_view label;
    };
    // The words come in the fixed order Ctrl, Alt, Shift, Win. Only the first character of an
    // unnamed key is upper-cased, which may lengthen it: "ßx" gives "SSx". Named keys match by
    // exact case, so "escape" becomes "Esc" but "Escape" stays. An empty key still leaves the
    // joining plus of its modifiers, "Alt+".
    for (auto const& [stroke, label] : std::vector<Case> {
             { keystroke("a", ctrl_shift), "Ctrl+Shift+A" },
             { keystroke("c", win), "Win+C" },
             { keystroke("z", all), "Ctrl+Alt+Shift+Win+Z" },
             { keystroke("+", { .control = true }), "Ctrl++" },
             { keystroke("escape"), "Esc" },
             { keystroke("pagedown"), "Page Down" },
             { keystroke("pageup"), "Page Up" },
             { keystroke("cmd"), "Win" },
             { keystroke("backspace"), "Backspace" },
             { keystroke("space"), "Space" },
             { keystroke("tab"), "Tab" },
             { keystroke("f12", { .function = true }), "F12" },
             { keystroke("Escape"), "Escape" },
             { keystroke("ß"), "SS" },
             { keystroke("ßx"), "SSx" },
             { keystroke("é"), "É" },
             { keystroke("", { .alt = true }), "Alt+" },
             { keystroke(""), "" },
         })
        EXPECT_EQ(keystroke_label(stroke), label) << stroke.key;
}

// Draws the hint inside a shrink-wrapping row with the id "hint".
gui::Window& show(gui::TestApp& t, std::function<Kbd()> make)
{
    // Comes before the window, because opening it already draws a frame with the hint's text.
    testing::load_fonts_and_icons(t);
    // `make` runs again on each render, after `show` has returned, so callers must capture by
    // value.
    return testing::open_rooted_window(t, { 240, 80 }, [make = std::move(make)](gui::Window& window, gui::App& app) {
        return gui::AnyElement(row_box().id("page").size_full().items_start().child(
            row_box().id("hint").child(make().into_element(window, app))));
    });
}

// True when at least one glyph run has exactly this colour. It doesn't say which text that is,
// which is enough here as the hint is the page's only text.
bool has_text_in(gui::Window const& window, gui::Hsla color)
{
    for (auto const& primitive : window.scene().primitives)
        if (auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind); run && run->color == color)
            return true;
    return false;
}

TEST(KbdLook, AKeyCapIsMutedTextOnTheHoverFillAndAnOutlinedOneOnTheSurfaceWithABorder)
{
    testing::ThemeGuard theme;
    for (bool const outlined : { false, true }) {
        SCOPED_TRACE(outlined ? "outlined" : "plain cap");
        gui::TestApp t;
        auto& window
            = show(t, [outlined] { return new_kbd(keystroke("k", { .control = true })).with_outline(outlined); });
        auto const fill = gui::Fill(theme_color(outlined ? &ThemePalette::surface : &ThemePalette::hover_bg, t.app()));
        auto const hint = *t.bounds(window, "hint");
        auto const caps = testing::quads_of(window);
        // The row adds no padding of its own, so the cap is the quad with exactly the row's
        // bounds.
        auto const cap = std::find_if(caps.begin(), caps.end(), [&](gui::Quad const& q) { return q.bounds == hint; });
        // Has to stop the test here, since `cap` is dereferenced below.
        ASSERT_NE(cap, caps.end());
        EXPECT_EQ(cap->background, fill);
        EXPECT_FLOAT_EQ(cap->corner_radii.top_left, 3);
        EXPECT_FLOAT_EQ(cap->border_widths.left, outlined ? 1 : 0);
        if (outlined) {
            EXPECT_EQ(cap->border_color, theme_color(&ThemePalette::border, t.app()));
        }
        EXPECT_TRUE(has_text_in(window, theme_color(&ThemePalette::text_muted, t.app())));
    }
}

TEST(KbdLook, TheCallersStyleWinsOnAKeyCapAndIsIgnoredOnAPlainLabel)
{
    testing::ThemeGuard theme;
    gui::Hsla const red { 0, 1, 0.5f, 1 };
    {
        gui::TestApp t;
        auto& window = show(t, [] {
            auto kbd = new_kbd(keystroke("a"));
            kbd.min_w(gui::px(100));
            return kbd;
        });
        EXPECT_FLOAT_EQ(t.bounds(window, "hint")->size.width, 100) << "wider than the cap's own minimum";
    }
    gui::TestApp t;
    // With the cap off, the caller asks for the same width and a red fill, and neither may show.
    auto& plain = show(t, [red] {
        auto kbd = new_kbd(keystroke("a")).with_key_cap(false);
        kbd.min_w(gui::px(100)).bg(red);
        return kbd;
    });
    // 30 is far below the 100 asked for and still leaves room for one letter.
    EXPECT_LT(t.bounds(plain, "hint")->size.width, 30);
    for (auto const& quad : testing::quads_of(plain))
        EXPECT_NE(quad.background, gui::Fill(red));
    EXPECT_FALSE(has_text_in(plain, theme_color(&ThemePalette::text_muted, t.app()))) << "the inherited text colour";
}

TEST(KbdLook, TheCapIsAsHighAsItsThreeQuarterRemTextAndAtLeastOneAndAQuarterRemWide)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& window = show(t, [] { return new_kbd(keystroke("a")); });
    auto const rem = window.rem_size();
    auto const bounds = *t.bounds(window, "hint");
    // The text's line plus an eighth of a rem above and below: with a rem of 16, 12 + 2 * 2 = 16.
    EXPECT_FLOAT_EQ(bounds.size.height, 0.75f * rem + 2 * 0.125f * rem);
    // One narrow letter doesn't fill the cap, so the minimum decides: 20 with a rem of 16.
    EXPECT_FLOAT_EQ(bounds.size.width, 1.25f * rem);
}

} // namespace
} // namespace kovex::kit
