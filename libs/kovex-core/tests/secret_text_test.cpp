// Secret text leaves no copy behind: a move hands its buffer on, a wipe zeros the bytes where
// they are.
#include <kovex/core/secret_text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace kovex::core {
namespace {

bool all_zero(char const* bytes, std::size_t size)
{
    return std::all_of(bytes, bytes + size, [](char c) { return c == '\0'; });
}

TEST(SecretText, AMoveHandsTheOneBufferOnAndLeavesTheSourceEmpty)
{
    // A short text too: a string would keep it in its own object, where a move leaves it.
    for (std::string const typed : { "pw", "canary-pw-7Hq2-long-enough-for-the-heap" }) {
        SecretText first(typed);
        char const* buffer = first.view().data();
        SecretText second(std::move(first));
        EXPECT_EQ(second.view(), typed);
        EXPECT_EQ(second.view().data(), buffer) << typed << ": the same storage, no copy";
        EXPECT_TRUE(first.empty()) << typed; // NOLINT(bugprone-use-after-move): what a move leaves is the point
        EXPECT_EQ(first.view().data(), nullptr) << typed;
        SecretText third;
        third = std::move(second);
        EXPECT_EQ(third.view().data(), buffer) << typed;
        EXPECT_TRUE(second.empty()) << typed; // NOLINT(bugprone-use-after-move)
    }
}

TEST(SecretText, ACopyHasItsOwnBufferAndAWipeZerosTheBytesInPlace)
{
    SecretText const typed("hunter2");
    SecretText copy = typed;
    EXPECT_NE(copy.view().data(), typed.view().data());
    char const* buffer = copy.view().data();
    copy.wipe();
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(all_zero(buffer, 7)) << "the copy's bytes, still held by it";
    EXPECT_EQ(typed.view(), "hunter2") << "the original is its own";

    std::string text = "hunter2";
    char const* string_buffer = text.data();
    wipe_text(text);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.data(), string_buffer);
    EXPECT_TRUE(all_zero(string_buffer, 7));
}

TEST(SecretText, AWipedStringLosesWhatItHeldPastItsEndToo)
{
    // Shortened as a Backspace shortens a field: the bytes it let go of are still in its buffer.
    for (std::string const typed : { "hunter2", "canary-pw-7Hq2-long-enough-for-the-heap" }) {
        std::string text = typed;
        text.resize(2);
        char const* buffer = text.data();
        wipe_text(text);
        EXPECT_EQ(text.data(), buffer) << typed << ": wiped where it lies";
        EXPECT_TRUE(all_zero(buffer, typed.size())) << typed;
    }
}

} // namespace
} // namespace kovex::core
