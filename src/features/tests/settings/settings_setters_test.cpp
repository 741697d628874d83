// The settings page's account and profile setters: each replaces its fields and redraws the page
// only when a value really changed, so that repeated account and sign-in events redraw nothing.
#include <kovex/features/settings/settings_view.h>

#include "kit_harness.h"

#include <kovex/app/program/program_clock.h>
#include <kovex/core/clock.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::settings {
namespace {

using Accounts = std::vector<core::AccountListEntry>;

// A settings page in a test window that counts its redraw requests. Members are destroyed in
// reverse order, so the subscription and the entities go before the app, and the store goes before
// the clock it points to.
struct Page {
    core::ManualClock clock { 1'700'000'000'000 };
    std::unique_ptr<storage::PrefsStore> prefs;
    gui::TestApp t;
    gui::Entity<app::AccountBalanceStore> balances { t.app().new_entity(app::new_balance_store()) };
    std::optional<gui::Entity<SettingsView>> view;
    int redraws { 0 };
    gui::Subscription counting;

    // Fonts, clock and stores are installed before the window opens, because the view is built
    // inside the open call.
    Page()
    {
        storage::PrefsStoreOptions options;
        // With no path there is no preferences file behind this page, so the cases cannot affect
        // each other through the disk.
        options.file_path = [] { return std::optional<std::filesystem::path>(); };
        options.clock = &clock;
        prefs = std::make_unique<storage::PrefsStore>(options);
        kit::testing::load_fonts_and_icons(t);
        app::set_program_clock(t.app(), clock);
        kit::set_kit_stores(t.app(), { prefs.get(), nullptr, [] { return std::optional<std::filesystem::path>(); } });
        t.app().open_window({}, [&](gui::Window& opened, gui::App& app) {
            view = new_settings_view({ prefs.get(), nullptr, balances }, opened, app);
            return gui::AnyView(*view);
        });
        // Work left over from building the page is finished before the observer is attached,
        // otherwise it could count as a redraw of the first setter.
        t.run_until_parked();
        // This counts notifications of the view, not painted frames, and it lasts as long as the
        // subscription is held.
        counting = t.app().observe(*view, [this](gui::Entity<SettingsView>, gui::App&) { ++redraws; });
    }

    // Whether the call asked for a redraw.
    template<typename F>
    bool redrew(F fn)
    {
        // Only a difference from this count matters, so a setter that notifies twice still reads
        // as one yes.
        auto const before = redraws;
        view->update(t.app(), [&](SettingsView& v, gui::Context<SettingsView>& cx) { fn(v, cx); });
        // Pending notifications are delivered before the counts are compared.
        t.run_until_parked();
        return redraws != before;
    }
    SettingsView const& state() { return view->read(t.app()); }
};

// One live and one simulated account, both differing in id, label and flag, so that swapping them
// gives a visibly different list.
Accounts const two { { "A1", "A1", false }, { "S2", "S2 (SIM)", true } };

// Each case runs on a page of its own, brought to its before state first, so no case depends on
// the one above it.
TEST(SettingsSetters, TheAccountsAreReplacedAndRedrawnOnlyWhenTheListOrTheSelectionChanged)
{
    struct State {
        Accounts accounts;
        std::optional<std::string> selected;
    };
    struct Case {
        char const* what;
        State before;
        State given;
        bool redraw;
    };
    // The same two entries swapped: the comparison has to respect order, since the list is shown
    // in that order.
    Accounts const reordered { two[1], two[0] };
    Accounts flag_flipped = two;
    // Id and label stay equal here, so a comparison that looked only at those two would miss the
    // change.
    flag_flipped[0].is_sim = true;
    for (auto const& [what, before, given, redraw] : std::array<Case, 7> { {
             { "signed out while signed out", { {}, std::nullopt }, { {}, std::nullopt }, false },
             { "the first list", { {}, std::nullopt }, { two, "A1" }, true },
             { "the same list again", { two, "A1" }, { two, "A1" }, false },
             { "the same list, another selection", { two, "A1" }, { two, "S2" }, true },
             { "the same entries in another order", { two, "A1" }, { reordered, "A1" }, true },
             { "an entry that differs only in its simulated flag", { two, "A1" }, { flag_flipped, "A1" }, true },
             { "signed out", { two, "A1" }, { {}, std::nullopt }, true },
         } }) {
        Page page;
        // The answer of this first call is dropped: it only sets the starting state, and the next
        // call is the one measured.
        page.redrew([&](SettingsView& v, auto& cx) { settings_set_accounts(v, before.accounts, before.selected, cx); });
        EXPECT_EQ(page.redrew(
                      [&](SettingsView& v, auto& cx) { settings_set_accounts(v, given.accounts, given.selected, cx); }),
            redraw)
            << what;
        // The fields are checked in the cases without a redraw too, where the given values equal
        // the ones already held.
        EXPECT_EQ(page.state().accounts, given.accounts) << what;
        EXPECT_EQ(page.state().selected_account_id, given.selected) << what;
    }
}

// The steps share one page and build on each other, so their order matters: nothing, email alone,
// the same again, email with role, nothing.
TEST(SettingsSetters, TheProfileTextsAreReplacedTogetherAndRedrawnOnlyWhenOneChanged)
{
    Page page;
    EXPECT_FALSE(page.redrew([](SettingsView& v, auto& cx) {
        settings_set_profile_texts(v, std::nullopt, std::nullopt, cx);
    })) << "signed out while signed out";
    EXPECT_TRUE(page.redrew([](SettingsView& v, auto& cx) {
        settings_set_profile_texts(v, "beta@example.com", std::nullopt, cx);
    })) << "a restored session: an email without a role";
    // Exactly the values of the step before, so nothing may be notified.
    EXPECT_FALSE(page.redrew(
        [](SettingsView& v, auto& cx) { settings_set_profile_texts(v, "beta@example.com", std::nullopt, cx); }));
    EXPECT_TRUE(page.redrew([](SettingsView& v, auto& cx) {
        settings_set_profile_texts(v, "beta@example.com", "trader", cx);
    })) << "the same email with a role";
    EXPECT_EQ(page.state().email, "beta@example.com");
    EXPECT_EQ(page.state().role, "trader");
    // Going from both texts to none is a change, and both fields must end up without a value
    // rather than as empty strings.
    EXPECT_TRUE(
        page.redrew([](SettingsView& v, auto& cx) { settings_set_profile_texts(v, std::nullopt, std::nullopt, cx); }));
    EXPECT_FALSE(page.state().email);
    EXPECT_FALSE(page.state().role);
}

} // namespace
} // namespace kovex::features::settings
