// The order entry grid's layout worked out without drawing: columns and widths, roles and
// brackets, the net price text, the menus' items, and the widget search's scores it serves.
#include "entry_harness.h"
#include "entry_rows.h"

#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/features/main_view/widget_picker_catalogue.h>
#include <kovex/features/order_entry/entry_grid_layout.h>
#include <kovex/features/order_entry/entry_menu_items.h>
#include <kovex/features/order_entry/entry_option_answers.h>
#include <kovex/features/order_entry/entry_row_ops.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using core::Grouping;
using core::link_mark;
using core::LinkMark;
using testing::EntryHarness;

// Replaces the view's rows and grouping as a whole, so a second call in the same test starts from
// a new set of rows and adds nothing to the old one. The update goes through act, which parks the
// app afterwards, so a caller can read the view straight away.
void stage_rows(EntryHarness& h, std::vector<core::EntryRow> rows, Grouping grouping)
{
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>&) {
        v.rows = std::move(rows);
        v.grouping = grouping;
        v.send_mode_chosen = true;
    });
}

// The menu content is either a list of items or a message. A message comes back as an empty list,
// so a test that indexes into the result relies on that menu having items; most check the size
// first, which also tells the two cases apart.
std::vector<EntryMenuItem> items_of(EntryHarness& h, RowId row, EntryMenuKind kind)
{
    auto content = entry_menu_content(h.read(), row, kind, h.app());
    auto const* items = std::get_if<std::vector<EntryMenuItem>>(&content);
    return items ? *items : std::vector<EntryMenuItem> {};
}

// Matches the whole label exactly. A blocked item still counts as listed, because only the label
// is looked at.
bool lists(std::vector<EntryMenuItem> const& items, std::string_view label)
{
    return std::any_of(items.begin(), items.end(), [&](EntryMenuItem const& item) { return item.label == label; });
}

TEST(EntryGrid, ColumnsAddUpAndTheRoleColumnWidensTheGrid)
{
    // The minimum width is the columns plus 8: 964 + 8 = 972. Groupings that show the Role column
    // come to 1060, which is 88 more, and that column sits second, at index 1.
    EXPECT_EQ(grid_columns_width(Grouping::Single), 964);
    EXPECT_EQ(grid_min_width(Grouping::Single), 972);
    EXPECT_EQ(grid_min_width(Grouping::BlastAll), 972);
    for (auto const grouping :
        { Grouping::Oco, Grouping::FirstTriggersSecond, Grouping::FirstTriggersOco, Grouping::MultiLeg }) {
        EXPECT_EQ(grid_min_width(grouping), 1060);
        EXPECT_EQ(grid_columns(grouping)[1].title, "Role");
    }
}

