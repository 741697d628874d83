// The order entry stash: what comes back from failed orders, how a new panel starts, and how
// long a sent request is remembered.
#include <kovex/app/stash/entry_stash.h>

#include <gui/app.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;
using core::Grouping;

// A row with an absolute price, meaning one without a source to follow. Such a price comes back
// from a failed send just as it was typed.
core::EntryRow stock_row(std::uint64_t id, std::string symbol = "AAPL")
{
    core::EntryRow row;
    row.id = id;
    row.symbol = std::move(symbol);
    row.quantity = "10";
    row.price = core::PriceInput { "10.00", std::nullopt };
    return row;
}

std::vector<std::uint64_t> ids_of(std::vector<core::EntryRow> const& rows)
{
    std::vector<std::uint64_t> ids;
    for (auto const& row : rows)
        ids.push_back(row.id);
    return ids;
}

// Reads the flag that marks a row as needing a look at Orders, one entry per row in panel order.
std::vector<bool> marks_of(std::vector<core::EntryRow> const& rows)
{
    std::vector<bool> marks;
    for (auto const& row : rows)
        marks.push_back(row.check_orders);
    return marks;
}

// Gives each row a sent counterpart in the same order, tied to it by row id. No limit or stop is
// filled in; a test that needs the price that went out sets it afterwards.
core::StagedSend plan_of(Grouping grouping, std::vector<core::EntryRow> const& rows)
{
    core::StagedSend plan;
    plan.grouping = grouping;
    for (auto const& row : rows)
        plan.rows.push_back(
            core::SentRow { .order = {}, .limit = std::nullopt, .stop = std::nullopt, .row_id = row.id });
    return plan;
}

// Builds the broker's answer. An accepted order counts as having gone in, but a report that
// already says so keeps its word when ok is false, which is how a partly placed group is
// expressed.
OrderOutcome placed(bool ok, std::optional<std::string> error = std::nullopt, core::AdvancedOrderOutcome report = {})
{
    report.accepted = ok;
    report.went_in = report.went_in || ok;
    return order_outcome::Placed { net::event::OrderPlaced {
        0, ok, std::nullopt, std::move(error), std::move(report) } };
}

// An order that failed without an answer from the broker. The flag says whether it may have
// arrived all the same, and that decides whether the note warns against sending it again.
OrderOutcome failed(std::string message, bool may_have_reached_broker)
{
    return order_outcome::Failed { std::move(message), may_have_reached_broker };
}

// Every row carries the problem "Rejected". The ids are those the rows had in the panel that sent
// them, so they may clash with ids in the panel that takes them back.
ReturnedGroup returned_group(Grouping grouping, std::vector<std::uint64_t> const& ids)
{
    ReturnedGroup group;
    group.grouping = grouping;
    for (auto id : ids)
        group.rows.push_back({ stock_row(id), "Rejected" });
    return group;
}

// The next id is given separately and need not lie above the rows' ids, so a test can store a
// panel whose counter lags behind.
EntryPanelState panel_with_rows(Grouping mode, std::vector<std::uint64_t> const& ids, std::uint64_t next_row_id)
{
    EntryPanelState state;
    for (auto id : ids)
        state.rows.push_back(stock_row(id));
    state.next_row_id = next_row_id;
    state.mode = mode;
    return state;
}

