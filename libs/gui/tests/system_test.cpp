// The desktop's services through the harness's platform: addresses handed to the opener, the
// notification-area icon, file dialogs and the desktop's settings.
#include <gui/log.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace gui {
namespace {

// Plays both sides of the desktop's services: the app makes a request, and the test platform
// records it and lets the test answer as the desktop would. Requests are read from the platform's
// lists, such as opened addresses and open dialogs, and answers come back through listeners or
// callbacks. Dialog answers are delivered by the loop, so `run_until_parked` has to run before
// they can be seen. An app without a platform is covered too, where requests fail at once or give
// defaults.
TEST(OpenUrl, OnlyWebAndMailAddressesReachTheOpenerAndARefusalLogsOnlyTheScheme)
{
    TestApp t;
    std::vector<std::string> lines;
    // The sink writes into the local `lines` by reference, so it has to be replaced before this
    // test returns.
    set_log_sink([&](LogLevel, std::string_view target, std::string_view message) {
        lines.push_back(std::string(target) + ": " + std::string(message));
    });
    struct Case {
        char const* url;
        bool opens;
    };
    // Three of the eight addresses open and five are refused, which gives the five log lines
    // expected below. The scheme is matched without regard to case, the address is handed on as
    // written, and a web scheme without "//" is refused.
    for (auto const& [url, opens] : std::array<Case, 8> { {
             { "https://kovex.example/forgot-password", true },
             { "HTTP://kovex.example/", true },
             { "mailto:support@kovex.example", true },
             { "javascript:alert(1)", false },
             { "file:///etc/passwd", false },
             { "http:kovex.example", false },
             { "kovex.example/secret-token", false },
             { "", false },
         } })
        EXPECT_EQ(t.app().open_url(url), opens) << url;
    set_log_sink({});
    EXPECT_EQ(t.platform().opened_urls,
        (std::vector<std::string> {
            "https://kovex.example/forgot-password", "HTTP://kovex.example/", "mailto:support@kovex.example" }));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "gui::platform: open_url refused an address with the scheme \"javascript\"");
    // An address without a scheme has nothing that may be logged, so no part of it may turn up in
    // the message.
    for (auto const& line : lines)
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    // An allowed address still gives false when the opener fails, so the result means that it was
    // opened, not just that it was accepted.
    t.platform().opener_works = false;
    EXPECT_FALSE(t.app().open_url("https://kovex.example/")) << "the opener's failure is told";
}

TEST(Tray, TheIconShowsWhereTheDesktopHasOneAndItsMenuAndClicksReachTheirListeners)
{
    TestApp t;
    // The test platform provides a tray, so the pointer may be dereferenced. An app without a
    // platform returns null, as the dialog test checks.
    auto& tray = *t.app().tray();
    std::vector<std::string> heard;
    tray.on_activated([&](TrayActivation how) { heard.push_back(how == TrayActivation::Select ? "select" : "menu"); });
    tray.on_menu_item([&](int id) { heard.push_back("item " + std::to_string(id)); });
    // With no notification area `show` returns false and nothing is shown. The listeners are
    // already registered at this point, so an empty `heard` means that the activation was dropped.
    t.platform().test_tray.available = false;
    EXPECT_FALSE(tray.show(Image { { 1, 1 }, { 0, 0, 0, 255 } }, "Kovex")) << "no notification area";
    EXPECT_FALSE(tray.is_shown());
    t.platform().test_tray.activate(TrayActivation::Select);
    EXPECT_TRUE(heard.empty()) << "an icon not shown hears nothing";

    t.platform().test_tray.available = true;
    EXPECT_TRUE(tray.show(Image { { 1, 1 }, { 0, 0, 0, 255 } }, "Kovex"));
    // The entry with id 0 and an empty label counts like the others, so the menu holds three.
    // Choosing an entry passes its id to the listener.
    tray.set_menu({ { 1, "Open Kovex" }, { 0, "" }, { 2, "Quit Kovex" } });
    tray.show_message("Kovex is still running", "Click its icon here to open it.", TrayMessageIcon::Information);
    t.platform().test_tray.activate(TrayActivation::Select);
    t.platform().test_tray.choose(2);
    EXPECT_EQ(heard, (std::vector<std::string> { "select", "item 2" }));
    EXPECT_EQ(t.platform().test_tray.tooltip, "Kovex");
    ASSERT_EQ(t.platform().test_tray.messages.size(), 1u);
    EXPECT_EQ(t.platform().test_tray.messages[0].title, "Kovex is still running");
    EXPECT_EQ(t.platform().test_tray.menu.size(), 3u);
}

TEST(FileDialogs, AnswerLaterWithThePathsChosenNothingOnCancelAndAnErrorWithoutAPlatform)
{
    TestApp t;
    std::vector<DialogAnswer> answers;
    OpenDialogOptions open;
    open.prompt = "Import";
    t.app().prompt_for_paths(open, [&](DialogAnswer answer) { answers.push_back(std::move(answer)); });
    SaveDialogOptions save;
    save.suggested_name = "Watchlist.csv";
    // Both dialogs are open before either is answered. Their callbacks fill one vector, so it
    // shows the order of the answers but not which dialog each came from.
    t.app().prompt_for_new_path(save, [&](DialogAnswer answer) { answers.push_back(std::move(answer)); });
    ASSERT_EQ(t.platform().open_dialogs.size(), 1u);
    EXPECT_EQ(t.platform().open_dialogs[0].prompt, "Import");
    EXPECT_EQ(t.platform().save_dialogs[0].suggested_name, "Watchlist.csv");
    // True means that a dialog was waiting for this answer. The callback does not run inside the
    // call, so code that opens a dialog is not re-entered from here.
    EXPECT_TRUE(t.platform().answer_dialog({ { "/home/u/list.csv" }, std::nullopt }));
    EXPECT_TRUE(answers.empty()) << "the answer comes later, from the loop";
    t.run_until_parked();
    // An empty answer stands for cancelling: no paths and no error. An error is kept apart, so a
    // caller can tell the two cases from each other.
    EXPECT_TRUE(t.platform().answer_dialog({}));
    t.run_until_parked();
    EXPECT_FALSE(t.platform().answer_dialog({})) << "no dialog is open";
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].paths, std::vector<std::filesystem::path> { "/home/u/list.csv" });
    EXPECT_TRUE(answers[1].paths.empty()) << "cancelled";
    EXPECT_FALSE(answers[1].error);

    App bare;
    std::optional<DialogAnswer> failed;
    // Without a platform the callback has run by the time this call returns, with the error set.
    // No loop is run for it, unlike in the cases above.
    bare.prompt_for_paths(open, [&](DialogAnswer answer) { failed = std::move(answer); });
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->error);
    EXPECT_EQ(bare.system_settings().double_click_interval, std::chrono::milliseconds(500));
    EXPECT_EQ(bare.tray(), nullptr);
}

TEST(SystemSettingsOfTheDesktop, AreThePlatformsAndATestSetsThem)
{
    TestApp t;
    t.platform().settings.appearance = Appearance::Dark;
    t.platform().settings.scrollbars_autohide = true;
    t.platform().settings.animations = false;
    // Read after the fields are set: `auto` makes a copy, which would not follow later changes to
    // the platform's settings.
    auto const settings = t.app().system_settings();
    EXPECT_EQ(settings.appearance, Appearance::Dark);
    EXPECT_TRUE(settings.scrollbars_autohide);
    EXPECT_FALSE(settings.animations);
}

} // namespace
} // namespace gui
