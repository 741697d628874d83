// The canvas chrome drawn from the real main view of the signed-in window: a second window, in
// the kit's root, whose every frame builds one piece of the chrome inside an update of the main
// view, with actions that record what the canvas was asked to do. The canvas itself is not
// drawn here; a test sets up its windows, pan and zoom directly.
#pragma once

#include "kit_harness.h"
#include "workspace_harness.h"

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_title_bar.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <gui/test.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovex::features::testing {

using ChromeBuild = std::function<gui::AnyElement(MainView&, gui::Window&, gui::Context<MainView>&)>;

class ChromeBench {
public:
    explicit ChromeBench(WorkspaceOptions options = {}, gui::Size<float> size = { 1000, 700 })
        : w(std::move(options))
    {
        kit::bind_text_input_keys(w.app());
        w.sign_in();
        w.update([](MainView& view, gui::Context<MainView>& cx) {
            view.mode = core::WorkspaceMode::Canvas;
            view.canvas.mode = core::WorkspaceMode::Canvas;
            cx.notify();
        });
        chrome = &kit::testing::open_rooted_window(w.test(), size, [this](gui::Window& window, gui::App& app) {
            if (!build)
                return gui::AnyElement(gui::div());
            return w.entity().update(
                app, [&](MainView& view, gui::Context<MainView>& cx) { return build(view, window, cx); });
        });
        canvas_saves();
    }

    // Draws the piece from now on; draws twice, as bounds recorded in one frame lay out the next.
    void show(ChromeBuild piece)
    {
        build = std::move(piece);
        redraw();
    }
    void redraw()
    {
        w.redraw();
        chrome->refresh();
        w.test().run_until_parked();
        chrome->refresh();
        w.test().run_until_parked();
    }
    // Runs `fn(view, chrome window, cx)` in an update of the main view, as a handler in the
    // chrome's window would.
    template<typename F>
    void in_chrome(F&& fn)
    {
        w.entity().update(w.app(), [&](MainView& view, gui::Context<MainView>& cx) { fn(view, *chrome, cx); });
        redraw();
    }
    template<typename F>
    void update(F&& fn)
    {
        w.update(std::forward<F>(fn));
        redraw();
    }
    void set_windows(std::vector<core::CanvasWindow> windows)
    {
        update([&](MainView& view, gui::Context<MainView>& cx) {
            view.canvas.windows = std::move(windows);
            cx.notify();
        });
    }

    bool shows(gui::ElementId const& id) { return w.test().element(*chrome, id) != nullptr; }
    gui::RenderedElement const* element(gui::ElementId const& id) { return w.test().element(*chrome, id); }
    std::optional<gui::Bounds> bounds(gui::ElementId const& id) { return w.test().bounds(*chrome, id); }
    bool drew_text(std::string const& text) { return features::testing::drew_text(*chrome, w.app(), text); }
    // How many glyph runs of the last frame spell the text in the interface's face (its weights
    // share their glyph ids).
    std::size_t text_runs(std::string const& text)
    {
        std::size_t count = 0;
        for (auto const& primitive : chrome->scene().primitives)
            if (auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind))
                count += glyphs_of(w.app(), text, run->font_size, gui::Font {}) == run->glyphs;
        return count;
    }
    void click(gui::ElementId const& id, gui::Modifiers modifiers = {})
    {
        w.test().click(*chrome, id, modifiers);
        redraw();
    }
    void press(gui::ElementId const& id, gui::MouseButton button = gui::MouseButton::Left)
    {
        auto const at = bounds(id);
        ASSERT_TRUE(at) << "no element " << id.to_string();
        press_at(at->center(), button);
    }
    void press_at(gui::Point<float> at, gui::MouseButton button = gui::MouseButton::Left)
    {
        w.test().mouse_down(*chrome, at, button);
        w.test().mouse_up(*chrome, at, button);
        redraw();
    }
    // The pointer leaves the window: no hover style holds.
    void move_away()
    {
        w.test().mouse_move(*chrome, { -10, -10 });
        redraw();
    }
    // Hovers the element long enough for its tooltip to show.
    void hover(gui::ElementId const& id)
    {
        auto const at = bounds(id);
        ASSERT_TRUE(at) << "no element " << id.to_string();
        // From outside the window, so that the element sees the pointer come.
        w.test().mouse_move(*chrome, { -10, -10 });
        w.test().mouse_move(*chrome, at->center());
        w.test().advance_clock(std::chrono::milliseconds(600));
        redraw();
    }

    MainView const& view() { return w.view(); }

    // The saves of canvas.json since the last call, as cloud sync was told of them.
    std::size_t canvas_saves()
    {
        std::size_t count = 0;
        while (auto signal = w.sync->try_receive())
            if (auto const* edit = std::get_if<storage::SyncLocalEdit>(&*signal))
                count += static_cast<std::size_t>(
                    std::count(edit->categories.begin(), edit->categories.end(), storage::SyncCategory::DesktopCanvas));
        return count;
    }

    Workspace w;
    gui::Window* chrome { nullptr };
    ChromeBuild build;
};

