// The settings page in a headless window over a preferences file in a temporary folder: the
// order defaults without a file, typing into the fields, the account section, the update
// section without an updater, the shortcut recording, and the appearance and theme cards.
#include <kovex/features/settings/appearance_choices.h>
#include <kovex/features/settings/settings_view.h>
#include <kovex/features/settings/settings_view_port.h>
#include <kovex/features/settings/shortcut_editor.h>

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"
#include "kit_harness.h"

#include <kovex/app/program/program_clock.h>
#include <kovex/app/shortcuts/shortcut_cache.h>
#include <kovex/core/clock.h>
#include <kovex/features/tv/tv_display_name.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/focus_keys.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kovex::features::settings {
namespace {

namespace fs = std::filesystem;

// The whole page over a real file, with every settings event recorded. The store's callback and
// the subscription capture this object's address, so it must stay where it was built. Tests act
// through the helpers below, which redraw after each step, because clicks and text checks work on
// what was last drawn.
struct SettingsPage {
    fs::path folder;
    core::ManualClock clock { 1'700'000'000'000 };
    // Counts calls of the store's local edit callback, which lets tests tell one write from
    // several.
    int saves { 0 };
    std::unique_ptr<storage::PrefsStore> prefs;
    gui::TestApp t;
    kit::testing::ThemeGuard theme;
    gui::Entity<app::AccountBalanceStore> balances;
    std::optional<gui::Entity<SettingsView>> view;
    gui::Window* window { nullptr };
    std::vector<app::SettingsEvent> events;
    // The stored quantity as each event went out.
    std::vector<double> quantities_at_events;
    gui::Subscription listening;

    // The seed runs before the view exists, so the page is built from the seeded preferences as if
    // they had been stored earlier.
    explicit SettingsPage(std::function<void(storage::PrefsStore&)> seed = {})
        : folder(
            fs::temp_directory_path() / ("kovex-settings-" + std::to_string(reinterpret_cast<std::uintptr_t>(this))))
        , balances(t.app().new_entity(app::new_balance_store()))
    {
        // The folder is named after the object's address, which a later run can get again, so
        // anything left behind is cleared first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        storage::PrefsStoreOptions options;
        options.file_path = [path = folder / "prefs.json"] { return std::optional(path); };
        options.local_edit = [this] { ++saves; };
        options.clock = &clock;
        prefs = std::make_unique<storage::PrefsStore>(options);
        if (seed) {
            seed(*prefs);
            // Writes made by the seed are not counted, so each test starts from zero.
            saves = 0;
        }
        kit::testing::load_fonts_and_icons(t);
        // Menus and key bindings belong to the app and are set up before the window opens; the
        // tests that press Enter or Escape go through them.
        kit::install_menus(t.app());
        kit::bind_root_keys(t.app());
        kit::bind_text_input_keys(t.app());
        app::set_program_clock(t.app(), clock);
        // The kit's files go to the same temporary folder, which is where the theme test finds
        // theme.txt.
        kit::set_kit_stores(t.app(), { prefs.get(), nullptr, [dir = folder] { return std::optional(dir); } });
        gui::WindowOptions window_options;
        // Taller than the test display, so that every section draws whole: a window placed at an
        // origin keeps its size.
        window_options.size = { 1200, 3200 };
        window_options.origin = gui::Point<gui::Pixels> { 0, 0 };
        window = t.app().open_window(window_options, [&](gui::Window& opened, gui::App& app) {
            view = new_settings_view({ prefs.get(), nullptr, balances }, opened, app);
            return gui::AnyView(kit::window_root(gui::AnyView(*view), opened, app));
        });
        // Subscribed once the view exists, so the list holds only what happens after the page was
        // built.
        listening = t.app().subscribe<app::SettingsEvent>(
            *view, [this](gui::Entity<SettingsView>, app::SettingsEvent const& event, gui::App&) {
                events.push_back(event);
                // Read while the event is being delivered, which shows whether the store was
                // updated before listeners were told.
                quantities_at_events.push_back(storage::prefs_order_defaults(*prefs).quantity);
            });
        redraw();
    }