TEST(EntryGrid, RolesAndBracketMarksFollowTheSendMode)
{
    // roles and marks are indexed by row, so each must hold at least count entries; a shorter list
    // would be read past its end.
    struct Case {
        Grouping grouping;
        std::size_t count;
        std::vector<std::optional<std::string>> roles;
        std::vector<LinkMark> marks;
    };
    using enum LinkMark;
    // A bracket needs two rows to join. A triggering group of two has a single child, so it gets
    // no mark, while three children read First, Middle, Last. The parent stands outside the
    // bracket. In an OCO of three rows the third has neither role nor mark, since the pair is
    // already full.
    std::vector<Case> const cases {
        { Grouping::FirstTriggersOco, 4, { "Parent", "Child 1", "Child 2", "Child 3" }, { None, First, Middle, Last } },
        { Grouping::FirstTriggersOco, 2, { "Parent", "Child 1" }, { None, None } },
        { Grouping::FirstTriggersOco, 3, { "Parent", "Child 1", "Child 2" }, { None, First, Last } },
        { Grouping::Oco, 3, { "Order 1", "Order 2", std::nullopt }, { First, Last, None } },
        { Grouping::Oco, 1, { "Order 1" }, { None } },
        { Grouping::FirstTriggersSecond, 2, { "Parent", "Child" }, { None, None } },
        { Grouping::Single, 2, { std::nullopt, std::nullopt }, { None, None } },
    };
    for (auto const& c : cases)
        for (std::size_t i = 0; i < c.count; ++i) {
            // Roles that don't depend on leg ratios are asked for with no ratios at all; only the
            // multi-leg checks below pass them.
            EXPECT_EQ(entry_role_label(c.grouping, i, std::nullopt), c.roles[i]) << int(c.grouping) << " row " << i;
            EXPECT_EQ(link_mark(c.grouping, c.count, i), c.marks[i]) << int(c.grouping) << " row " << i;
        }
    // A leg shows its ratio only when it is above 1. With ratios 1 and 2 the second leg reads as
    // leg 2 times two; with 1 and 1 the suffix is dropped.
    std::array<std::uint32_t, 2> const uneven { 1, 2 };
    std::array<std::uint32_t, 2> const even { 1, 1 };
    EXPECT_EQ(entry_role_label(Grouping::MultiLeg, 1, std::span<std::uint32_t const>(uneven)), "Leg 2 \u00d72");
    EXPECT_EQ(entry_role_label(Grouping::MultiLeg, 1, std::span<std::uint32_t const>(even)), "Leg 2");
    // A multi-leg bracket ends at the fourth row. With six rows staged, index 3 closes it and
    // index 4 is already outside.
    EXPECT_EQ(link_mark(Grouping::MultiLeg, 6, 4), None);
    EXPECT_EQ(link_mark(Grouping::MultiLeg, 6, 3), Last);
}

TEST(EntryGrid, NetPriceCellsReadAsCreditOrDebit)
{
    // The flag in the expected value is true for a credit. It is false for a debit, for zero and
    // for a missing price.
    struct Case {
        std::optional<double> price;
        bool sell;
        NetValueText expected;
    };
    // Side and sign together decide the word. A sell at 1.25 is a credit and a buy at 1.25 a
    // debit, while a buy at -0.80 turns into a credit and the text drops the sign. Credit is
    // judged before rounding: a sell at 0.001 prints 0.00 and still reads cr, whereas an exact 0
    // gets no word.
    for (auto const& [price, sell, expected] : std::array<Case, 6> { {
             { 1.25, true, { "1.25 cr", true } },
             { 1.25, false, { "1.25 db", false } },
             { -0.80, false, { "0.80 cr", true } },
             { 0.0, false, { "0.00", false } },
             { 0.001, true, { "0.00 cr", true } },
             { std::nullopt, false, { "\u2014", false } },
         } })
        EXPECT_EQ(net_value_cell_text(price, sell), expected);
    // Blank text counts as empty after trimming, so two spaces give the dash, and padding around a
    // real value is removed.
    EXPECT_EQ(cell_text_or_dash("  "), "\u2014");
    EXPECT_EQ(cell_text_or_dash(" 12 "), "12");
}

TEST(EntryGrid, TheRowMenuKeepsItsItemIdsAndCapsDuplicatesAtTwelve)
{
    EntryHarness h;
    std::vector<core::EntryRow> rows;
    // Row ids start at 1, so the twelve rows fill the cap exactly.
    for (RowId id = 1; id <= 12; ++id)
        rows.push_back(testing::stock_row(id, "AAA"));
    stage_rows(h, rows, Grouping::BlastAll);
    auto const full = items_of(h, 3, EntryMenuKind::RowMenu);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0].label, "Add bracket");
    // An item's id is not its place in the menu: Add bracket is shown first with id 1 and
    // Duplicate second with id 0. Code that acts on a pick goes by id, so reordering the menu must
    // leave the ids alone.
    EXPECT_EQ(full[0].id, 1u);
    EXPECT_EQ(full[1].label, "Duplicate");
    EXPECT_EQ(full[1].id, 0u);
    EXPECT_EQ(full[1].blocked, "At most 12 orders can be staged");
    EXPECT_EQ(full[2].label, "Delete");
    EXPECT_EQ(full[2].id, 2u);
    EXPECT_FALSE(full[2].blocked);

    // With eleven rows there is room for one more, so the same item loses its block. This pins the
    // limit to exactly twelve.
    rows.pop_back();
    stage_rows(h, rows, Grouping::BlastAll);
    EXPECT_FALSE(items_of(h, 3, EntryMenuKind::RowMenu)[1].blocked);
}