TEST(ReturnFailedRows, NoteOfARowSentAlone)
{
    struct Case {
        std::string_view name;
        OrderOutcome outcome;
        std::optional<std::string> note;
        bool may_have_gone_in;
    };
    // In an uncertain failure the trailing dots and spaces are stripped before the advice is
    // joined on, so "Rejected..  " becomes "Rejected" and then ". Check Orders before sending it
    // again". A certain failure keeps its text untouched, trailing spaces included, and a refusal
    // without a reason gets a stock one.
    auto const cases = std::array<Case, 6> { {
        { "uncertain failure", failed("Rejected..  ", true), "Rejected. Check Orders before sending it again", true },
        { "uncertain, one space", failed("Rejected.. ", true), "Rejected. Check Orders before sending it again", true },
        { "certain failure", failed("Rejected..  ", false), "Rejected..  ", false },
        { "placed", placed(true), std::nullopt, false },
        { "refused with a reason", placed(false, "Insufficient buying power"), "Insufficient buying power", false },
        { "refused without one", placed(false), "Order rejected", false },
    } };
    for (auto const& c : cases) {
        EntryStash stash;
        auto const row = stock_row(4);
        stash_sent_row(stash, entry_panel::Dock { 2 }, 9, row, Grouping::BlastAll, gui::Instant {});
        bool const queued = return_failed_rows(stash, 9, c.outcome);
        // The answer uses up the remembered request whatever the outcome, even when no row comes
        // back.
        EXPECT_TRUE(stash.sent.empty()) << c.name;
        ASSERT_EQ(queued, c.note.has_value()) << c.name;
        if (!c.note)
            continue;
        // Stops here if nothing was queued, since front() below needs an element.
        ASSERT_EQ(stash.returned.size(), 1u) << c.name;
        auto const& group = stash.returned.front();
        EXPECT_EQ(group.rows, (std::vector<ReturnedRow> { { row, *c.note } })) << c.name;
        EXPECT_EQ(group.may_have_gone_in, c.may_have_gone_in) << c.name;
        EXPECT_FALSE(group.partial) << c.name;
        EXPECT_FALSE(group.symbol) << c.name;
        EXPECT_EQ(group.grouping, Grouping::BlastAll) << c.name;
    }
}

// A 1st-triggers-OCO group: the parent (row 1), and children 2 and 3 whose limit follows it.
struct TriggerGroup {
    std::vector<core::EntryRow> rows;
    core::StagedSend plan;
};

TriggerGroup trigger_group()
{
    TriggerGroup group;
    group.rows = { stock_row(1), stock_row(2), stock_row(3) };
    // These are positions, not ids: they pick rows 2 and 3. Their limit is an offset from the
    // trigger's price, which means nothing once the row is separated from its parent.
    for (auto index : { 1, 2 })
        group.rows[index].price = core::PriceInput { "+0.5", core::PriceSource::Trg };
    group.plan = plan_of(Grouping::FirstTriggersOco, group.rows);
    // The price worked out at sending: the parent's 10.00 plus 0.5.
    group.plan.rows[1].limit = core::PricedInput { group.rows[1].price, std::nullopt, 10.5 };
    group.plan.rows[2].limit = core::PricedInput { group.rows[2].price, std::nullopt, 10.5 };
    // The order of the children matters, because an outcome line names its child by position in
    // this list.
    group.plan.linked_group = core::Otoco { .parent = {}, .children = { core::StagedOrder {}, core::StagedOrder {} } };
    return group;
}

core::AdvancedOrderOutcome went_in_with_lines(std::vector<core::OutcomeLine> lines)
{
    core::AdvancedOrderOutcome report;
    report.orders = std::move(lines);
    report.went_in = true;
    return report;
}

