// The dock presets popover in a headless window, shown by a small stand-in workspace with the
// title bar's toggle and a dock area, over real stores in a scratch configuration folder, with
// the stores' time on a manual clock.
#pragma once

#include <kovex/features/main_view/dock_presets_actions.h>
#include <kovex/features/main_view/dock_presets_popover.h>

#include "../shared/drawn_text.h"
#include "kit_harness.h"

#include <kovex/core/clock.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>
#include <kovex/storage/stores.h>
#include <kovex/testing/config_home.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features::testing {

// Wednesday 2025-03-05 17:00 UTC.
constexpr std::int64_t WEDNESDAY_NOON_MS = 1'741'194'000'000;
// Where the toggle stands from the window's left edge, and where the dock area begins.
constexpr float TOGGLE_LEFT = 300;
// Kept different from the toggle's offset so that window and dock coordinates cannot be mixed up
// unnoticed: a toggle at 300 lies 300 - 40 = 260 from the dock's left edge.
constexpr float DOCK_LEFT = 40;

using BoundsCell = std::shared_ptr<std::optional<gui::Bounds>>;

// An invisible child that notes its parent's box in the cell each time it is laid out. The parent
// has to be positioned, or the probe would measure some other ancestor. The shared pointer is
// copied into the callback, so the cell lives as long as the element needs it.
inline gui::Canvas bounds_probe(BoundsCell cell)
{
    auto probe = gui::canvas([cell](gui::Bounds bounds, gui::Window&, gui::App&) { *cell = bounds; },
        [](gui::Bounds, gui::Window&, gui::App&) {});
    // Absolute and full size, so it covers the parent without taking room from its siblings.
    probe.absolute().size_full();
    return probe;
}

// The colour of a text the last frame drew, also when it wrapped: consecutive glyph runs of one
// size whose glyphs, spaces left out, spell it in the interface font.
inline std::optional<gui::Hsla> drawn_text_color(gui::Window const& window, gui::App& app, std::string const& text)
{
    // The pointers lead into the window's current scene and are good only until the next frame is
    // drawn.
    std::vector<gui::GlyphRun const*> runs;
    for (auto const& primitive : window.scene().primitives)
        if (auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind))
            runs.push_back(run);
    // Takes the glyphs by value, so the run in the scene keeps its spaces. They are dropped on
    // both sides because a wrapped line may lose the space at its break.
    auto const without = [](std::vector<std::uint32_t> glyphs, std::vector<std::uint32_t> const& space) {
        std::erase_if(glyphs, [&](std::uint32_t glyph) { return std::ranges::find(space, glyph) != space.end(); });
        return glyphs;
    };
    // Glyph numbers belong to a font, so the text is shaped once for each weight it may have been
    // drawn in.
    for (std::uint16_t const weight : { 400, 500, 600 }) {
        gui::Font font;
        font.weight = weight;
        // Tries every run as the start of the text, shaping the wanted text at that run's own
        // size.
        for (std::size_t first = 0; first < runs.size(); ++first) {
            auto const size = runs[first]->font_size;
            auto const space = features::testing::glyphs_of(app, " ", size, font);
            auto const wanted = without(features::testing::glyphs_of(app, text, size, font), space);
            std::vector<std::uint32_t> seen;
            // Whole runs are added until there are enough glyphs, the size changes or the runs
            // end. A text must therefore start and end at run borders: for 11 wanted glyphs, runs
            // of 6 and 5 match, while 6 and 8 give 14 and fail the comparison. The colour returned
            // is the first run's.
            for (auto next = first; next < runs.size() && runs[next]->font_size == size && seen.size() < wanted.size();
                 ++next) {
                auto const line = without(runs[next]->glyphs, space);
                seen.insert(seen.end(), line.begin(), line.end());
            }
            if (seen == wanted)
                return runs[first]->color;
        }
    }
    // Callers also use the empty result to check that a text is not on screen.
    return std::nullopt;
}

// What the host was told about one load. The defaulted comparison lets ElementsAre match whole
// records.
struct LoadedPreset {
    std::string name;
    std::optional<std::string> symbol;
    bool operator==(LoadedPreset const&) const = default;
};

// Stands where the main view will: holds the open popover, the dock and the primary symbol,
// and hears what the popover tells it.
struct PresetsWorkspace {
    // Not owned. It has to be set before the first toggle, since host() hands it on to the
    // popover.
    storage::Stores* stores { nullptr };
    std::optional<gui::Entity<DockPresetsPanel>> popover;
    core::DockLayout dock { core::default_dock_layout() };
    std::string primary_symbol { "SPY" };
    // Written by the probes during a frame and read by a later render, so both are empty until the
    // first frame has been laid out.
    BoundsCell dock_area { std::make_shared<std::optional<gui::Bounds>>() };
    BoundsCell toggle_button { std::make_shared<std::optional<gui::Bounds>>() };
    std::vector<LoadedPreset> loaded;
    // Counts closings from both paths: the host's close callback and a toggle that ends in Closed.
    int focus_taken_back { 0 };