TEST(EntryGrid, OnlyChildrenOfATriggeringGroupMayFollowTheParent)
{
    EntryHarness h;
    std::vector<core::EntryRow> rows;
    for (RowId id = 1; id <= 4; ++id)
        rows.push_back(testing::stock_row(id, "AAA"));
    // trg holds, for each row in order, whether the menu should offer TRG.
    struct Case {
        Grouping grouping;
        std::array<bool, 4> trg;
    };
    // With FirstTriggersOco rows two to four are children. With FirstTriggersSecond only row two
    // is, so rows three and four get no TRG although they stand below a parent. BlastAll has no
    // parent to follow.
    for (auto const& [grouping, trg] : std::array<Case, 3> { {
             { Grouping::FirstTriggersOco, { false, true, true, true } },
             { Grouping::FirstTriggersSecond, { false, true, false, false } },
             { Grouping::BlastAll, { false, false, false, false } },
         } }) {
        stage_rows(h, rows, grouping);
        for (RowId id = 1; id <= 4; ++id) {
            // Ids count from 1 and the array from 0, hence id - 1. The limit and the auxiliary
            // price menus must agree on every row.
            EXPECT_EQ(lists(items_of(h, id, EntryMenuKind::PriceSource), "TRG"), trg[id - 1]) << int(grouping) << id;
            EXPECT_EQ(lists(items_of(h, id, EntryMenuKind::AuxPriceSource), "TRG"), trg[id - 1]) << int(grouping) << id;
        }
    }
}

TEST(EntryGrid, MenusMarkWhatCannotBePicked)
{
    EntryHarness h;
    auto call = testing::option_row(2, "AAA", "150");
    stage_rows(h, { testing::stock_row(1, "AAA"), call }, Grouping::BlastAll);
    auto const stock_tif = items_of(h, 1, EntryMenuKind::TimeInForce);
    auto const call_tif = items_of(h, 2, EntryMenuKind::TimeInForce);
    // The same place in the two menus is compared: index 2 is open to the stock row and blocked
    // for the call, with a reason that names the instrument. Index 3 is blocked for a different
    // reason, so the two messages must not be mixed up.
    EXPECT_FALSE(stock_tif[2].blocked);
    EXPECT_EQ(call_tif[2].blocked, "EXT is for stock orders only");
    EXPECT_EQ(call_tif[3].blocked, "Not supported by the broker yet");
    auto const types = items_of(h, 1, EntryMenuKind::OrderType);
    EXPECT_EQ(types[4].id, 4u);
    EXPECT_EQ(types[4].blocked, "Not supported by the broker yet");
    // The send mode belongs to the whole grid and not to a row, so it is asked for with id 0,
    // which no staged row has.
    auto const modes = items_of(h, 0, EntryMenuKind::SendMode);
    ASSERT_EQ(modes.size(), 7u);
    EXPECT_EQ(modes[6].blocked, "Not supported by the broker yet");

    // In a multi-leg order the first row's price cell carries the net price of the whole order.
    // Its menu therefore shrinks to three sources ending in NAT, while row two keeps the usual
    // six.
    stage_rows(h, { testing::option_row(1, "AAA", "150"), testing::option_row(2, "AAA", "155") }, Grouping::MultiLeg);
    auto const net = items_of(h, 1, EntryMenuKind::PriceSource);
    ASSERT_EQ(net.size(), 3u);
    EXPECT_EQ(net[2].label, "NAT");
    EXPECT_EQ(items_of(h, 2, EntryMenuKind::PriceSource).size(), 6u);
    auto const leg_types = items_of(h, 1, EntryMenuKind::OrderType);
    // Types that don't fit a multi-leg order stay in the list as blocked items, so the indexes
    // remain the same as for a single order.
    EXPECT_FALSE(leg_types[0].blocked);
    EXPECT_FALSE(leg_types[1].blocked);
    EXPECT_EQ(leg_types[2].blocked, "A multi-leg order is LMT or MKT");
}