TEST(ReturnFailedRows, GroupKeepsOnlyTheRowsWhoseOrdersFailed)
{
    using core::GroupRoleTag;
    using core::OrderStatus;
    auto const group = trigger_group();

    EntryStash stash;
    stash_sent_group(stash, entry_panel::Primary {}, 5, group.rows, group.plan, {}, gui::Instant {});
    // A success without any outcome lines is enough to bring nothing back.
    EXPECT_FALSE(return_failed_rows(stash, 5, placed(true))) << "every order placed";
    EXPECT_TRUE(stash.returned.empty());

    stash_sent_group(stash, entry_panel::Primary {}, 6, group.rows, group.plan, {}, gui::Instant {});
    // Child 0 is the second row of the group, id 2. It is the one line with a problem text and a
    // rejected status, so the parent and the other child stay with the broker.
    auto const report = went_in_with_lines({
        { { GroupRoleTag::Parent, 0 }, "AAPL", std::nullopt, OrderStatus::New },
        { { GroupRoleTag::Child, 0 }, "AAPL", "Price too far", OrderStatus::Rejected },
        { { GroupRoleTag::Child, 1 }, "AAPL", std::nullopt, OrderStatus::New },
    });
    // The answer is a refusal as a whole while its report says the group went in. The returned row
    // shows the text of its own line, not the general "Partly placed".
    ASSERT_TRUE(return_failed_rows(stash, 6, placed(false, "Partly placed", report)));
    ASSERT_EQ(stash.returned.size(), 1u);
    auto const& returned = stash.returned.front();
    ASSERT_EQ(returned.rows.size(), 1u);
    EXPECT_EQ(returned.rows[0].row.id, 2u);
    EXPECT_EQ(returned.rows[0].problem, "Price too far");
    // Its trigger-following limit is now the price that went out with it.
    EXPECT_EQ(returned.rows[0].row.price, (core::PriceInput { "10.50", std::nullopt }));
    EXPECT_TRUE(returned.partial);
    // The report tells what became of each order, so no doubt is left about the returned one.
    EXPECT_FALSE(returned.may_have_gone_in);
    // One child without its parent and sibling has nothing to be linked to, so it comes back as a
    // single order.
    EXPECT_EQ(returned.grouping, Grouping::Single);
}

TEST(ReturnFailedRows, WholeGroupComesBackWithItsGrouping)
{
    auto group = trigger_group();
    group.plan.rows[2].limit.reset(); // nothing was priced for the last child

    EntryStash stash;
    stash_sent_group(stash, entry_panel::Primary {}, 6, group.rows, group.plan, {}, gui::Instant {});
    // With no report there is no telling the rows apart, so all three return, each with the same
    // warning.
    ASSERT_TRUE(return_failed_rows(stash, 6, failed("Timed out", true)));
    auto const& returned = stash.returned.front();
    ASSERT_EQ(returned.rows.size(), 3u);
    for (auto const& [row, note] : returned.rows)
        EXPECT_EQ(note, "Timed out. Check Orders before sending it again") << row.id;
    EXPECT_EQ(returned.rows[0].row.price, group.rows[0].price) << "an absolute price stays";
    EXPECT_EQ(returned.rows[1].row.price, (core::PriceInput { "10.50", std::nullopt }));
    // Where no sent price is known the offset is cleared rather than kept, leaving the user to
    // enter a price.
    EXPECT_EQ(returned.rows[2].row.price, (core::PriceInput { "", std::nullopt }));
    EXPECT_FALSE(returned.partial);
    EXPECT_TRUE(returned.may_have_gone_in);
    EXPECT_EQ(returned.grouping, Grouping::FirstTriggersOco);
    EXPECT_FALSE(returned.symbol);
}

TEST(ReturnFailedRows, MultiLegGroupBringsItsOrderBackIntoAnEmptyPanel)
{
    std::vector<core::EntryRow> const legs { stock_row(1), stock_row(2) };
    auto plan = plan_of(Grouping::MultiLeg, legs);
    plan.multileg_order = core::OrderDraft {};
    // Differs from the AAPL of the legs, so the check below shows that the group's symbol is taken
    // from the order and not from its rows.
    plan.multileg_order->symbol = "SPY";
    core::MultiLegOrder settings;
    settings.gtc = true;
    settings.net_price = core::PriceInput { "1.25", std::nullopt };

    EntryStash stash;
    stash_sent_group(stash, entry_panel::Canvas { 3 }, 8, legs, plan, settings, gui::Instant {});
    ASSERT_TRUE(return_failed_rows(stash, 8, placed(false)));
    EXPECT_EQ(stash.returned.front().symbol, "SPY");

    // Nothing is stored for this panel, so the returned group alone decides its mode, symbol and
    // settings.
    auto const state = take_panel_state(stash, entry_panel::Canvas { 3 });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mode, Grouping::MultiLeg);
    EXPECT_EQ(state->symbol, "SPY");
    EXPECT_EQ(state->settings, settings);
    EXPECT_EQ(ids_of(state->rows), (std::vector<std::uint64_t> { 1, 2 }));
    EXPECT_EQ(state->rows[0].notice, "Order rejected");
}