    ~SettingsPage()
    {
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the whole test run.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void redraw() { features::testing::redraw_twice(t, *window); }
    template<typename F>
    decltype(auto) act(F&& fn)
    {
        // The result is kept by value while the page redraws, and then handed back. Callbacks that
        // return nothing pass through here as well, so the shared helper must give back a value
        // for those too.
        auto result = features::testing::update_view(*view, t.app(), std::forward<F>(fn));
        redraw();
        return result;
    }
    SettingsView const& state() { return view->read(t.app()); }
    void section(SettingsSection section)
    {
        act([&](SettingsView& v, gui::Context<SettingsView>& cx) { select_settings_section(v, section, cx); });
    }
    void click(std::string const& id)
    {
        // An element that was not drawn has no bounds and fails here. The assertion leaves only
        // this helper, so the calling test goes on with its next line.
        ASSERT_TRUE(t.bounds(*window, gui::ElementId(id))) << id;
        t.click(*window, gui::ElementId(id));
        redraw();
    }
    bool shows(std::string const& id) { return t.bounds(*window, gui::ElementId(id)).has_value(); }
    bool drew(std::string const& text) { return features::testing::drew_text(*window, t.app(), text); }
    std::string field(gui::Entity<kit::InputState> const& input) { return *kit::input_text(input.read(t.app())); }
    // Focuses the field with its text replaced, as a user would select it all before typing.
    void focus_field(gui::Entity<kit::InputState> const& input, std::string_view text)
    {
        // Replacing the text this way sends no settings event; only the keys typed afterwards do,
        // which is why the typing test sees two events and not three.
        input.update(t.app(), [&](kit::InputState& s, gui::Context<kit::InputState>& cx) {
            kit::set_input_text(s, text);
            cx.notify();
            kit::focus_input(s, *window);
        });
        redraw();
    }
    // Asks the disk rather than the store, since a value can be in memory well before it is
    // written.
    bool file_exists() { return fs::exists(folder / "prefs.json"); }
    std::size_t order_defaults_events()
    {
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(),
            [](auto const& e) { return std::holds_alternative<app::settings_event::OrderDefaultsChanged>(e); }));
    }
};

// Gives the text of the chosen item, or nothing when there is no choice or the index lies past the
// end of the list.
std::optional<std::string> chosen(gui::Entity<kit::SelectState> const& select, gui::App& app)
{
    auto const& state = select.read(app);
    if (!state.selected || *state.selected >= state.items.size())
        return std::nullopt;
    return state.items[*state.selected];
}

// Reads the shown fields and the stored defaults side by side, then checks that neither opening
// the page nor a click without effect creates a file.
TEST(SettingsView, WithoutAPreferencesFileTheOrderDefaultsShowTheirDefaults)
{
    SettingsPage page;
    auto const& v = page.state();
    EXPECT_EQ(v.section, SettingsSection::OrderDefaults);
    EXPECT_EQ(chosen(v.order_type_select, page.t.app()), "Limit");
    EXPECT_EQ(chosen(v.time_in_force_select, page.t.app()), "DAY");
    EXPECT_EQ(page.field(v.quantity_input), "1");
    EXPECT_EQ(page.field(v.review_above_input), "25000");
    auto const defaults = storage::prefs_order_defaults(*page.prefs);
    EXPECT_FALSE(defaults.skip_preview);
    EXPECT_TRUE(defaults.follow_live_price);
    EXPECT_TRUE(storage::prefs_ticket_floating(*page.prefs));
    EXPECT_TRUE(page.drew("Order Defaults"));
    // The minus button is disabled at 1: its click stores nothing.
    page.click("settings-qty-down");
    EXPECT_EQ(page.order_defaults_events(), 0U);
    EXPECT_FALSE(page.file_exists());
    // The plus button goes from 1 to 2 and has to change the store and the field together.
    page.click("settings-qty-up");
    EXPECT_EQ(storage::prefs_order_defaults(*page.prefs).quantity, 2);
    EXPECT_EQ(page.field(page.state().quantity_input), "2");
}

// The preferences are changed behind the page's back, so the fields are stale until the holder
// syncs them.
TEST(SettingsView, OpeningThePageShowsWhatThePreferencesHoldNow)
{
    SettingsPage page;
    auto defaults = storage::prefs_order_defaults(*page.prefs);
    defaults.order_type = "Market";
    // This stored value does not show as it stands: the select falls back to DAY.
    defaults.time_in_force = "GTC EXT";
    defaults.quantity = 12.6;
    storage::set_order_defaults(defaults, *page.prefs);
    SettingsViewHolder holder(*page.view);
    // The sync updates the existing view in place, so the state read afterwards belongs to the
    // same page.
    holder.sync_settings_from_prefs(page.t.app());
    page.redraw();
    EXPECT_EQ(chosen(page.state().order_type_select, page.t.app()), "Market");
    EXPECT_EQ(chosen(page.state().time_in_force_select, page.t.app()), "DAY");
    EXPECT_EQ(page.field(page.state().quantity_input), "13");
}

