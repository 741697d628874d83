// Linked groups: sending order and roles, role titles, error messages and the option test.
#include <kovex/core/linked_orders/linked_group.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string_view>

using namespace kovex::core;

namespace {

// Checks how a LinkedGroup is flattened into orders with roles, and the texts and option helpers
// around it. order_of makes a small order whose symbol serves as a marker, so a test can tell
// which member of a shape ended up at which place. Roles carry an index counted from zero, while
// role names and error messages show counts meant for people, and the tables include the largest
// values to show that the step from one to the other does not wrap. The last two tests check which
// orders count as option legs and that swapping a contract leaves the rest of the order alone.
StagedOrder order_of(std::string symbol, OrderType type = OrderType::Limit)
{
    StagedOrder order;
    order.symbol = std::move(symbol);
    order.quantity = 1;
    order.order_type = type;
    return order;
}

ContractFields call_contract()
{
    return ContractFields { "2025-03-21", 500, PutCall::Call, PositionEffect::Open };
}

} // namespace

TEST(GroupOrdersWithRoles, ListsEachShapeInSendingOrder)
{
    struct Case {
        std::string_view name;
        LinkedGroup group;
        std::vector<std::pair<GroupRole, std::string_view>> expected;
    };
    // Children and OCO orders are numbered from 0 within their group: the three OTOCO children get
    // 0, 1 and 2 after the parent. The bracket's roles need no number because their tags already
    // differ.
    Case const cases[] = {
        { "bracket", Bracket { order_of("E"), order_of("T"), order_of("S", OrderType::Stop) },
            { { { GroupRoleTag::Entry }, "E" }, { { GroupRoleTag::TakeProfit }, "T" },
                { { GroupRoleTag::StopLoss }, "S" } } },
        { "oto", Oto { order_of("P"), order_of("C") },
            { { { GroupRoleTag::Parent }, "P" }, { { GroupRoleTag::Child, 0 }, "C" } } },
        { "oco", Oco { order_of("A"), order_of("B") },
            { { { GroupRoleTag::OcoOrder, 0 }, "A" }, { { GroupRoleTag::OcoOrder, 1 }, "B" } } },
        { "otoco", Otoco { order_of("P"), { order_of("C0"), order_of("C1"), order_of("C2") } },
            { { { GroupRoleTag::Parent }, "P" }, { { GroupRoleTag::Child, 0 }, "C0" },
                { { GroupRoleTag::Child, 1 }, "C1" }, { { GroupRoleTag::Child, 2 }, "C2" } } },
    };
    for (auto const& c : cases) {
        auto const orders = group_orders_with_roles(c.group);
        // The sizes must match before the loop, which indexes both lists with the same counter.
        ASSERT_EQ(orders.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < orders.size(); ++i) {
            EXPECT_EQ(orders[i].first, c.expected[i].first) << c.name << " #" << i;
            EXPECT_EQ(orders[i].second.get().symbol, c.expected[i].second) << c.name << " #" << i;
        }
    }
}

TEST(GroupOrdersWithRoles, RefersToTheOrdersInsideTheGroup)
{
    // The result refers to orders inside the group, so the group needs a name and must outlive it.
    // Passing a temporary would leave the references dangling.
    LinkedGroup const group = Oco { order_of("A"), order_of("B") };
    auto const orders = group_orders_with_roles(group);
    // Comparing addresses tells a reference from an equal copy, which a comparison of values could
    // not.
    EXPECT_EQ(&orders[1].second.get(), &std::get<Oco>(group).second);
}

TEST(RoleNames, NumberedRolesCountFromOne)
{
    struct Case {
        GroupRole role;
        std::string_view name;
        std::string_view title;
    };
    // The shown number is the index plus one, so index 1 reads "child order 2". The largest 32-bit
    // index, 4294967295, must read 4294967296; a sum done in 32 bits would wrap to 0.
    for (auto [role, name, title] : std::array<Case, 7> { {
             { { GroupRoleTag::Entry }, "entry", "Entry" },
             { { GroupRoleTag::TakeProfit }, "take profit", "Take profit" },
             { { GroupRoleTag::StopLoss }, "stop loss", "Stop loss" },
             { { GroupRoleTag::Parent }, "parent order", "Parent order" },
             { { GroupRoleTag::Child, 1 }, "child order 2", "Child order 2" },
             { { GroupRoleTag::OcoOrder, 0 }, "order 1", "Order 1" },
             { { GroupRoleTag::Child, std::numeric_limits<std::uint32_t>::max() }, "child order 4294967296",
                 "Child order 4294967296" },
         } }) {
        EXPECT_EQ(role_name(role), name) << name;
        EXPECT_EQ(role_title(role), title) << name;
    }
}

