// Result values, typed domain errors and KX_TRY propagation.
#include <kovex/core/result.h>

#include <gtest/gtest.h>

#include <cstdint>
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

// A typed error with the faces every domain error has.
enum class ParityKind : std::uint8_t { Odd, Negative };

struct ParityError {
    ParityKind kind { ParityKind::Odd };
    std::string message;

    std::string to_string() const { return "parity: " + message; }
    operator kovex::Error() const { return kovex::Error { to_string() }; }
};

static_assert(kovex::DomainError<ParityError>);
static_assert(!kovex::DomainError<kovex::Error>);

template<typename T>
using ParityResult = tl::expected<T, ParityError>;

ParityResult<void> check_even(int value)
{
    if (value < 0)
        return tl::unexpected(ParityError { ParityKind::Negative, std::to_string(value) + " is negative" });
    if (value % 2 != 0)
        return tl::unexpected(ParityError { ParityKind::Odd, std::to_string(value) + " is odd" });
    return {};
}

// KX_TRY keeps the typed error inside functions of the same error type...
ParityResult<int> halved_checked(int value)
{
    KX_TRY(check_even(value));
    return value / 2;
}

// ...and passes it on as an Error where the enclosing function returns Result<T>.
kovex::Result<int> quarter_checked(int value)
{
    auto halved = KX_TRY(halved_checked(value));
    return KX_TRY(halved_checked(halved));
}

} // namespace

TEST(Result, TryPassesValuesOnAndErrorsUp)
{
    EXPECT_EQ(quarter(8).value(), 2);
    auto odd = quarter(6);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, "odd: 3");
}

TEST(Result, TryKeepsTheKindOfATypedErrorAndConvertsItToAnError)
{
    EXPECT_EQ(halved_checked(8).value(), 4);
    auto negative = halved_checked(-2);
    ASSERT_FALSE(negative);
    EXPECT_EQ(negative.error().kind, ParityKind::Negative);
    EXPECT_EQ(negative.error().message, "-2 is negative");

    EXPECT_EQ(quarter_checked(8).value(), 2);
    auto odd = quarter_checked(6);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, "parity: 3 is odd") << "the error's whole text travels on";
}
