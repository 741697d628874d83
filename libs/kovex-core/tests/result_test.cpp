// Result values and KX_TRY propagation.
#include <kovex/core/result.h>

#include <gtest/gtest.h>

#include <string>

namespace {

kovex::Result<int> half(int value)
{
    if (value % 2 != 0)
        return kovex::fail("odd: " + std::to_string(value));
    return value / 2;
}

kovex::Result<int> quarter(int value)
{
    auto halved = KX_TRY(half(value));
    return KX_TRY(half(halved));
}

} // namespace

TEST(Result, TryPassesValuesOnAndErrorsUp)
{
    EXPECT_EQ(quarter(8).value(), 2);
    auto odd = quarter(6);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, "odd: 3");
}
