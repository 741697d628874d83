// The option chain's column orders: defaults, the permutation check and moving one column.
#include <kovex/core/market/option_chain_columns.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

using namespace kovex::core;

namespace {

// Checks the stored column orders of the option chain's call and put sides. order_of turns plain
// numbers into a column order, which keeps the tables short and also allows numbers that name no
// column, and text_of turns an order back into numbers for failure messages. An order counts as
// valid only when it is a permutation of the columns; the tests cover the repair of invalid orders
// and the moving of one column within a valid one.
ChainColumnOrder order_of(std::array<std::uint8_t, chain_column_count> codes)
{
    ChainColumnOrder order {};
    // The cast does not check its input. The repair tests rely on that to build orders holding 7
    // or 255.
    for (std::size_t i = 0; i < codes.size(); ++i)
        order[i] = static_cast<ChainColumn>(codes[i]);
    return order;
}

std::string text_of(ChainColumnOrder const& order)
{
    std::string text;
    for (auto column : order)
        text += std::to_string(static_cast<int>(column)) + " ";
    return text;
}

} // namespace

TEST(ChainColumns, DefaultsAreTheCallAndPutOrders)
{
    ChainColumns const columns;
    EXPECT_EQ(columns.calls, order_of({ 0, 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(columns.puts, order_of({ 5, 6, 4, 3, 2, 1, 0 }));
    // Valid orders must pass through the repair unchanged, the defaults included.
    auto const normalised = normalise_item_orders(columns);
    EXPECT_EQ(normalised.calls, columns.calls);
    EXPECT_EQ(normalised.puts, columns.puts);
}

TEST(NormaliseItemOrders, ResetsOnlyTheSideThatIsNotAPermutation)
{
    struct Case {
        ChainColumnOrder calls, puts;
        ChainColumnOrder expected_calls, expected_puts;
    };
    // Each side is judged by itself, so a broken call order must not reset a good put order. An
    // order fails when a column repeats, which means another is missing, or when a code is outside
    // 0 to 6.
    for (auto const& c : std::array<Case, 5> { {
             { order_of({ 0, 0, 2, 3, 4, 5, 6 }), order_of({ 6, 5, 4, 3, 2, 1, 0 }), default_call_columns,
                 order_of({ 6, 5, 4, 3, 2, 1, 0 }) },
             { order_of({ 3, 1, 2, 0, 6, 5, 4 }), order_of({ 5, 5, 5, 5, 5, 5, 5 }), order_of({ 3, 1, 2, 0, 6, 5, 4 }),
                 default_put_columns },
             { order_of({ 0, 1, 2, 3, 4, 5, 7 }), order_of({ 0, 1, 2, 3, 4, 5, 255 }), default_call_columns,
                 default_put_columns },
             { order_of({ 6, 5, 4, 3, 2, 1, 0 }), order_of({ 0, 1, 2, 3, 4, 5, 6 }), order_of({ 6, 5, 4, 3, 2, 1, 0 }),
                 order_of({ 0, 1, 2, 3, 4, 5, 6 }) },
             { order_of({ 0, 0, 0, 0, 0, 0, 0 }), order_of({ 1, 2, 3, 4, 5, 6, 6 }), default_call_columns,
                 default_put_columns },
         } }) {
        auto const result = normalise_item_orders(ChainColumns { c.calls, c.puts });
        EXPECT_EQ(result.calls, c.expected_calls) << text_of(c.calls) << "/ " << text_of(c.puts);
        EXPECT_EQ(result.puts, c.expected_puts) << text_of(c.calls) << "/ " << text_of(c.puts);
    }
}

TEST(MoveOrderItem, TakesOutAndInsertsAtTheTarget)
{
    struct Case {
        std::size_t from, to;
        ChainColumnOrder expected;
    };
    // The target is the position in the finished order. Moving 0 to 3 first takes out column 0,
    // leaving 1 2 3 4 5 6, and then inserts it at index 3, giving 1 2 3 0 4 5 6. An index of 7 or
    // more on either side leaves the order as it was.
    for (auto const& [from, to, expected] : std::array<Case, 9> { {
             { 0, 3, order_of({ 1, 2, 3, 0, 4, 5, 6 }) },
             { 6, 0, order_of({ 6, 0, 1, 2, 3, 4, 5 }) },
             { 3, 2, order_of({ 0, 1, 3, 2, 4, 5, 6 }) },
             { 0, 6, order_of({ 1, 2, 3, 4, 5, 6, 0 }) },
             { 5, 6, order_of({ 0, 1, 2, 3, 4, 6, 5 }) },
             { 2, 2, order_of({ 0, 1, 2, 3, 4, 5, 6 }) },
             { 7, 0, order_of({ 0, 1, 2, 3, 4, 5, 6 }) },
             { 0, 7, order_of({ 0, 1, 2, 3, 4, 5, 6 }) },
             { SIZE_MAX, SIZE_MAX - 1, order_of({ 0, 1, 2, 3, 4, 5, 6 }) },
         } }) {
        // The move changes its argument in place, so each case starts from a fresh copy of the
        // default order.
        auto order = default_call_columns;
        move_order_item(order, from, to);
        EXPECT_EQ(order, expected) << from << " -> " << to;
    }
}