TEST(LinkGroupErrorText, StatesWhatTheKindTakes)
{
    struct Case {
        LinkGroupError error;
        std::string_view expected;
    };
    // For an OCO the count leaves out the first order, so 2 is reported as 3 and 0 as 1. With the
    // largest 64-bit count the reported number no longer fits in 64 bits, so a plain size_t sum
    // would print 0. Single and Bracket have no child count to name, and a wrong count for them
    // gives the same sentence as NotAGroup and BracketIncomplete.
    for (auto const& [error, expected] : std::array<Case, 11> { {
             { NotAGroup {}, "A single order isn't a linked group" },
             { BracketIncomplete {}, "A bracket needs both a take profit and a stop loss" },
             { WrongChildCount { LinkKind::Oto, 2 }, "An OTO takes 1 child order, not 2" },
             { WrongChildCount { LinkKind::Oto, 0 }, "An OTO takes 1 child order, not 0" },
             // The first order counts as one of the pair.
             { WrongChildCount { LinkKind::Oco, 2 }, "An OCO takes 2 orders, not 3" },
             { WrongChildCount { LinkKind::Oco, 0 }, "An OCO takes 2 orders, not 1" },
             { WrongChildCount { LinkKind::Oco, std::numeric_limits<std::size_t>::max() },
                 "An OCO takes 2 orders, not 18446744073709551616" },
             { WrongChildCount { LinkKind::Otoco, 1 }, "An OTOCO takes 2 to 3 child orders, not 1" },
             { WrongChildCount { LinkKind::Otoco, 4 }, "An OTOCO takes 2 to 3 child orders, not 4" },
             { WrongChildCount { LinkKind::Single, 3 }, "A single order isn't a linked group" },
             { WrongChildCount { LinkKind::Bracket, 1 }, "A bracket needs both a take profit and a stop loss" },
         } })
        EXPECT_EQ(fmt_link_group_error(error), expected) << expected;
}

TEST(OptionLeg, ContractFieldsOrAnOccSymbolMakeAnOption)
{
    struct Case {
        std::string_view symbol;
        bool has_contract;
        bool expected;
    };
    // Either sign is enough: a contract makes an option even with a plain stock symbol, and an
    // option symbol does so without a contract. An empty symbol and one with invalid UTF-8 are
    // simply no option.
    for (auto [symbol, has_contract, expected] : std::array<Case, 6> { {
             { "AAPL", false, false },
             { "AAPL", true, true },
             { "SPY250321C00500000", false, true },
             { "SPY250321C00500000", true, true },
             { "", false, false },
             { "\xC3\xA9\xFF", false, false },
         } }) {
        auto order = order_of(std::string(symbol));
        if (has_contract)
            order.contract = call_contract();
        EXPECT_EQ(is_option_leg(order), expected) << symbol << " contract=" << has_contract;
    }
}

TEST(WithOptionContract, ReplacesOnlyTheContract)
{
    auto order = order_of("SPY250321C00500000");
    order.limit_price = 1.25;
    // The old contract differs from the new one in every field given here, so a field left over
    // from it would show up in the comparison.
    order.contract = ContractFields { "2024-01-19", 400, PutCall::Put, PositionEffect::Close };

    auto const replaced = with_option_contract(order, call_contract());
    auto expected = order;
    expected.contract = call_contract();
    EXPECT_EQ(replaced, expected);

    // An empty contract clears the one the order had; it does not mean "keep the old one".
    EXPECT_EQ(with_option_contract(order, std::nullopt).contract, std::nullopt);
}