    // Builds the three callbacks the popover talks through. They hold the workspace weakly, so an
    // open popover does not keep it alive. The first reads the dock and symbol afresh at each
    // call, the second drops the popover, and the third notes a load.
    DockPresetsHost host(gui::Context<PresetsWorkspace>& cx)
    {
        auto const self = cx.weak_entity();
        return DockPresetsHost {
            cx.entity_id(),
            stores,
            [self](gui::App& app) {
                // Dereferenced without a check, so the workspace must still exist whenever the
                // popover asks; the fixture's handle sees to that.
                auto const& workspace = self.upgrade()->read(app);
                return DockPresetsWorkspace { workspace.dock, workspace.primary_symbol };
            },
            [self](gui::App& app) {
                self.update(app, [](PresetsWorkspace& w, gui::Context<PresetsWorkspace>& wcx) {
                    w.popover.reset();
                    ++w.focus_taken_back;
                    // Asks for a new frame, without which the closed popover would stay on screen.
                    wcx.notify();
                });
            },
            [self](gui::App& app, std::string const& name, std::optional<std::string> const& symbol) {
                self.update(app, [&](PresetsWorkspace& w, gui::Context<PresetsWorkspace>&) {
                    // Only records. A load closes the popover through the callback above, which
                    // does the notifying.
                    w.loaded.push_back({ name, symbol });
                });
            },
        };
    }

    void toggle(gui::Window& window, gui::Context<PresetsWorkspace>& cx)
    {
        // Given the popover's own slot, so that it can fill the slot on opening and empty it on
        // closing.
        auto const outcome = toggle_dock_presets(popover, host(cx), window, cx.app());
        // A close by the toggle does not run the host's close callback, so the focus is counted
        // here; each closing then adds exactly one.
        if (outcome == DockPresetsToggle::Closed)
            ++focus_taken_back;
        // A refused toggle changed nothing, so no new frame is needed.
        if (outcome != DockPresetsToggle::Refused)
            cx.notify();
    }

    gui::AnyElement render(gui::Window& window, gui::Context<PresetsWorkspace>& cx)
    {
        auto& app = cx.app();
        auto button
            = kit::new_button("dock-presets-toggle")
                  .with_label("Dock presets")
                  .with_size(kit::ControlSize::Sm)
                  .with_on_click([self = cx.weak_entity()](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
                      // The click handler gets only the app, so it goes back through the weak
                      // handle to reach the workspace and its context.
                      self.update(
                          a, [&w](PresetsWorkspace& v, gui::Context<PresetsWorkspace>& vcx) { v.toggle(w, vcx); });
                  });
        auto slot = gui::div();
        // The slot wraps the button closely and is positioned, so the probe's bounds are the
        // button's.
        slot.relative().child(std::move(button).into_element(window, app)).child(bounds_probe(toggle_button));
        auto bar = kit::row_box();
        bar.h(gui::px(40)).pl(gui::px(TOGGLE_LEFT)).child(std::move(slot));

        auto dock_root = gui::div();
        dock_root.id("dock-area")
            .relative()
            .flex_1()
            .ml(gui::px(DOCK_LEFT))
            .child(bounds_probe(dock_area))
            .child(gui::div().id("dock-tree").size_full());
        // A child of the dock area, so the popover is placed from the dock's corner and not the
        // window's. The two bounds are those of an earlier frame.
        if (popover)
            dock_root.child(
                render_dock_presets_popover(*popover, DockPresetsAnchor { *dock_area, *toggle_button }, window, app));

        auto root = kit::column_box();
        root.size_full().child(std::move(bar)).child(std::move(dock_root));
        return gui::AnyElement(std::move(root));
    }
};

inline storage::StoresOptions stores_on(core::Clock const& clock)
{
    storage::StoresOptions options;
    // The options keep a pointer, so the clock must outlive the stores made from them.
    options.clock = &clock;
    return options;
}

// The order of the members matters. The scratch folder comes first, so the stores open inside it,
// and the clock precedes the stores that point to it. Destruction runs backwards: the app and its
// entities go before the stores they use, and the stores before the clock and the folder.
struct PresetsFixture {
    kovex::testing::ConfigHome home { "kovex-dock-presets-view", kovex::testing::CreateFolder::Yes };
    core::ManualClock clock { WEDNESDAY_NOON_MS };
    storage::Stores stores { stores_on(clock) };
    gui::TestApp t;
    kit::testing::ThemeGuard theme;
    // Assigned inside the open_window callback, where an app to create the entity in is at hand.
    gui::Entity<PresetsWorkspace> workspace;
    gui::Window* window { nullptr };