// Actions that write down, in order, what the chrome asked of the canvas.
struct RecordedActions {
    std::shared_ptr<std::vector<std::string>> calls { std::make_shared<std::vector<std::string>>() };
    std::shared_ptr<std::vector<CanvasMoveStart>> moves { std::make_shared<std::vector<CanvasMoveStart>>() };
    std::shared_ptr<std::vector<CanvasResizeStart>> resizes { std::make_shared<std::vector<CanvasResizeStart>>() };
    CanvasChromeActions actions;

    RecordedActions()
    {
        auto note = [calls = calls](char const* name) {
            return [calls, name](MainView&, gui::Window&, gui::Context<MainView>&) { calls->push_back(name); };
        };
        auto note_window = [calls = calls](char const* name) {
            return [calls, name](MainView&, std::uint64_t id, gui::Window&, gui::Context<MainView>&) {
                calls->push_back(std::string(name) + " " + std::to_string(id));
            };
        };
        actions.begin_window_move = [calls = calls, moves = moves](MainView&, CanvasMoveStart const& start,
                                        gui::Window&, gui::Context<MainView>&) {
            calls->push_back("move");
            moves->push_back(start);
        };
        actions.begin_window_resize = [calls = calls, resizes = resizes](MainView&, CanvasResizeStart const& start,
                                          gui::Window&, gui::Context<MainView>&) {
            calls->push_back("resize");
            resizes->push_back(start);
        };
        actions.begin_minimap_drag = [calls = calls](MainView&, gui::Point<float>, gui::Window&,
                                         gui::Context<MainView>&) { calls->push_back("minimap"); };
        actions.zoom_in = note("zoom in");
        actions.zoom_out = note("zoom out");
        actions.fit_to_view = note("fit");
        actions.toggle_pan_tool = note("pan tool");
        actions.toggle_widget_picker = note("picker");
        actions.close_widget_picker = note("close picker");
        actions.end_gestures = note("end gestures");
        actions.save_canvas = [calls = calls](MainView& view, gui::Window&, gui::Context<MainView>&) {
            calls->push_back("save");
            save_canvas_now(view);
        };
        actions.toggle_symbol_search = note_window("search");
        actions.popout_window = note_window("pop out");
        actions.close_window = note_window("close");
        actions.bring_back_popout
            = [calls = calls](MainView& view, WidgetRef const& ref, gui::Window&, gui::Context<MainView>&) {
                  calls->push_back("bring back " + widget_ref_text(ref));
                  view.popouts.erase(ref);
              };
    }
};

// The title bar of live window `index`, as the canvas builds it.
inline gui::AnyElement title_bar_of(MainView& view, std::size_t index, CanvasChromeActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx)
{
    auto const& w = view.canvas.windows[index];
    return render_canvas_title_bar(view, { index, w.id, w.kind, w.x, w.y }, actions, window, cx);
}

inline core::CanvasWindow canvas_window(std::uint64_t id, core::PanelKind kind, float x, float y, float w, float h)
{
    return core::CanvasWindow { id, kind, x, y, w, h, std::nullopt, std::nullopt };
}

} // namespace kovex::features::testing