TEST(EntryGrid, PickersSayWhyTheyHaveNothingToList)
{
    EntryHarness h;
    // Each row stops at a different check: a root with a dot in it, no symbol at all, an expiry
    // with month 13, and a sound row whose data has not arrived.
    auto dotted = testing::option_row(1, "BRK.B", "150");
    auto empty = testing::option_row(2, "", "150");
    auto bad_date = testing::option_row(3, "AAA", "150");
    bad_date.expiry = "2030-13-01";
    auto unknown = testing::option_row(4, "AAA", "150");
    stage_rows(h, { dotted, empty, bad_date, unknown }, Grouping::BlastAll);
    // Gives a fixed text when the menu has items, so a picker that wrongly lists something fails
    // with a readable mismatch.
    auto const message = [&](RowId row, EntryMenuKind kind) {
        auto content = entry_menu_content(h.read(), row, kind, h.app());
        auto const* text = std::get_if<std::string>(&content);
        return text ? *text : std::string("(items)");
    };
    EXPECT_EQ(message(1, EntryMenuKind::ExpiryPicker), "Not a valid option root");
    EXPECT_EQ(message(2, EntryMenuKind::ExpiryPicker), "Enter a symbol first");
    EXPECT_EQ(message(2, EntryMenuKind::StrikePicker), "Enter a symbol first");
    // A date that can't exist is treated like a missing one, so the user is told to choose an
    // expiry.
    EXPECT_EQ(message(3, EntryMenuKind::StrikePicker), "Choose an expiry first");
    EXPECT_EQ(message(4, EntryMenuKind::ExpiryPicker), "Loading\u2026");
    // The strikes wait for the expiries, so the strike picker names that earlier step even though
    // row four already holds an expiry of its own.
    EXPECT_EQ(message(4, EntryMenuKind::StrikePicker), "Loading expiries\u2026");
    // An id that matches no row gives the same message as an empty symbol.
    EXPECT_EQ(message(99, EntryMenuKind::StrikePicker), "Enter a symbol first");
}

TEST(EntryGrid, OptionAnswersFillThePickers)
{
    EntryHarness h;
    stage_rows(h, { testing::option_row(1, "AAA", "150") }, Grouping::Single);
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { request_missing_option_data(v, cx.app()); });
    // Read after the request and before the answer, so the rise checked below can only come from
    // the answer itself.
    auto const before = h.read().option_data_revision;
    net::event::OptionExpiries expiries;
    expiries.answer.root = "AAA";
    expiries.answer.expiries = { core::OptionExpiry { "2030-01-18", "", "2030-01-18", std::nullopt } };
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { receive_entry_option_expiries(v, expiries, cx); });
    EXPECT_GT(h.read().option_data_revision, before);
    auto const dates = items_of(h, 1, EntryMenuKind::ExpiryPicker);
    ASSERT_EQ(dates.size(), 1u);
    // The one expiry delivered equals the date the row already holds, so it shows as checked.
    EXPECT_TRUE(dates[0].checked);

    net::event::OptionContracts contracts;
    // The answer names both the root and the expiry held by row one. The strikes belong to that
    // pair and not to the root alone.
    contracts.answer.root = "AAA";
    contracts.answer.expiry_key = "2030-01-18";
    contracts.answer.calls = { { 145, "AAA300118C00145000" }, { 150, "AAA300118C00150000" } };
    h.act(
        [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { receive_entry_option_contracts(v, contracts, cx); });
    auto const strikes = items_of(h, 1, EntryMenuKind::StrikePicker);
    ASSERT_EQ(strikes.size(), 2u);
    EXPECT_EQ(strikes[1].label, "150.00");
    EXPECT_TRUE(strikes[1].checked);
    // The row's strike is the text 150 and the answer holds the number 150, shown as 150.00. They
    // are matched by value, which makes index 1 both the checked item and the one the picker aims
    // at.
    EXPECT_EQ(picker_target_index(h.read(), 1, EntryMenuKind::StrikePicker, h.app()), 1u);
}

