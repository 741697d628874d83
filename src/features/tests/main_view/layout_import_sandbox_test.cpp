// A layout shared from the web application, fetched by its share code from the sandbox back end
// over real sockets and opened by the real main view in a new canvas tab.
#include "sandbox_app.h"

#include <kovex/app/program/program_clock.h>
#include <kovex/features/feature_views.h>
#include <kovex/features/main_view/main_view_events.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gtest/gtest.h>

namespace kovex::features {
namespace {

using app::testing::SandboxApp;

TEST(LayoutImportSandbox, ASharedLayoutFetchedByItsCodeOpensInANewCanvasTab)
{
    // The workspace reads the program's clock, which the real program sets before its views.
    SandboxApp run([](SandboxApp&, app::AppStateOptions& options) {
        options.views.main_view
            = [make = feature_view_factories().main_view](app::AppState const& state, gui::App& app) {
                  app::set_program_clock(app, core::system_clock());
                  return make(state, app);
              };
    });
    ASSERT_TRUE(run.sign_in());
    auto holder = std::dynamic_pointer_cast<MainViewHolder>(run.read().views.main_view);
    ASSERT_TRUE(holder);
    auto const& main_view = holder->main_view();
    auto& app = run.test.app();
    ASSERT_EQ(main_view.read(app).canvas.tabs.size(), 1u);

    // The sandbox shares its morning board under this code; the field holds it in lower case.
    main_view.update(app, [](MainView& view, gui::Context<MainView>& cx) {
        view.layout_import_open = true;
        view.share_code_input.update(cx.app(),
            [](kit::InputState& input, gui::Context<kit::InputState>&) { kit::set_input_text(input, " morning1 "); });
        import_layout_by_share_code(view, cx);
    });
    EXPECT_TRUE(main_view.read(app).import_in_flight);
    ASSERT_TRUE(run.run_until([&] { return !main_view.read(app).import_in_flight; })) << "the sandbox answered";

    auto const& view = main_view.read(app);
    EXPECT_EQ(view.mode, core::WorkspaceMode::Canvas);
    ASSERT_EQ(view.canvas.tabs.size(), 2u);
    EXPECT_EQ(view.canvas.active_tab, 1u);
    EXPECT_EQ(view.canvas.tabs.back().name, "Morning");
    EXPECT_FALSE(view.layout_import_open) << "the share-code box closed";
    ASSERT_EQ(view.canvas.windows.size(), 2u);
    EXPECT_EQ(view.canvas.windows[0].kind, core::PanelKind::Chart);
    EXPECT_EQ(view.canvas.windows[0].x, 100) << "inside its group";
    EXPECT_EQ(view.canvas.windows[1].kind, core::PanelKind::Watchlist);
    EXPECT_EQ(view.canvas.symbols.at(view.canvas.windows[0].id), "KVXA");
    EXPECT_EQ(view.link_symbols[core::link_color_index(core::LinkColor::Blue)], "KVXA");
}

} // namespace
} // namespace kovex::features
