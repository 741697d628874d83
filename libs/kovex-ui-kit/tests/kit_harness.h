// What the kit's view tests share: the Inter faces and the kit's icons loaded into a TestApp,
// the theme put back to dark with the classic presets off, and PNG snapshots compared with the
// files kept beside the tests.
#pragma once

#include <kovex/kit/prim/dialog.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <gui/image_decode.h>
#include <gui/snapshot.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kovex::kit::testing {

// The assets of the program's folder, by path.
class FolderAssets : public gui::AssetSource {
public:
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) override
    {
        auto const file_path = std::filesystem::path(KOVEX_ASSETS_DIR) / path;
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(file_path, error))
            return std::nullopt;
        std::ifstream file(file_path, std::ios::binary);
        if (!file)
            return std::nullopt;
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
    }
};

// The scrollbar thumbs of the last frame along `axis` (an upright thumb is a vertical bar's), inside
// `area`: quads painted in the thumb's colour, at rest or under the pointer.
inline std::vector<gui::Bounds> scroll_thumbs(gui::Window& window, gui::Bounds area, ScrollbarAxis axis)
{
    auto const same_hue = [](gui::Hsla a, gui::Hsla b) { return a.h == b.h && a.s == b.s && a.l == b.l; };
    auto const rest = theme_color(&ThemePalette::scrollbar_thumb, window.app());
    auto const hover = theme_color(&ThemePalette::scrollbar_thumb_hover, window.app());
    std::vector<gui::Bounds> found;
    for (auto const& primitive : window.scene().primitives) {
        auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
        auto const* fill = quad ? std::get_if<gui::Hsla>(&quad->background) : nullptr;
        if (!fill || !(same_hue(*fill, rest) || same_hue(*fill, hover)) || !(fill->a > 0)
            || !area.contains(quad->bounds.center()))
            continue;
        auto const size = quad->bounds.size;
        if (axis == ScrollbarAxis::Vertical ? size.height > size.width : size.width > size.height)
            found.push_back(quad->bounds);
    }
    return found;
}

// A TestApp with the interface's faces and icons.
inline void load_fonts_and_icons(gui::TestApp& t)
{
    for (auto const* face : { "Inter-Regular.otf", "Inter-SemiBold.otf" })
        ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/" + face));
    t.app().set_asset_source(std::make_shared<FolderAssets>());
}

// A rooted window's content as the program's views draw it: their own content (the build's),
// then the dialog layer, then the notification layer.
struct LayeredContent {
    std::function<gui::AnyElement(gui::Window&, gui::App&)> build;

    gui::AnyElement render(gui::Window& window, gui::Context<LayeredContent>& cx)
    {
        auto& app = cx.app();
        auto content = gui::div();
        content.id("content").size_full().child(build(window, app));
        if (auto dialogs = root_dialog_layer(window, app))
            content.child(std::move(*dialogs));
        if (auto notifications = root_notification_layer(window, app))
            content.child(std::move(*notifications));
        return gui::AnyElement(std::move(content));
    }
};

// A window built inside the kit's root around `build`'s content, drawn once.
inline gui::Window& open_rooted_window(
    gui::TestApp& t, gui::Size<gui::Pixels> size, std::function<gui::AnyElement(gui::Window&, gui::App&)> build = {})
{
    if (!build)
        build = [](gui::Window&, gui::App&) { return gui::AnyElement(gui::div().id("page").size_full()); };
    gui::WindowOptions options;
    options.size = size;
    auto* window = t.app().open_window(options, [&](gui::Window& opened, gui::App& app) {
        auto content = app.new_entity(LayeredContent { std::move(build) });
        return gui::AnyView(window_root(gui::AnyView(content), opened, app));
    });
    t.run_until_parked();
    return *window;
}

// The switch of the classic presets is process-wide: each test starts with it off and leaves it
// so. (The theme belongs to each test's App, which starts dark.)
class ThemeGuard {
public:
    ThemeGuard() { reset(); }
    ~ThemeGuard() { reset(); }

private:
    static void reset() { set_classic_themes(false); }
};

// Compares the image with tests/snapshots/<name>.png: every channel of every pixel within
// `tolerance` (0..255) and the sizes equal. The image is written to test-artefacts/<name>.png
// for a look; with KOVEX_UPDATE_SNAPSHOTS=1 it replaces the kept file instead.
inline ::testing::AssertionResult matches_snapshot(gui::Image const& image, std::string const& name, int tolerance = 8)
{
    auto const kept = std::filesystem::path(KOVEX_KIT_SNAPSHOT_DIR) / (name + ".png");
    gui::write_png(image, (std::filesystem::current_path() / "test-artefacts" / (name + ".png")).string());
    if (char const* update = std::getenv("KOVEX_UPDATE_SNAPSHOTS"); update && std::string(update) == "1") {
        if (!gui::write_png(image, kept.string()))
            return ::testing::AssertionFailure() << "could not write " << kept;
        return ::testing::AssertionSuccess();
    }
    std::ifstream file(kept, std::ios::binary);
    if (!file)
        return ::testing::AssertionFailure() << "no kept snapshot " << kept << " (KOVEX_UPDATE_SNAPSHOTS=1 makes it)";
    std::vector<std::uint8_t> const bytes(std::istreambuf_iterator<char>(file), {});
    auto decoded = gui::decode_image(bytes);
    if (auto const* error = std::get_if<std::string>(&decoded))
        return ::testing::AssertionFailure() << kept << " does not decode: " << *error;
    auto const& expected = std::get<gui::Image>(decoded);
    if (expected.size != image.size)
        return ::testing::AssertionFailure() << "size " << image.size.width << "x" << image.size.height << ", kept "
                                             << expected.size.width << "x" << expected.size.height;
    std::size_t off = 0;
    int worst = 0;
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        int const difference = std::abs(int(image.rgba[i]) - int(expected.rgba[i]));
        worst = std::max(worst, difference);
        off += difference > tolerance;
    }
    if (off != 0)
        return ::testing::AssertionFailure()
            << off << " channel values differ by more than " << tolerance << " (worst " << worst << ") from " << kept;
    return ::testing::AssertionSuccess();
}

} // namespace kovex::kit::testing