TEST(EntryGrid, ANewLocalDayAsksForEveryRootAgain)
{
    EntryHarness h;
    stage_rows(h, { testing::option_row(1, "AAA", "150"), testing::option_row(2, "BBB", "40") }, Grouping::BlastAll);
    // Asks for whatever is missing and returns the roots requested by this call alone, because
    // take_sent empties the queue each time.
    auto const asked_roots = [&] {
        h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { request_missing_option_data(v, cx.app()); });
        std::vector<std::string> roots;
        for (auto const& command : h.take_sent())
            if (auto const* asked = std::get_if<net::command::RequestOptionExpiries>(&command))
                roots.push_back(asked->root);
        return roots;
    };
    EXPECT_EQ(asked_roots(), (std::vector<std::string> { "AAA", "BBB" }));
    // No answer has come in, yet nothing is asked twice on the same day: having asked is enough to
    // hold back a repeat.
    EXPECT_TRUE(asked_roots().empty());
    auto const revision = h.read().option_data_revision;
    // Moves the harness clock a full day so that the local date changes whatever the hour. The
    // revision must rise with it, although no answer was received.
    h.clock.advance(std::chrono::hours(24));
    EXPECT_EQ(asked_roots(), (std::vector<std::string> { "AAA", "BBB" }));
    EXPECT_GT(h.read().option_data_revision, revision);
}

TEST(EntryGrid, TheMainButtonNamesWhatItWillDo)
{
    EntryHarness h;
    // The flag tells whether the button can be pressed. With no rows the wording is the same but
    // the button is off.
    EXPECT_EQ(entry_main_button(h.read()), (MainButtonFace { "Confirm and Send", false }));
    stage_rows(h, { testing::stock_row(1, "AAA"), testing::stock_row(2, "BBB") }, Grouping::BlastAll);
    EXPECT_EQ(entry_main_button(h.read()), (MainButtonFace { "Confirm and Send", true }));

    // The stages are set by hand and no preview is requested. The plan needs only its row count
    // here, so two default rows will do.
    SendPlan plan;
    plan.staged.rows.resize(2);
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>&) {
        v.stage = stage::Previewing { plan, {}, {}, false };
    });
    EXPECT_EQ(entry_main_button(h.read()), (MainButtonFace { "Previewing 2 orders\u2026", false }));
    EXPECT_TRUE(grid_locked(h.read().stage));

    // The button's text draws on the view as well as the plan, so the linked group and the
    // grouping are set together to describe the same order.
    plan.staged.linked_group.emplace();
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>&) {
        v.grouping = Grouping::Oco;
        v.stage = stage::Review { plan, {}, {}, false };
    });
    EXPECT_EQ(entry_main_button(h.read()), (MainButtonFace { "Send 2 orders \u00b7 OCO", true }));
}

TEST(EntryGrid, WidgetSearchScores)
{
    struct Case {
        std::string_view text;
        std::string_view query;
        std::optional<WidgetMatchRank> expected;
    };
    // Case is ignored. A match at the start of the text gives 0, at the start of a later word 1,
    // and inside a word 2, as with story in History. Characters that appear in order but apart,
    // like l2 in Level 2, give 3. No match gives an empty result and not a high number.
    for (auto const& [text, query, expected] : std::array<Case, 6> { {
             { "Time & Sales", "sales", 1 },
             { "Time & Sales", "t&s", 3 },
             { "Level 2", "l2", 3 },
             { "Order History", "order", 0 },
             { "Order History", "story", 2 },
             { "Order History", "xyz", std::nullopt },
         } })
        EXPECT_EQ(widget_query_score(text, query), expected) << text << " / " << query;
}

} // namespace
} // namespace kovex::features::order_entry