TEST(SettingsView, TypingAQuantityAppliesEachKeystrokeAndWritesTheFileOnceItPauses)
{
    SettingsPage page;
    page.focus_field(page.state().quantity_input, "");
    page.t.type(*page.window, "1");
    page.t.type(*page.window, "5");
    page.redraw();
    // Both keystrokes went out separately, and the store already held 1 and then 15 when the
    // listener ran.
    EXPECT_EQ(page.quantities_at_events, (std::vector<double> { 1, 15 }));
    for (auto const& event : page.events)
        EXPECT_EQ(std::get<app::settings_event::OrderDefaultsChanged>(event).flags, 1);
    // At this point the new quantity lives in memory only.
    EXPECT_FALSE(page.file_exists());
    EXPECT_EQ(page.saves, 0);

    // The pause is measured by the test app's timers, not by the page's manual clock. Advancing
    // makes the save due, and running until parked lets it happen.
    page.t.advance_clock(typing_save_delay);
    page.t.run_until_parked();
    EXPECT_TRUE(page.file_exists());
    // Two keystrokes within the pause end in a single write.
    EXPECT_EQ(page.saves, 1);

    // A seventh digit is refused.
    page.focus_field(page.state().quantity_input, "123456");
    page.t.type(*page.window, "7");
    EXPECT_EQ(page.field(page.state().quantity_input), "123456");
}

// The clock is never advanced here, so the write can only come from Enter and not from the typing
// pause.
TEST(SettingsView, LeavingATypedFieldWritesItAtOnce)
{
    SettingsPage page;
    page.focus_field(page.state().review_above_input, "");
    page.t.type(*page.window, "1500.5");
    EXPECT_FALSE(page.file_exists());
    // While typing, the text stays as entered. It becomes 1500.50 only once the field is
    // committed, so the caret is not disturbed halfway through a number.
    EXPECT_EQ(page.field(page.state().review_above_input), "1500.5");
    page.t.press(*page.window, "enter");
    page.redraw();
    EXPECT_TRUE(page.file_exists());
    EXPECT_EQ(page.saves, 1);
    EXPECT_EQ(storage::prefs_order_defaults(*page.prefs).review_above, 1500.5);
    EXPECT_EQ(page.field(page.state().review_above_input), "1500.50");

    page.focus_field(page.state().review_above_input, "");
    // Typed key by key, so every prefix, including the one ending in the point, has to pass the
    // input rule.
    page.t.type(*page.window, "123456789.12");
    EXPECT_EQ(page.field(page.state().review_above_input), "123456789.12");
    // A third decimal is refused.
    page.focus_field(page.state().review_above_input, "1.12");
    page.t.type(*page.window, "3");
    EXPECT_EQ(page.field(page.state().review_above_input), "1.12");
}

TEST(SettingsView, TheAccountSectionShowsTheUserTheAccountsAndTheBalances)
{
    SettingsPage page;
    // The setters run while another section is showing, so the account section must pick the
    // values up when it is opened.
    page.act([](SettingsView& v, gui::Context<SettingsView>& cx) {
        settings_set_profile_texts(v,
            "\xC3\x9F"
            "eta@example.com",
            "trader", cx);
        settings_set_accounts(v, { { "A1", "A1", false }, { "S2", "S2 (SIM)", true } }, "A1", cx);
    });
    page.section(SettingsSection::Account);
    EXPECT_TRUE(page.drew("SS"));
    EXPECT_TRUE(page.drew("Active"));
    EXPECT_TRUE(page.drew("Waiting for the account feed\u2026"));
    // The balance goes into the store and not into the view; the waiting text gives way because
    // the page reads that store.
    page.balances.update(page.t.app(), [](app::AccountBalanceStore& store, auto& cx) {
        core::AccountBalance balance;
        balance.total_equity = 1234567.891;
        app::set_balances(store, balance, cx);
    });
    page.redraw();
    // Thousands are grouped and the third decimal is dropped: 1234567.891 shows as 1,234,567.89.
    EXPECT_TRUE(page.drew("1,234,567.89"));
    page.click("settings-acct-S2");
    // Reading the last element of an empty vector is undefined, so the test stops here if the
    // click sent nothing.
    ASSERT_FALSE(page.events.empty());
    // The button is found by the account's id, but the event carries its label.
    EXPECT_EQ(std::get<app::settings_event::SelectAccount>(page.events.back()).label, "S2 (SIM)");
}