TEST(ReturnFailedRows, AnswerItsPanelHandledQueuesNothing)
{
    EntryStash stash;
    stash_sent_row(stash, entry_panel::Primary {}, 9, stock_row(1), Grouping::Single, gui::Instant {});
    // The panel that sent the request has dealt with the answer itself, so the entry must go
    // first; otherwise the rows would come back a second time.
    forget_sent_entry(stash, 9);
    EXPECT_FALSE(return_failed_rows(stash, 9, failed("Rejected", false)));
    EXPECT_TRUE(stash.returned.empty());
    EXPECT_FALSE(return_failed_rows(stash, 77, failed("Rejected", false))) << "never sent";
}

TEST(TakePanelState, OcoGroupIntoANewPanelStartsInOcoMode)
{
    EntryStash stash;
    // Ids 14 and 15 come from another panel. The new one has no rows, so they are numbered again
    // from 1 and the next free id is 3.
    stash.returned.push_back(returned_group(Grouping::Oco, { 14, 15 }));
    auto const state = take_panel_state(stash, entry_panel::Dock { 1 });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mode, Grouping::Oco);
    EXPECT_EQ(ids_of(state->rows), (std::vector<std::uint64_t> { 1, 2 }));
    // The pair keeps its link because the panel takes over the OCO mode, so no row needs a mark.
    EXPECT_EQ(marks_of(state->rows), (std::vector<bool> { false, false }));
    EXPECT_EQ(state->rows[0].notice, "Rejected");
    EXPECT_EQ(state->next_row_id, 3u);
    EXPECT_EQ(state->symbol, "");
    EXPECT_EQ(state->settings, core::default_multileg_order());
    EXPECT_TRUE(stash.returned.empty());
    EXPECT_TRUE(stash.panels.empty()) << "the view stores the state itself";
}

TEST(TakePanelState, GroupsIntoAStoredMultiLegPanelMarkItsRowsAndGoSingle)
{
    EntryStash stash;
    EntryPanelKey const key = entry_panel::Canvas { 4 };
    // The stored next id, 5, is below row 7. Using it would soon produce a second 7, so numbering
    // continues after the highest row: 8 for the first group, 9 and 10 for the second, and 11
    // next.
    store_entry_panel_state(stash, key, panel_with_rows(Grouping::MultiLeg, { 3, 7 }, 5));
    stash.returned.push_back(returned_group(Grouping::Single, { 1 }));
    stash.returned.push_back(returned_group(Grouping::Oco, { 1, 2 }));

    auto const state = take_panel_state(stash, key);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mode, Grouping::Single);
    EXPECT_EQ(ids_of(state->rows), (std::vector<std::uint64_t> { 3, 7, 8, 9, 10 }));
    // The stored legs no longer go out as one order; the OCO pair lost its link.
    EXPECT_EQ(marks_of(state->rows), (std::vector<bool> { true, true, false, true, true }));
    EXPECT_EQ(state->next_row_id, 11u);
    EXPECT_EQ(stash.panels.at(key).mode, Grouping::MultiLeg) << "the stored state is unchanged";
}

TEST(TakePanelState, ReturnedRowsTakeIdsFromTheNextIdWhenItIsAboveEveryRow)
{
    EntryStash stash;
    // Here the counter is ahead of the rows, so 10 is used and not 2. Ids 2 to 9 may have belonged
    // to rows since removed and are not given out again.
    store_entry_panel_state(stash, entry_panel::Primary {}, panel_with_rows(Grouping::Single, { 1 }, 10));
    stash.returned.push_back(returned_group(Grouping::Single, { 1, 2 }));
    auto const state = take_panel_state(stash, entry_panel::Primary {});
    ASSERT_TRUE(state);
    EXPECT_EQ(ids_of(state->rows), (std::vector<std::uint64_t> { 1, 10, 11 }));
    EXPECT_EQ(state->next_row_id, 12u);
}

