// The answer buffer: small bodies in a string, large ones in a mapping that is handed back to the
// system when the buffer is taken from or released, with the bytes kept exactly.
#include "answer_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace kovex::net::detail {
namespace {

std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

TEST(AnswerBuffer, KeepsTheBytesExactlyOnEitherSideOfTheMappingThreshold)
{
    for (std::size_t const total : { std::size_t { 0 }, std::size_t { 10 }, AnswerBuffer::mapping_threshold,
             AnswerBuffer::mapping_threshold + 1, std::size_t { 5 } << 20 }) {
        auto const expected = pattern(total);
        AnswerBuffer buffer;
        for (std::size_t at = 0; at < total; at += 16384)
            ASSERT_TRUE(buffer.append(std::string_view(expected).substr(at, 16384)));
        EXPECT_EQ(buffer.size(), total);
        EXPECT_EQ(buffer.mapped_bytes() > 0, total > AnswerBuffer::mapping_threshold) << total;
        EXPECT_EQ(buffer.take(), expected) << total;
        EXPECT_EQ(buffer.size(), 0u);
        EXPECT_EQ(buffer.mapped_bytes(), 0u) << "taking hands the mapping back";
    }
}

TEST(AnswerBuffer, AReleasedBufferHoldsNoMemoryAndStartsAgainSmall)
{
    AnswerBuffer buffer;
    ASSERT_TRUE(buffer.append(pattern(std::size_t { 16 } << 20)));
    EXPECT_GE(buffer.mapped_bytes(), std::size_t { 16 } << 20);
    buffer.release();
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.mapped_bytes(), 0u);
    ASSERT_TRUE(buffer.append("again"));
    EXPECT_EQ(buffer.mapped_bytes(), 0u);
    EXPECT_EQ(buffer.take(), "again");
}

} // namespace
} // namespace kovex::net::detail
