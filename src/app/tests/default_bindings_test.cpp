// The default key map: what registers on this platform and what each key then dispatches, and
// the keystrokes handed to the web pages with their lookup.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/actions/default_bindings.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {
namespace {

// The keys the web pages report, in table order; on this platform also the keys the default
// map binds globally.
struct PageKey {
    std::string_view text;
    std::string_view action;
};
constexpr std::array<PageKey, 19> page_keys { {
    { "ctrl-w", "kovex::CloseWindow" },
    { "f11", "kovex::ToggleFullScreen" },
    { "ctrl-,", "kovex::ShowSettings" },
    { "ctrl-1", "kovex::ShowWatchlist" },
    { "ctrl-2", "kovex::ShowOptionChain" },
    { "ctrl-3", "kovex::ShowChart" },
    { "ctrl-4", "kovex::ShowPositions" },
    { "ctrl-5", "kovex::ShowOrderHistory" },
    { "ctrl-6", "kovex::ShowActiveTrader" },
    { "ctrl-7", "kovex::ShowTimeSales" },
    { "ctrl-shift-r", "kovex::ResetLayout" },
    { "ctrl-l", "kovex::FocusSymbolSearch" },
    { "ctrl-=", "kovex::ZoomIn" },
    { "ctrl-+", "kovex::ZoomIn" },
    { "ctrl--", "kovex::ZoomOut" },
    { "ctrl-k", "kovex::AddWidget" },
    { "ctrl-shift-o", "kovex::ToggleOrderTicket" },
    { "ctrl-shift-f", "kovex::ToggleTicketFloating" },
    { "ctrl-j", "kovex::ToggleAiChat" },
} };

TEST(DefaultBindingTable, HoldsTwentySixEntriesSixOfThemForMacOsAlone)
{
    auto const table = default_binding_table();
    ASSERT_EQ(table.size(), 26u);
    std::vector<std::string_view> mac_only;
    std::vector<std::string_view> with_context;
    for (auto const& entry : table) {
        if (entry.platform == BindingPlatform::MacOsOnly)
            mac_only.push_back(entry.keys);
        if (entry.context)
            with_context.push_back(entry.keys);
    }
    EXPECT_EQ(mac_only,
        (std::vector<std::string_view> { "cmd-q", "cmd-m", "cmd-h", "cmd-alt-h", "ctrl-cmd-f", "cmd-alt-o" }));
    EXPECT_EQ(with_context, (std::vector<std::string_view> { "h" }));
    EXPECT_EQ(table.back().context,
        "Kovex && !Input && !TextInput && !NumberInput && !SearchPanel && "
        "!TimeframeEntry && !NativeChart");
    EXPECT_EQ(table.front().keys, "cmd-q");
    EXPECT_TRUE(table.front().action.is<actions::Quit>());
}

TEST(DefaultKeyBindings, NineteenGlobalBindingsAndThePanToolKeyInItsContext)
{
    auto const bindings = default_key_bindings();
    ASSERT_EQ(bindings.size(), 20u);
    EXPECT_EQ(std::count_if(bindings.begin(), bindings.end(), [](auto const& b) { return !b.context; }), 19);
    auto const& pan = bindings.back();
    EXPECT_TRUE(pan.action.is<actions::TogglePanTool>());
    ASSERT_TRUE(pan.context.has_value());
    ASSERT_EQ(pan.keystrokes.size(), 1u);
    EXPECT_EQ(pan.keystrokes[0].to_string(), "h");
    // "secondary" is ctrl here, and nothing needs the platform key.
    for (auto const& binding : bindings)
        EXPECT_FALSE(binding.keystrokes[0].modifiers.platform) << binding.action.name();
}

// A shell with the "Kovex" context around a plain pane and a text field, either of which may
// hold the focus; every application action dispatched is heard by the App.
struct Shell {
    gui::TestApp test;
    gui::FocusHandle pane;
    gui::FocusHandle field;
    std::shared_ptr<std::vector<std::string>> heard { std::make_shared<std::vector<std::string>>() };
    std::vector<gui::Subscription> handlers;
    gui::Window* window { nullptr };