    // The file holds a preset per name, created a second apart in that order.
    explicit PresetsFixture(std::vector<std::string> const& names = {})
    {
        seed(names);
        kit::testing::load_fonts_and_icons(t);
        kit::install_menus(t.app());
        // Without these bindings, keys such as Enter and Escape would not reach the text boxes as
        // actions.
        kit::bind_text_input_keys(t.app());
        gui::WindowOptions options;
        options.size = { 1000, 700 };
        window = t.app().open_window(options, [&](gui::Window& opened, gui::App& app) {
            PresetsWorkspace shown;
            shown.stores = &stores;
            workspace = app.new_entity(std::move(shown));
            return gui::AnyView(kit::window_root(gui::AnyView(workspace), opened, app));
        });
        window->activate();
        redraw();
    }

    void seed(std::vector<std::string> const& names)
    {
        // With no names nothing is written, so those tests start without a presets file from the
        // fixture.
        if (names.empty())
            return;
        auto presets = storage::load_dock_presets();
        // Three names get the times noon - 60 s, - 59 s and - 58 s; even the tenth, at - 51 s,
        // lies before the clock's start, so a later write shows as a newer time.
        std::int64_t created = WEDNESDAY_NOON_MS - 60'000;
        for (auto const& name : names) {
            // The braces leave the content empty, so seeded presets have a name and times but no
            // layout that could be loaded.
            EXPECT_TRUE(storage::create_preset(presets, name, {}, created)) << name;
            created += 1000;
        }
        storage::save_dock_presets(presets, stores.sync_channel(), clock);
    }

    // Two frames, because the probes fill their cells during the first and render reads them in
    // the second. After one frame the popover could still be placed by old or missing bounds.
    void redraw()
    {
        window->refresh();
        t.run_until_parked();
        window->refresh();
        t.run_until_parked();
    }

    // Clicks the toggle and lets the enter animation end.
    void toggle()
    {
        click("dock-presets-toggle");
        // This is the app's clock, which drives animations. The stores' manual clock stands still,
        // so preset times are not touched.
        t.advance_clock(std::chrono::milliseconds(200));
        redraw();
    }

    void click(gui::ElementId const& id)
    {
        // A failed ASSERT leaves only this helper. The test goes on with the failure recorded and
        // no click sent.
        ASSERT_TRUE(shows(id)) << "nothing drawn to click";
        t.click(*window, id);
        t.run_until_parked();
    }
    void press(std::string_view keys) { t.press(*window, keys); }
    void type(std::string_view text) { t.type(*window, text); }

    PresetsWorkspace const& host() { return workspace.read(t.app()); }
    bool open() { return presets_popover_open(host().popover, t.app()); }
    // Needs an open popover, as it dereferences the optional; after a close, check host().popover
    // or open() instead.
    DockPresetsPanel const& panel() { return host().popover->read(t.app()); }

    template<typename F>
    void with_panel(F&& fn)
    {
        // Runs an action without a click, so neither the focus nor a press outside comes into play
        // first. What the action set off is settled before returning.
        host().popover->update(t.app(), [&](DockPresetsPanel& p, PresetsContext& cx) { fn(p, *window, cx); });
        t.run_until_parked();
    }
    template<typename F>
    void with_workspace(F&& fn)
    {
        // Does not notify, so the change is not drawn by itself; the popover meets it the next
        // time it asks the host.
        workspace.update(t.app(), [&](PresetsWorkspace& w, gui::Context<PresetsWorkspace>&) { fn(w); });
    }

    bool shows(gui::ElementId const& id) { return t.element(*window, id) != nullptr; }
    bool drew_text(std::string const& text) { return features::testing::drew_text(*window, t.app(), text); }
    std::optional<gui::Hsla> drawn_color(std::string const& text) { return drawn_text_color(*window, t.app(), text); }
    // The colour set on the element's text style, where drawn_color looks at the glyphs on screen.
    // Empty when the element is missing or sets no colour itself.
    std::optional<gui::Hsla> text_color(gui::ElementId const& id)
    {
        auto const* element = t.element(*window, id);
        if (!element)
            return std::nullopt;
        return element->text_style.color;
    }
    // The role is picked by member pointer, as in role(&kit::ThemePalette::down), and resolved in
    // the app's current theme.
    gui::Hsla role(std::uint32_t kit::ThemePalette::*color) { return kit::theme_color(color, t.app()); }

    static std::vector<std::string> names(std::vector<storage::DockPreset> const& presets)
    {
        std::vector<std::string> result;
        for (auto const& preset : presets)
            result.push_back(preset.name);
        return result;
    }
    // Reads the file anew at each call. Compared side by side with listed_names(), it shows
    // whether the panel has kept up with the file.
    std::vector<std::string> file_names() { return names(storage::load_dock_presets()); }
    std::vector<std::string> listed_names() { return names(panel().presets); }
};

} // namespace kovex::features::testing
