// What the tests of the window root, the notifications and the dialog layer share: a
// preferences store of their own for the font scale, readings of the last frame (a fill, the
// quad painted at a place, its alpha, sprites) and snapshots in a light and a dark preset.
#pragma once

#include "kit_harness.h"

#include <kovex/kit/kit_stores.h>
#include <kovex/storage/prefs/prefs_record.h>
#include <kovex/testing/temp_folder.h>

#include <gui/scene.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit::testing {

// A preferences store on a prefs.json of its own folder (written from `prefs_json` when given),
// made the App's for the kit by `install`.
class TestPrefs {
public:
    explicit TestPrefs(std::string_view prefs_json = {})
    {
        if (!prefs_json.empty())
            m_folder.write("prefs.json", prefs_json);
    }

    storage::PrefsStore& store() { return m_store; }
    void install(gui::App& app) { set_kit_stores(app, KitStores { &m_store }); }

private:
    ::kovex::testing::TempFolder m_folder { "kovex-kit-prefs" };
    core::ManualClock const m_clock;
    storage::PrefsStore m_store { storage::PrefsStoreOptions {
        [this] { return std::optional(m_folder.path() / "prefs.json"); }, {}, &m_clock } };
};

// prefs.json text with the appearance's font scale.
inline std::string font_scale_json(std::string_view scale)
{
    return R"({"appearance": {"font_scale": )" + std::string(scale) + "}}";
}

// The solid fill an element of the last frame was drawn with.
inline std::optional<gui::Hsla> background_of(gui::RenderedElement const* element)
{
    if (!element || !element->style.background)
        return std::nullopt;
    if (auto const* color = std::get_if<gui::Hsla>(&*element->style.background))
        return *color;
    return std::nullopt;
}

// The quads of the last frame, in paint order.
inline std::vector<gui::Quad> quads_of(gui::Window const& window)
{
    std::vector<gui::Quad> found;
    for (auto const& primitive : window.scene().primitives)
        if (auto const* quad = std::get_if<gui::Quad>(&primitive.kind))
            found.push_back(*quad);
    return found;
}

// The place in paint order of the first quad painted exactly at `bounds`.
inline std::optional<std::size_t> quad_index(gui::Window const& window, gui::Bounds bounds)
{
    auto const& primitives = window.scene().primitives;
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        if (auto const* quad = std::get_if<gui::Quad>(&primitives[i].kind); quad && quad->bounds == bounds)
            return i;
    }
    return std::nullopt;
}

// The alpha of the solid quad painted at `bounds`, enclosing opacities included; 0 when nothing
// was painted there.
inline float painted_alpha(gui::Window const& window, gui::Bounds bounds)
{
    auto const index = quad_index(window, bounds);
    if (!index)
        return 0;
    auto const& quad = std::get<gui::Quad>(window.scene().primitives[*index].kind);
    auto const* color = std::get_if<gui::Hsla>(&quad.background);
    return color ? color->a : 0;
}

// The monochrome sprites of the last frame drawn from the asset at `path`.
inline std::vector<gui::MonochromeSprite> sprites_of(gui::Window const& window, std::string_view path)
{
    std::vector<gui::MonochromeSprite> found;
    for (auto const& primitive : window.scene().primitives) {
        auto const* sprite = std::get_if<gui::MonochromeSprite>(&primitive.kind);
        if (sprite && sprite->svg && sprite->svg->key == path)
            found.push_back(*sprite);
    }
    return found;
}

// Opens a rooted window of `size` around `content` in a fresh App, under the light and then the
// dark preset, lets `show` put up what is to be seen, and compares the window with the kept
// snapshot "<name>-light" or "<name>-dark".
inline void expect_light_and_dark_snapshots(std::string const& name, gui::Size<gui::Pixels> size,
    std::function<void(gui::TestApp&, gui::Window&)> const& show,
    std::function<gui::AnyElement(gui::Window&, gui::App&)> const& content = {})
{
    ThemeGuard theme;
    for (auto const preset : { ThemePreset::Light, ThemePreset::Dark }) {
        auto const kept = name + "-" + std::string(theme_preset_name(preset));
        SCOPED_TRACE(kept);
        gui::TestApp t;
        set_theme_preset(preset, t.app());
        load_fonts_and_icons(t);
        auto& window = open_rooted_window(t, size, content);
        show(t, window);
        EXPECT_TRUE(matches_snapshot(gui::snapshot(window), kept));
    }
}

} // namespace kovex::kit::testing
