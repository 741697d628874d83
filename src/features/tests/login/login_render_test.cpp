// The sign-in screen as drawn: the card's width on wide and narrow windows, which message and
// controls each state shows, and snapshots in a light and a dark preset.
#include "login_test_support.h"

#include <kit_harness.h>

#include <kovex/kit/tokens/tokens.h>

#include <gui/snapshot.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kovex::features {
namespace {

using testing::LoginFixture;

TEST(LoginScreen, TheCardKeeps400PxAndNarrowsUnder448PxOfWindow)
{
    struct Case {
        float window_width;
        float card_width;
    };
    // The card keeps 48 px of the window free in all, so it starts to shrink at 400 + 48 = 448.
    // Below that, 420 gives 420 - 48 = 372 and 360 gives 312.
    for (auto const c : { Case { 1200, 400 }, Case { 448, 400 }, Case { 420, 372 }, Case { 360, 312 } }) {
        SCOPED_TRACE(c.window_width);
        LoginFixture f;
        f.window().resize({ c.window_width, 800 });
        // The new size takes effect only when the pending work has run, so the bounds must not be
        // read earlier.
        f.test().run_until_parked();
        auto const card = f.test().bounds(f.window(), "login-card");
        ASSERT_TRUE(card);
        EXPECT_FLOAT_EQ(card->size.width, c.card_width);
        EXPECT_FLOAT_EQ(card->origin.x + card->size.width / 2, c.window_width / 2) << "centred";
    }
}

TEST(LoginScreen, ShowsTheErrorOverTheNoticeAndNothingWithoutEither)
{
    struct Case {
        char const* error;
        char const* notice;
        bool box;
        // A pointer to the palette's member names the expected colour without fixing its value, so
        // the check follows the theme. It is null in the case without a box, where it is never
        // used.
        std::uint32_t kit::ThemePalette::*tone;
    };
    // The first case sets both texts and expects the colour of the error, which shows that the
    // error wins over the notice.
    for (auto const& c : { Case { "Wrong", "Sent", true, &kit::ThemePalette::down },
             Case { nullptr, "Sent", true, &kit::ThemePalette::up }, Case { nullptr, nullptr, false, nullptr } }) {
        LoginFixture f;
        f.update([&](LoginView& view, gui::Context<LoginView>& cx) {
            // A null pointer stands for no message. The check is needed because a std::string
            // can't be built from a null char pointer.
            view.error = c.error ? std::make_shared<std::string const>(c.error) : nullptr;
            view.notice = c.notice ? std::make_shared<std::string const>(c.notice) : nullptr;
            // The fields are written directly, so the view has to be told to draw again.
            cx.notify();
        });
        auto const* box = f.test().element(f.window(), "login-message");
        ASSERT_EQ(box != nullptr, c.box);
        if (box) {
            EXPECT_EQ(box->text_style.color, kit::theme_color(c.tone, f.test().app()));
        }
    }
}

TEST(LoginScreen, TheMainButtonFollowsTheStepAndTheOutstandingCommand)
{
    struct Case {
        bool awaiting_code, busy, resending;
        char const* label;
    };
    // In the last case a command is outstanding, but it is the resending of the code. The label
    // therefore stays "Verify" and doesn't claim that a code is being checked.
    for (auto const& c : std::vector<Case> {
             { false, false, false, "Sign in" },
             { false, true, false, "Signing in\u2026" },
             { true, false, false, "Verify" },
             { true, true, false, "Verifying\u2026" },
             { true, true, true, "Verify" },
         }) {
        SCOPED_TRACE(c.label);
        LoginFixture f;
        f.update([&](LoginView& view, gui::Context<LoginView>& cx) {
            view.step = c.awaiting_code ? LoginStep::Code : LoginStep::Credentials;
            view.busy = c.busy;
            view.resending = c.resending;
            cx.notify();
        });
        EXPECT_EQ(login_submit_label(f.view()), c.label);
        if (c.busy) {
            // Busy, the button takes no click.
            f.test().click(f.window(), "login-submit");
            EXPECT_TRUE(f.sent().empty());
            // An accepted click could also stop at the empty fields with an error and send
            // nothing, so an empty list of commands alone wouldn't prove that the click was
            // ignored.
            EXPECT_FALSE(f.view().error);
        }
    }
}

// The program's assets: the kit's icons and the application's own artwork.
class ProgramAssets : public gui::AssetSource {
public:
    // Looks in the assets directory itself first and then in its "app" folder, so a file of the
    // same name in the first one wins. A path found in neither gives an empty result.
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) override
    {
        for (auto const* root : { "", "app" }) {
            auto const file = std::filesystem::path(KOVEX_ASSETS_DIR) / root / path;
            // Passing an error code keeps a missing or unreadable path from throwing; it just
            // counts as no file.
            std::error_code error;
            if (path.empty() || !std::filesystem::is_regular_file(file, error))
                continue;
            // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
            std::ifstream in(file, std::ios::binary);
            return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
        return std::nullopt;
    }
};

TEST(LoginScreen, LooksAsKeptAtTwoWidthsInALightAndADarkPreset)
{
    kit::testing::ThemeGuard theme;
    struct Shot {
        char const* name;
        float width;
        bool code_step;
    };
    // Two presets and two shapes make four pictures, each kept under a name built from both. The
    // narrow one also shows the code step, so width and step vary together.
    for (auto const preset : { kit::ThemePreset::Light, kit::ThemePreset::Dark }) {
        for (auto const shot : { Shot { "wide", 640, false }, Shot { "narrow", 400, true } }) {
            auto const kept = std::string("login-") + shot.name + "-" + std::string(kit::theme_preset_name(preset));
            SCOPED_TRACE(kept);
            // A new harness for each picture means that no state of the previous screen carries
            // over.
            app::testing::AppHarness harness;
            auto& t = harness.test;
            kit::set_theme_preset(preset, t.app());
            // The call returns an error on failure, hence the assertion for false. Without these
            // faces the text would be drawn in another font and the pictures wouldn't match.
            for (auto const* face : { "Inter-Regular.otf", "Inter-SemiBold.otf" })
                ASSERT_FALSE(t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/" + face));
            t.app().set_asset_source(std::make_shared<ProgramAssets>());
            // Empty until the window exists, because the view is made from it. The drawing
            // callback reads it by reference and shows an empty div until then, and the refresh
            // after the assignment brings the view in.
            std::optional<gui::Entity<LoginView>> view;
            auto& window = kit::testing::open_rooted_window(t, { shot.width, 560 }, [&](gui::Window&, gui::App&) {
                return view ? gui::AnyView(*view).into_element() : gui::AnyElement(gui::div());
            });
            window.set_rem_size(kit::control_size_rem);
            view = new_login_view(window, harness.net, t.app());
            window.refresh();
            view->update(t.app(), [&](LoginView& v, gui::Context<LoginView>& cx) {
                if (shot.code_step) {
                    show_login_code_step(v, cx);
                    show_login_error(v, "Invalid verification code", cx);
                } else {
                    v.error = std::make_shared<std::string const>("Enter your email and password.");
                }
                cx.notify();
            });
            t.run_until_parked();
            // Blur whatever took the focus, so that no caret blinks in the picture.
            window.blur();
            // The blur takes effect on screen only after another round of work, so the picture has
            // to wait for it.
            t.run_until_parked();
            EXPECT_TRUE(kit::testing::matches_snapshot(gui::snapshot(window), kept));
        }
    }
}

} // namespace
} // namespace kovex::features