    Shell()
    {
        auto& app = test.app();
        register_app_actions(app.actions());
        app.bind_keys(default_key_bindings());
        for (auto const name : app.actions().names()) {
            auto const action = std::get<gui::AnyAction>(app.actions().build(name));
            handlers.push_back(app.on_any_action(
                action.type(), [heard = heard](gui::AnyAction const& a, gui::App&) { heard->emplace_back(a.name()); }));
        }
        window = &test.draw({ 800, 600 }, [this] {
            return gui::AnyElement(gui::div()
                                       .id("shell")
                                       .key_context("Kovex")
                                       .size_full()
                                       .child(gui::div().id("pane").track_focus(pane).size(gui::px(100)))
                                       .child(gui::div()
                                                  .id("field")
                                                  .key_context("TextInput")
                                                  .child(gui::div().id("caret").track_focus(field).size(gui::px(10)))));
        });
    }

    // What the key dispatched, or "" when nothing.
    std::string press(std::string_view keys)
    {
        heard->clear();
        test.press(*window, keys);
        return heard->empty() ? std::string() : heard->back();
    }
};

TEST(DefaultKeyBindings, EachKeyDispatchesItsActionAndHOnlyOutsideFields)
{
    Shell shell;
    shell.pane.focus(*shell.window);
    shell.test.run_until_parked();
    for (auto [keys, action] : page_keys)
        EXPECT_EQ(shell.press(keys), action) << keys;
    // The pan tool's key, and keys bound only on macOS or nowhere (the harness presses "cmd-" as
    // "ctrl-").
    struct Case {
        std::string_view keys;
        std::string_view action;
    };
    for (auto [keys, action] : std::array<Case, 6> { {
             { "h", "kovex::TogglePanTool" },
             { "cmd-q", "" },
             { "cmd-alt-o", "" },
             { "ctrl-m", "" },
             { "ctrl-r", "" },
             { "shift-h", "" },
         } })
        EXPECT_EQ(shell.press(keys), action) << keys;

    // Inside the text field "h" types; the global keys still work.
    shell.field.focus(*shell.window);
    shell.test.run_until_parked();
    EXPECT_EQ(shell.press("h"), "");
    EXPECT_EQ(shell.press("ctrl-1"), "kovex::ShowWatchlist");
}

TEST(AppKeyTexts, NineteenPageTextsInTableOrder)
{
    auto const entries = app_key_texts();
    auto const texts = app_bindings_for_page();
    ASSERT_EQ(entries.size(), page_keys.size());
    ASSERT_EQ(texts.size(), page_keys.size());
    for (std::size_t i = 0; i < page_keys.size(); ++i) {
        EXPECT_EQ(entries[i].text, page_keys[i].text) << i;
        EXPECT_EQ(entries[i].action.name(), page_keys[i].action) << i;
        EXPECT_EQ(texts[i], page_keys[i].text) << i;
    }
}

TEST(FindAppBinding, FindsOnlyThePageTextsExactly)
{
    for (auto [text, action] : page_keys) {
        auto const found = find_app_binding(text);
        ASSERT_TRUE(found.has_value()) << text;
        EXPECT_EQ(found->name(), action) << text;
    }
    // macOS-only keys, the context-bound pan key, and texts that differ in case or form.
    for (std::string_view const text :
        { "cmd-alt-o", "ctrl-cmd-f", "cmd-q", "h", "ctrl-W", "CTRL-W", "secondary-w", "shift-ctrl-r", "ctrl-w ", "" })
        EXPECT_FALSE(find_app_binding(text).has_value()) << '"' << text << '"';
}

} // namespace
} // namespace kovex::app