TEST(TakePanelState, AStoredPanelWithoutRowsTakesTheGroupsMode)
{
    EntryStash stash;
    // An empty panel has no rows whose meaning a new mode could change, so it takes the group's.
    // Its counter still holds, and the returned rows start at 4.
    store_entry_panel_state(stash, entry_panel::Primary {}, panel_with_rows(Grouping::Single, {}, 4));
    stash.returned.push_back(returned_group(Grouping::Oco, { 1, 2 }));
    auto const state = take_panel_state(stash, entry_panel::Primary {});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mode, Grouping::Oco);
    EXPECT_EQ(ids_of(state->rows), (std::vector<std::uint64_t> { 4, 5 }));
    EXPECT_EQ(marks_of(state->rows), (std::vector<bool> { false, false }));
}

TEST(TakePanelState, FirstTriggersAllIntoASinglePanelMarksOnlyDoubtfulGroups)
{
    // The first two members describe the returned group, and the third says whether its rows
    // should then be marked.
    struct Case {
        bool partial;
        bool may_have_gone_in;
        bool marked;
    };
    for (auto const c :
        std::array<Case, 3> { { { false, false, false }, { true, false, true }, { false, true, true } } }) {
        EntryStash stash;
        store_entry_panel_state(stash, entry_panel::Primary {}, panel_with_rows(Grouping::Single, { 1 }, 2));
        // The panel already has a row, so the group loses its link and the panel stays single.
        // Unlike an OCO pair, which is marked whenever it loses its link, these rows are marked
        // only if part of the group went in or might have.
        auto group = returned_group(Grouping::FirstTriggersAll, { 5, 6 });
        group.partial = c.partial;
        group.may_have_gone_in = c.may_have_gone_in;
        stash.returned.push_back(group);

        auto const state = take_panel_state(stash, entry_panel::Primary {});
        ASSERT_TRUE(state);
        EXPECT_EQ(state->mode, Grouping::Single) << c.partial << c.may_have_gone_in;
        // The first entry is the row that was there before; the doubt about the returned group
        // does not spread to it.
        EXPECT_EQ(marks_of(state->rows), (std::vector<bool> { false, c.marked, c.marked }))
            << c.partial << c.may_have_gone_in;
    }
}

TEST(TakePanelState, StoredStateStaysAndLastClosedIsTakenOnlyWithoutOne)
{
    EntryStash stash;
    auto const stored = panel_with_rows(Grouping::Oco, { 1, 2 }, 3);
    auto const closed = panel_with_rows(Grouping::Single, { 9 }, 10);
    store_entry_panel_state(stash, entry_panel::Dock { 1 }, stored);
    stash.last_closed = closed;

    // A stored state is copied out and wins over the last closed one, which stays available for
    // another panel.
    EXPECT_EQ(take_panel_state(stash, entry_panel::Dock { 1 }), stored);
    EXPECT_EQ(stash.panels.at(entry_panel::Dock { 1 }), stored);
    EXPECT_EQ(stash.last_closed, closed);

    // The key is the kind of panel together with its number, so Canvas 1 does not find what Dock 1
    // stored. It gets the last closed state instead, and taking it empties the slot.
    EXPECT_EQ(take_panel_state(stash, entry_panel::Canvas { 1 }), closed) << "same id, other kind of panel";
    EXPECT_FALSE(stash.last_closed);
    EXPECT_FALSE(take_panel_state(stash, entry_panel::Canvas { 1 })) << "nothing left: the view's defaults";
}

TEST(StashOrderEntryRows, ClosingAPanelKeepsItsStateAsLastClosed)
{
    auto const closed = panel_with_rows(Grouping::Single, { 9 }, 10);
    struct Case {
        std::string_view name;
        std::optional<EntryPanelState> last_closed;
        std::optional<EntryPanelState> stored;
        std::optional<EntryPanelState> expected;
    };
    // A state without rows does not push out a remembered one, so opening and closing an empty
    // panel loses nothing. It is kept only if there was none before, and closing a panel that
    // stored nothing changes nothing.
    auto const cases = std::array<Case, 4> { {
        { "rows replace", closed, panel_with_rows(Grouping::Oco, { 1, 2 }, 3),
            panel_with_rows(Grouping::Oco, { 1, 2 }, 3) },
        { "no rows keep the last", closed, EntryPanelState {}, closed },
        { "no rows and no last", std::nullopt, EntryPanelState {}, EntryPanelState {} },
        { "nothing stored", closed, std::nullopt, closed },
    } };
    for (auto const& c : cases) {
        EntryStash stash;
        stash.last_closed = c.last_closed;
        if (c.stored)
            store_entry_panel_state(stash, entry_panel::Primary {}, *c.stored);
        // Closing moves the panel's entry out of the map, so a later panel with the same key finds
        // no stored state of its own.
        stash_order_entry_rows(stash, entry_panel::Primary {});
        EXPECT_TRUE(stash.panels.empty()) << c.name;
        EXPECT_EQ(stash.last_closed, c.expected) << c.name;
    }
}

