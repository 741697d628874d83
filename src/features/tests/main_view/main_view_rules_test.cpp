// The main view's small rules taken alone: the kinds' labels, widget references and dock tabs,
// the chat width, the inputs' rules, the notification stack's rectangle, a link group's symbol,
// the navigation keys' geometry, the view-cache switch, the link chip's ids and tooltips and
// which kinds take a dropped option contract.
#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/link_menu.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/shell.h>
#include <kovex/features/main_view/widget_frame.h>
#include <kovex/features/main_view/widget_navigation.h>
#include <kovex/features/main_view/widget_ref.h>
#include <kovex/features/shared/view_cache_switch.h>
#include <kovex/features/tv/tv_display_name.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kovex::features {
namespace {

using core::PanelKind;

// The TV row takes its expected title from tv_display_name(), so the row follows that function,
// while the other four rows pin literal texts. A failing row names its kind through
// panel_kind_name.
TEST(PanelLabels, ShortLabelsAndTitlesByKind)
{
    struct Case {
        PanelKind kind;
        std::string_view label;
        std::string_view title;
    };
    for (auto [kind, label, title] : std::array<Case, 5> { {
             { PanelKind::OptionChain, "Chain", "Option Chain" },
             { PanelKind::Tv, "TV", tv::tv_display_name() },
             { PanelKind::TimeSales, "T&S", "Time & Sales" },
             { PanelKind::OrderHistory, "Orders", "Order History" },
             { PanelKind::Level2, "L2", "Level 2" },
         } }) {
        EXPECT_EQ(panel_short_label(kind), label) << core::panel_kind_name(kind);
        EXPECT_EQ(panel_title(kind), title) << core::panel_kind_name(kind);
    }
    EXPECT_EQ(panel_kind_key(PanelKind::AccountDetails), "account_details");
}

TEST(WidgetRefs, InstanceZeroIsThePrimaryWidgetBothWays)
{
    // Instance 0 becomes a Primary reference and drops its number; any other instance shown, such
    // as Chart 5, stays a Dock reference that keeps it. The way back puts the 0 in again, so News
    // as a primary widget is tab { News, 0 }. A canvas widget has no tab in the dock, hence the
    // empty result for Canvas 7.
    EXPECT_EQ(widget_ref_of_tab({ PanelKind::Chart, 0 }), WidgetRef(widget_ref::Primary { PanelKind::Chart }));
    EXPECT_EQ(widget_ref_of_tab({ PanelKind::Chart, 5 }), WidgetRef(widget_ref::Dock { { PanelKind::Chart, 5 } }));
    EXPECT_EQ(dock_tab_of(widget_ref::Primary { PanelKind::News }), (core::TabId { PanelKind::News, 0 }));
    EXPECT_EQ(dock_tab_of(widget_ref::Canvas { 7 }), std::nullopt);
    EXPECT_EQ(widget_ref_text(widget_ref::Dock { { PanelKind::Chart, 3 } }), "dock(Chart#3)");
}

TEST(ChatWidth, AStoredWidthIsKeptWithin320And760AndNoneGives400)
{
    struct Case {
        std::optional<float> stored;
        float width;
    };
    // A stored width outside the range is moved to the nearer limit, not replaced by the default:
    // 100 becomes 320 and 1000 becomes 760. The 400 is given only where nothing is stored, and 512
    // passes through unchanged. The failure message prints -1 for the row without a stored width.
    for (auto [stored, width] : std::array<Case, 4> { {
             { 100.0f, 320 },
             { 1000.0f, 760 },
             { std::nullopt, 400 },
             { 512.0f, 512 },
         } })
        EXPECT_EQ(chat_width_from_prefs(stored), width) << stored.value_or(-1);
    // ChatResize holds the pointer's position and the panel's width at the start of the drag, and
    // the width grows by as much as the pointer moves right. At 550 that is 400 + (550 - 500) =
    // 450. At -2000 the sum is -2100 and at 3000 it is 2900, so both end at the limits that bound
    // a stored width.
    EXPECT_EQ(chat_width_at(ChatResize { 500, 400 }, -2000), 320);
    EXPECT_EQ(chat_width_at(ChatResize { 500, 400 }, 3000), 760);
    EXPECT_EQ(chat_width_at(ChatResize { 500, 400 }, 550), 450);
}

TEST(WorkspaceInputs, TabNamesHoldAtMost32CharactersShareCodes8AsciiLettersOrDigits)
{
    // The limit is inclusive: 32 characters pass and the 33rd makes the name unacceptable.
    EXPECT_TRUE(tab_name_acceptable(std::string(32, 'a')));
    EXPECT_FALSE(tab_name_acceptable(std::string(33, 'a')));
    EXPECT_TRUE(tab_name_acceptable("\u00e9t\u00e9 \u2014 \u00e9t\u00e9")) << "characters, not bytes";
    struct Case {
        std::string_view text;
        bool accepted;
    };
    // Only the nine-character row is too long. The hyphen, the space and the accented letters are
    // refused for what they are, since those texts hold at most five bytes. Both letter cases are
    // accepted within one code.
    for (auto [text, accepted] : std::array<Case, 5> { {
             { "AB12cd34", true },
             { "AB12cd345", false },
             { "AB-12", false },
             { "AB 12", false },
             { "\u00c9T\u00c9", false },
         } })
        EXPECT_EQ(share_code_acceptable(text), accepted) << text;
}

TEST(NotificationRect, CoversTheStackOfAtMostTenAtTheBottomRight)
{
    // The stack is 448 wide and keeps 16 px from the right and bottom edges: x is 1000 - 448 - 16
    // = 536, and y is 700 - 16 - 234 = 450. The expected heights fit 82 px a notification less 12:
    // three give 234 and ten give 808.
    EXPECT_EQ(notification_rect_for(3, { 1000, 700 }), (gui::Bounds { { 536, 700 - 16 - 234 }, { 448, 234 } }));
    EXPECT_EQ(notification_rect_for(12, { 1000, 1000 }), (gui::Bounds { { 536, 176 }, { 448, 808 } })) << "ten counted";
    // Ten notifications would start at 500 - 16 - 808 = -324, so the top is held at 0 and the
    // height is cut to the window's 500.
    EXPECT_EQ(notification_rect_for(12, { 1000, 500 }), (gui::Bounds { { 536, 0 }, { 448, 500 } })) << "a short window";
    // Without notifications there is no rectangle at all, rather than an empty one, so a caller
    // must test for it.
    EXPECT_EQ(notification_rect_for(0, { 1000, 700 }), std::nullopt);
    // The width and its margin need 448 + 16 = 464 px; in a window of 400 the left edge would be
    // -64 and is held at 0.
    EXPECT_EQ(notification_rect_for(1, { 400, 700 })->origin.x, 0) << "narrower than 464 px";
}

// Each member is a symbol, which may be missing, and whether its widget is shown. An empty group
// gives nothing even with a remembered symbol; that symbol is the answer only when the group has
// members but none offers a symbol, or when a candidate has the same one.
TEST(LinkGroupSymbol, ShownMembersFirstAndTheRememberedRootWhenOneShowsIt)
{
    using Members = std::vector<LinkMember>;
    struct Case {
        std::optional<std::string> remembered;
        Members members;
        std::optional<std::string> chosen;
        char const* why;
    };
    // The rows with TSLA list a hidden member first, so that position in the list cannot pass for
    // the rule: the shown MSFT wins over it, and TSLA is taken only once no shown member has a
    // symbol. The last row reduces an option contract to its underlying, AAPL.
    for (auto const& [remembered, members, chosen, why] : std::vector<Case> {
             { "AAPL", {}, std::nullopt, "no members" },
             { "AAPL", { { std::nullopt, true } }, "AAPL", "no candidate" },
             { "AAPL", { { "MSFT", true }, { "AAPL", true } }, "AAPL", "the remembered root is among them" },
             { "AAPL", { { "MSFT", true } }, "MSFT", "the shown member's" },
             { std::nullopt, { { "TSLA", false }, { "MSFT", true } }, "MSFT", "shown before hidden" },
             { std::nullopt, { { "TSLA", false } }, "TSLA", "hidden ones when none shown has one" },
             { std::nullopt, { { "AAPL240315C00150000", true } }, "AAPL", "an option's root" },
         })
        EXPECT_EQ(choose_group_symbol(remembered, members), chosen) << why;
}

TEST(WidgetNavigation, NearestWidgetByGapAlongTwiceTheGapAcrossAndTheTopLeftByBands)
{
    // The widgets stand 4 px apart, with Positions lying over the Watchlist from 30 px down. Going
    // right from the Watchlist, the Chart costs 4 along and 0 across, while News costs 4 along
    // plus twice the 4 across, 12 in all, so the Chart is nearer.
    std::vector<NavEntry> const entries {
        { widget_ref::Primary { PanelKind::Watchlist }, { { 0, 0 }, { 100, 100 } } },
        { widget_ref::Primary { PanelKind::Chart }, { { 104, 0 }, { 100, 100 } } },
        { widget_ref::Primary { PanelKind::News }, { { 104, 104 }, { 100, 100 } } },
        { widget_ref::Primary { PanelKind::Positions }, { { 0, 30 }, { 50, 50 } } },
    };
    EXPECT_EQ(nearest_widget_in_direction(entries[0].bounds, NavDirection::Right, entries),
        WidgetRef(widget_ref::Primary { PanelKind::Chart }));
    EXPECT_EQ(nearest_widget_in_direction(entries[1].bounds, NavDirection::Down, entries),
        WidgetRef(widget_ref::Primary { PanelKind::News }));
    // News starts at the same x as the Chart, so it does not lie to its right, and the search
    // comes back empty instead of wrapping round to the left.
    EXPECT_EQ(nearest_widget_in_direction(entries[1].bounds, NavDirection::Right, entries), std::nullopt);
    // The tops at 0 and 30 share the first band, while News at 104 is in a lower one. Within that
    // band the Chart loses by its x of 104, and Positions has the same x of 0 as the Watchlist,
    // which is the one expected.
    EXPECT_EQ(top_left_widget(entries), WidgetRef(widget_ref::Primary { PanelKind::Watchlist }))
        << "30 px down is the same 40 px band; the left-most of it";
}

TEST(LinkChip, IdsNameTheWidgetAndTheTooltipItsColour)
{
    struct Case {
        WidgetRef ref;
        std::string_view id;
    };
    // Primary and Dock references share the "dock" prefix and differ only by the "#3" of a
    // non-zero instance, so two charts in the dock never get the same id. Canvas widgets are named
    // by number alone, without their kind.
    for (auto const& [ref, id] : std::array<Case, 3> { {
             { widget_ref::Primary { PanelKind::Chart }, "link-chip-dock-Chart" },
             { widget_ref::Dock { { PanelKind::Chart, 3 } }, "link-chip-dock-Chart#3" },
             { widget_ref::Canvas { 7 }, "link-chip-canvas-7" },
         } })
        EXPECT_EQ(link_chip_id(ref), id);
    EXPECT_EQ(link_chip_tooltip(core::LinkColor::Blue), "Linked: Blue. Click to change");
    EXPECT_EQ(link_chip_tooltip(core::LinkColor::Yellow), "Linked: Yellow. Click to change");
    EXPECT_EQ(link_chip_tooltip(std::nullopt), "Link to a colour");
    EXPECT_EQ(link_color_value(core::LinkColor::Red), gui::rgb(0xE04F5F)) << "fixed, whatever the theme";
}

TEST(OptionContractDrop, SixKindsTakeAContractAndTheRestRefuseItByName)
{
    struct Case {
        PanelKind kind;
        bool takes;
        std::string_view named;
    };
    // The array's size is the number of kinds, so a row too many does not compile, but a row too
    // few is filled with zeros and the new kind goes untested: add a row with each kind. `named`
    // is the wording inside the sentence, which is why the Option Chain carries its article and
    // the others do not.
    for (auto const& [kind, takes, named] : std::array<Case, core::panel_kind_count> { {
             { PanelKind::Watchlist, true, "" },
             { PanelKind::Chart, true, "" },
             { PanelKind::ActiveTrader, true, "" },
             { PanelKind::TimeSales, true, "" },
             { PanelKind::Level2, true, "" },
             { PanelKind::OrderEntry, true, "" },
             { PanelKind::OptionChain, false, "the Option Chain" },
             { PanelKind::Positions, false, "Positions" },
             { PanelKind::OrderHistory, false, "Order History" },
             { PanelKind::AccountDetails, false, "Account Details" },
             { PanelKind::Tv, false, panel_title(PanelKind::Tv) },
             { PanelKind::News, false, "News" },
         } }) {
        EXPECT_EQ(takes_option_contracts(kind), takes) << core::panel_kind_name(kind);
        // The refusal's text is compared only for kinds that refuse; for the six others `named` is
        // unused.
        if (!takes) {
            EXPECT_EQ(option_contract_refusal(kind),
                "Option contracts can't be opened in " + std::string(named)
                    + ". Drop it on a Chart, Time & Sales, Level 2, Active Trader, Watchlist or Order Entry.");
        }
    }
}

TEST(ViewCacheSwitch, OnUnlessItsValueIsZero)
{
    // A null pointer, which is what getenv gives for a variable that is not set, leaves the cache
    // on.
    EXPECT_TRUE(view_cache_switch(nullptr));
    EXPECT_TRUE(view_cache_switch("1"));
    EXPECT_TRUE(view_cache_switch(""));
    EXPECT_FALSE(view_cache_switch("0"));
}

} // namespace
} // namespace kovex::features