TEST(SettingsView, WithoutAnUpdaterTheUpdateSectionSaysSo)
{
    SettingsPage page;
    page.section(SettingsSection::SoftwareUpdate);
    EXPECT_TRUE(page.drew("Updates aren't available in this build."));
    // The message alone is not enough: there must be no check button to press either.
    EXPECT_FALSE(page.shows("settings-update-check"));
}

TEST(SettingsView, RecordingIgnoresAModifierAloneAndStoresTheKey)
{
    SettingsPage page;
    page.section(SettingsSection::KeyboardShortcuts);
    EXPECT_TRUE(
        page.drew("Use \u2190\u2191\u2192\u2193 to move between widgets, \u21B5 to lock in, \u238B to unlock."));
    // The rows of a widget are drawn only after it is picked, so this click has to come before the
    // one on its record button.
    page.click("settings-shortcuts-pick-watchlist");
    page.click("settings-shortcut-rec-watchlist-next_row");
    ASSERT_TRUE(page.state().recording);
    EXPECT_TRUE(page.drew("Press a key\u2026"));
    // The framework's key for Shift pressed alone cannot be typed here: the interceptor's step
    // is given it directly.
    gui::KeyDownEvent shift_alone { gui::Keystroke { gui::Modifiers { .shift = true }, "shift", std::nullopt }, "" };
    // The step answers true for Shift alone, yet the recording stays on and nothing is stored.
    EXPECT_TRUE(page.act([&](SettingsView& v, gui::Context<SettingsView>& cx) {
        return capture_shortcut_keystroke(v, shift_alone, *page.window, cx);
    }));
    EXPECT_TRUE(page.state().recording);
    EXPECT_TRUE(storage::prefs_shortcuts(*page.prefs).empty());
    page.t.press(*page.window, "shift-j");
    page.redraw();
    EXPECT_FALSE(page.state().recording);
    // The interceptor must go when the recording ends, or it would keep catching keys meant for
    // the page.
    EXPECT_FALSE(page.state().key_interceptor);
    // Stored names join widget and action with a point, while the element ids use a hyphen.
    EXPECT_EQ(storage::prefs_shortcuts(*page.prefs).at("watchlist.next_row"), "shift-j");
    EXPECT_TRUE(page.shows("settings-shortcut-reset-watchlist-next_row"));

    // Unbinding stores an empty text as an override, whereas a reset removes the entry. Code that
    // reads the shortcuts has to keep the two apart: empty means no key, absent means the default.
    page.click("settings-shortcut-unbind-watchlist-buy_selected");
    EXPECT_EQ(storage::prefs_shortcuts(*page.prefs).at("watchlist.buy_selected"), "");
    page.click("settings-shortcut-reset-watchlist-buy_selected");
    EXPECT_FALSE(storage::prefs_shortcuts(*page.prefs).contains("watchlist.buy_selected"));
}

// Three ways to end a recording on one page. Each starts a new one, so the earlier ending must
// have left the button usable.
TEST(SettingsView, EscapeLeavingTheWindowOrAnotherSectionEndsARecordingWithoutStoring)
{
    SettingsPage page;
    page.section(SettingsSection::KeyboardShortcuts);
    page.click("settings-shortcut-rec-nav-lock");
    ASSERT_TRUE(page.state().recording);
    page.t.press(*page.window, "escape");
    page.redraw();
    EXPECT_FALSE(page.state().recording);
    EXPECT_TRUE(storage::prefs_shortcuts(*page.prefs).empty());
    // The page's own Escape did not see the key.
    EXPECT_TRUE(page.events.empty());

    // Leaving the window ends it.
    page.window->set_window_active(true);
    page.click("settings-shortcut-rec-nav-lock");
    ASSERT_TRUE(page.state().key_interceptor);
    page.window->set_window_active(false);
    page.redraw();
    EXPECT_FALSE(page.state().recording);
    EXPECT_FALSE(page.state().key_interceptor);

    page.click("settings-shortcut-rec-nav-lock");
    ASSERT_TRUE(page.state().key_interceptor);
    // Switching the section takes the record row off the screen, so the recording cannot be left
    // running.
    page.section(SettingsSection::General);
    EXPECT_FALSE(page.state().recording);
    EXPECT_FALSE(page.state().key_interceptor);
}

