// The ladder's Cancel all over real stores: one cancel per linked list (through its entry while
// that works) and one per other working order, nothing sent twice while answers are awaited, and
// the one notice its answers make: the orders they ended, and only the refusals of orders that
// still work.
#include "ladder_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::active_trader {
namespace {

using core::AdvancedOrderRole;
using core::OrderSide;
using core::OrderStatus;
using testing::LadderHarness;
using testing::working_order;

// The defaults describe a working sell of 10 at 101, so each entry of the book spells out only
// what sets it apart. An empty list id means the order is linked to no other.
core::OrderRecord member(std::string id, std::optional<std::string> list, AdvancedOrderRole role,
    OrderStatus status = OrderStatus::New, OrderSide side = OrderSide::Sell, double price = 101)
{
    auto order = working_order(std::move(id), side, price, 10, status);
    order.list_id = std::move(list);
    order.advanced_order_role = role;
    return order;
}

// A bracket whose exits wait on its entry, an OCO, a plain order, an order being cancelled, a
// bracket whose entry filled, and an order of another symbol.
std::vector<core::OrderRecord> book()
{
    using enum AdvancedOrderRole;
    // In L1 the entry comes after an exit, so taking a list's first member would give tp1 instead
    // of e1. In L3 the entry is first but filled, so it must be passed over. Eight orders count as
    // cancellable: three of L1, two of L2, p1 and the two exits of L3.
    return {
        member("tp1", "L1", ProfitTarget, OrderStatus::PendingNew),
        member("e1", "L1", Entry, OrderStatus::New, OrderSide::Buy, 99),
        member("sl1", "L1", StopLoss, OrderStatus::PendingNew),
        member("o1", "L2", Sibling),
        member("o2", "L2", Sibling),
        member("p1", std::nullopt, None),
        member("going", std::nullopt, None, OrderStatus::PendingCancel),
        member("e3", "L3", Entry, OrderStatus::Filled, OrderSide::Buy, 99),
        member("tp3", "L3", ProfitTarget),
        member("sl3", "L3", StopLoss),
        working_order("qqq", OrderSide::Buy, 400, 1, OrderStatus::New, "QQQ"),
    };
}

// Empties the harness's list of sent commands, so a second call sees only what was sent since.
// Commands of other kinds are dropped.
std::vector<net::command::CancelOrder> cancels_sent(LadderHarness& h)
{
    std::vector<net::command::CancelOrder> cancels;
    for (auto& command : h.take_sent())
        if (auto* cancel = std::get_if<net::command::CancelOrder>(&command))
            cancels.push_back(std::move(*cancel));
    return cancels;
}

void cancel_all(LadderHarness& h)
{
    h.t.click(*h.window, gui::ElementId("at-cancel-all"));
    h.redraw();
}

// Hands the event straight to the view and leaves the orders store alone, so a test decides
// separately what the book says when an answer comes.
void answer(LadderHarness& h, net::NetEvent event)
{
    h.act([&](ActiveTraderView& v, auto& cx) { apply_ladder_cancel_answer(v, event, cx); });
}

// Text and kind are compared together, because the same count can be a success or an error.
struct Notice {
    std::string text;
    std::optional<kit::NotificationKind> kind;
    bool operator==(Notice const&) const = default;
};

std::vector<Notice> notices(LadderHarness& h)
{
    std::vector<Notice> found;
    auto const root = kit::expect_root(*h.window, h.app());
    // Reads the cards the window's root really holds; a card without a message is read as empty
    // text.
    for (auto const& card : root.read(h.app()).notification_list.read(h.app()).notifications)
        found.push_back({ card.read(h.app()).message.value_or(""), card.read(h.app()).kind });
    return found;
}

TEST(LadderCancelAll, CancelsEachLinkedListOnceThroughItsEntryAndEveryOtherOrderOnce)
{
    LadderHarness h;
    h.quote(100, 99.99, 100.01);
    h.orders(book());
    cancel_all(h);
    auto const cancels = cancels_sent(h);
    std::vector<std::string> ids;
    std::vector<std::uint64_t> requests;
    for (auto const& cancel : cancels) {
        ids.push_back(cancel.order.id);
        // The request id ties an answer to its cancel. Zero must not be used, since an answer
        // carrying 0 is taken as belonging to someone else.
        EXPECT_NE(cancel.request_id, 0U) << cancel.order.id;
        // Counted before the id is added, so each one is compared with those before it.
        EXPECT_EQ(std::count(requests.begin(), requests.end(), cancel.request_id), 0) << cancel.order.id;
        requests.push_back(cancel.request_id);
    }
    // The working entry ends its waiting exits; the filled one's exits cancel one another.
    EXPECT_EQ(ids, (std::vector<std::string> { "e1", "o1", "p1", "tp3" }));

    // The store still shows every order as before, so only the ladder's own record of unanswered
    // requests can hold the second round back.
    cancel_all(h);
    EXPECT_TRUE(cancels_sent(h).empty()) << "nothing is cancelled again while its answer is awaited";
    EXPECT_TRUE(notices(h).empty()) << "nothing is said before the answers";
}

// The notice waits for the last answer and then weighs each refusal against the book: a refused
// cancel counts as a failure only if its orders still work there.
TEST(LadderCancelAll, ItsAnswersMakeOneNoticeAndOnlyAnOrderStillWorkingIsAFailure)
{
    using net::event::OrderCancelResult;
    using net::event::OrderRequestFailed;
    // The cancels go out as e1, o1, p1, tp3; each case answers them in that order, after
    // `before` changed the book as the account socket would.
    using Answer = std::function<net::NetEvent(std::uint64_t)>;
    // The order id "x" is in no book, so the answer can be matched by its request id alone.
    auto const done = [](std::uint64_t id) -> net::NetEvent { return OrderCancelResult { true, "x", {}, id }; };
    auto const already = [](std::uint64_t id) -> net::NetEvent {
        return OrderRequestFailed { id, net::OrderOperation::Cancel, "Order not cancellable: already CANCELED" };
    };
    auto const rejected = [](std::uint64_t id) -> net::NetEvent {
        return OrderCancelResult { false, std::nullopt, "Order not cancellable: rejected", id };
    };
    auto const ended = [](std::vector<std::string> ids) {
        // Captures the ids by copy, because the returned function runs long after the parameter is
        // gone.
        return [ids](std::vector<core::OrderRecord>& orders) {
            for (auto& order : orders)
                if (std::find(ids.begin(), ids.end(), order.id) != ids.end())
                    order.status = OrderStatus::Canceled;
        };
    };
    struct Case {
        char const* what;
        std::function<void(std::vector<core::OrderRecord>&)> before;
        std::vector<Answer> answers;
        Notice expected;
    };
    // One answer speaks for a whole list. With the OCO already ended, 8 - 2 = 6 are counted and
    // its refusal is not mentioned. When p1 is refused, 8 - 1 = 7. When the cancel of e1 fails
    // with L1 still in the book, all three members count as working, the waiting exits included: 8
    // - 3 = 5.
    std::vector<Case> const cases {
        { "every cancel done", [](auto&) {}, { done, done, done, done },
            { "Canceled 8 orders", kit::NotificationKind::Success } },
        { "the OCO ended before its cancel came", ended({ "o1", "o2" }), { done, already, done, done },
            { "Canceled 6 orders", kit::NotificationKind::Success } },
        { "the plain order's cancel refused while it works", [](auto&) {}, { done, done, rejected, done },
            { "Canceled 7 orders; 1 still working. Order not cancellable: rejected", kit::NotificationKind::Error } },
        { "a list's cancel failing while its members work", [](auto&) {}, { already, done, done, done },
            { "Canceled 5 orders; 3 still working. Cancel failed: Order not cancellable: already CANCELED",
                kit::NotificationKind::Error } },
        { "every order ended before its cancel came", ended({ "e1", "tp1", "sl1", "o1", "o2", "p1", "tp3", "sl3" }),
            { already, already, already, already },
            { "Those orders are no longer working.", kit::NotificationKind::Info } },
    };
    for (auto const& [what, before, answers, expected] : cases) {
        LadderHarness h;
        h.quote(100, 99.99, 100.01);
        // A local copy, so that the case can change it and publish the whole book again after the
        // cancels went out.
        auto orders = book();
        h.orders(orders);
        cancel_all(h);
        auto const cancels = cancels_sent(h);
        // Stops here on a mismatch, since the loop below indexes both lists with the same i.
        ASSERT_EQ(cancels.size(), answers.size()) << what;
        before(orders);
        h.orders(orders);
        // Answers to cancels the ladder did not send (the order history's) change nothing.
        answer(h, OrderCancelResult { true, "x", {}, 0 });
        // An id well past the ones just sent, so it matches no request that is still open.
        answer(h, OrderCancelResult { true, "x", {}, cancels.back().request_id + 1000 });
        for (std::size_t i = 0; i < answers.size(); ++i) {
            EXPECT_TRUE(notices(h).empty()) << what << ": nothing before the last answer";
            answer(h, answers[i](cancels[i].request_id));
        }
        EXPECT_EQ(notices(h), std::vector<Notice> { expected }) << what;
        // The record of the round is dropped after its last answer, so later answers have nothing
        // to add to.
        EXPECT_FALSE(h.read().cancels) << what;
    }
}

TEST(LadderCancelAll, OneOrderCanceledIsSaidInTheSingular)
{
    LadderHarness h;
    // One unlinked order and no quote: Cancel all works from the orders alone and needs no last
    // trade.
    h.orders({ member("p1", std::nullopt, AdvancedOrderRole::None) });
    cancel_all(h);
    auto const cancels = cancels_sent(h);
    ASSERT_EQ(cancels.size(), 1U);
    answer(h, net::event::OrderCancelResult { true, "p1", {}, cancels[0].request_id });
    EXPECT_EQ(notices(h), (std::vector<Notice> { { "Canceled 1 order", kit::NotificationKind::Success } }));
}

} // namespace
} // namespace kovex::features::active_trader