TEST(EntryStash, IsOneGlobalThatAnAccountChangeEmpties)
{
    gui::TestApp test;
    auto& stash = entry_stash(test.app());
    EXPECT_EQ(&entry_stash(test.app()), &stash);
    // Fills all four parts of the stash, so that the reset is seen to empty each of them.
    stash_sent_row(stash, entry_panel::Primary {}, 1, stock_row(1), Grouping::Single, test.app().clock().now());
    stash.returned.push_back(returned_group(Grouping::Oco, { 1, 2 }));
    // A present but empty state, which is not the same as none; the check after the reset looks
    // for none.
    stash.last_closed = EntryPanelState {};
    store_entry_panel_state(stash, entry_panel::Dock { 2 }, EntryPanelState {});

    // The reference taken earlier is used again below, so the reset has to clear the stash in
    // place and not put a new one elsewhere.
    reset_entry_stash(entry_stash(test.app()));
    EXPECT_TRUE(stash.sent.empty());
    EXPECT_TRUE(stash.returned.empty());
    EXPECT_FALSE(stash.last_closed);
    EXPECT_TRUE(stash.panels.empty());
}

TEST(EntryStash, ForgetsRequestsUnansweredForATradingDay)
{
    gui::TestApp test;
    auto& stash = entry_stash(test.app());
    auto const now = [&] { return test.app().clock().now(); };
    // Asks for the ids 1 to 4 in turn, so the result does not depend on the order in which the map
    // holds them.
    auto const held = [&] {
        std::vector<std::uint64_t> ids;
        for (std::uint64_t id = 1; id <= 4; ++id)
            if (stash.sent.contains(id))
                ids.push_back(id);
        return ids;
    };

    // Each send is handed the current time, and the checks for old requests come right after a
    // send. Request 1 is sent at the start and request 2 exactly 24 hours later, when 1 is at the
    // limit but not past it.
    stash_sent_row(stash, entry_panel::Primary {}, 1, stock_row(1), Grouping::Single, now());
    test.advance_clock(24h);
    stash_sent_row(stash, entry_panel::Primary {}, 2, stock_row(2), Grouping::Single, now());
    EXPECT_EQ(held(), (std::vector<std::uint64_t> { 1, 2 })) << "exactly a day old is kept";

    test.advance_clock(1ms);
    auto const group = trigger_group();
    // A group send clears old requests as a single row does. Request 1 is now 24 hours and 1 ms
    // old and goes, while request 2 is only 1 ms old.
    stash_sent_group(stash, entry_panel::Primary {}, 3, group.rows, group.plan, {}, now());
    EXPECT_EQ(held(), (std::vector<std::uint64_t> { 2, 3 }));
    // An answer to a forgotten request is treated like one for an id never sent: nothing is queued
    // and no row comes back.
    EXPECT_FALSE(return_failed_rows(stash, 1, failed("Rejected", false))) << "its answer finally came";

    // The same limit seen from the other side: request 2 is now 1 ms past a day and goes, and
    // request 3 is exactly a day old and stays.
    test.advance_clock(24h);
    stash_sent_row(stash, entry_panel::Primary {}, 4, stock_row(4), Grouping::Single, now());
    EXPECT_EQ(held(), (std::vector<std::uint64_t> { 3, 4 }));
}

} // namespace
} // namespace kovex::app