TEST(SettingsView, AWidgetWithoutShortcutsSaysSoAndAWidgetResetKeepsOtherOverrides)
{
    // One override for the widget that gets reset and two for others, so that a reset reaching too
    // far would show.
    SettingsPage page([](storage::PrefsStore& prefs) {
        storage::set_prefs_shortcuts(
            { { "watchlist.next_row", "j" }, { "nav.lock", "l" }, { "chart.zoom_in", "z" } }, prefs);
    });
    page.section(SettingsSection::KeyboardShortcuts);
    // Account Details is the widget picked when the section opens, and the reset button names the
    // current pick.
    EXPECT_TRUE(page.drew("Reset Account Details"));
    page.click("settings-shortcuts-pick-tv");
    EXPECT_TRUE(page.drew("No shortcuts for this widget yet."));
    EXPECT_TRUE(page.drew("Reset " + std::string(tv::tv_display_name())));
    page.click("settings-shortcuts-pick-watchlist");
    // Removes only the entries of the picked widget; the other two stay until everything is reset.
    page.click("settings-shortcuts-reset-widget");
    auto const left = storage::prefs_shortcuts(*page.prefs);
    EXPECT_FALSE(left.contains("watchlist.next_row"));
    EXPECT_TRUE(left.contains("nav.lock"));
    EXPECT_TRUE(left.contains("chart.zoom_in"));
    page.click("settings-shortcuts-reset-all");
    EXPECT_TRUE(storage::prefs_shortcuts(*page.prefs).empty());
}

TEST(SettingsView, AnUnlistedFontScaleSelectsNoCardAndLargeStoresItsScale)
{
    // A scale of 1.1 matches none of the offered choices. It is kept as stored and no card is
    // marked, rather than the nearest one.
    SettingsPage page([](storage::PrefsStore& prefs) { storage::set_font_scale(1.1f, prefs); });
    EXPECT_FALSE(selected_font_scale_choice(storage::prefs_font_scale(*page.prefs)));
    page.section(SettingsSection::Appearance);
    page.click("settings-font-scale-Large");
    EXPECT_FLOAT_EQ(storage::prefs_font_scale(*page.prefs), 1.125f);
    // The choice is found again from the stored number, so the card's scale has to survive the
    // store unchanged.
    EXPECT_EQ(selected_font_scale_choice(storage::prefs_font_scale(*page.prefs)), 2U);
}

TEST(SettingsView, WithoutClassicThemesThreeThemeCardsShowAndAClickAppliesOne)
{
    SettingsPage page;
    page.section(SettingsSection::Appearance);
    for (auto const* id : { "settings-theme-dark", "settings-theme-black", "settings-theme-light" })
        EXPECT_TRUE(page.shows(id)) << id;
    EXPECT_FALSE(page.shows("settings-theme-dracula"));
    auto const dark = page.t.bounds(*page.window, gui::ElementId("settings-theme-dark"));
    auto const light = page.t.bounds(*page.window, gui::ElementId("settings-theme-light"));
    // Both positions must exist before they are read through the pointers below.
    ASSERT_TRUE(dark && light);
    // Compares left edges, which pins the order of the cards and not their exact place.
    EXPECT_LT(dark->origin.x, light->origin.x);

    // One click has to do two things: switch the theme of the running app and write its name to
    // disk.
    page.click("settings-theme-light");
    EXPECT_EQ(kit::active_theme_preset(page.t.app()), kit::ThemePreset::Light);
    std::ifstream stored(page.folder / "theme.txt");
    std::string text;
    // Extraction stops at white space, so a line break at the end of the file would not matter.
    stored >> text;
    EXPECT_EQ(text, "light");
}

TEST(SettingsView, TheDockSideCardStoresOnceAndAsksForARedraw)
{
    SettingsPage page;
    page.section(SettingsSection::Appearance);
    // The dock is on the left already, so this click changes nothing and sends no event.
    page.click("settings-dock-side-left");
    EXPECT_TRUE(page.events.empty());
    page.click("settings-dock-side-right");
    EXPECT_TRUE(storage::prefs_dock_on_right(*page.prefs));
    // A single event for a single change. Its kind is checked as well, since the dock is drawn
    // outside this page and the request asks for that redraw.
    ASSERT_EQ(page.events.size(), 1U);
    EXPECT_TRUE(std::holds_alternative<app::settings_event::RedrawRequest>(page.events[0]));
}

} // namespace
} // namespace kovex::features::settings
