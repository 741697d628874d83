// The body of an HTTP answer as it arrives: a plain string while it is small, an anonymous
// mapping of its own once it is large, so that the memory of a large answer goes back to the
// system as soon as the buffer lets go of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kovex::net::detail {

// Why not a string throughout: malloc keeps what a large string frees for the life of the
// process. Its threshold for mapping a block rises with each large block freed, and a worker
// thread's arena does not shrink, so every answer refused at the cap (a chunked flood, a gzip
// bomb) would leave tens of mebibytes resident on each worker thread that read one.
class AnswerBuffer {
public:
    // Past this many bytes the buffer moves into a mapping.
    static constexpr std::size_t mapping_threshold = std::size_t { 256 } << 10;

    AnswerBuffer() = default;
    ~AnswerBuffer();
    AnswerBuffer(AnswerBuffer const&) = delete;
    AnswerBuffer& operator=(AnswerBuffer const&) = delete;

    // False when the system has no memory for it (nothing is appended then).
    bool append(std::string_view bytes);
    std::size_t size() const;
    // The bytes of a mapping, 0 while the buffer is a string.
    std::size_t mapped_bytes() const { return m_capacity; }

    // The bytes as a string; the buffer is empty and unmapped after.
    std::string take();
    // Empty and unmapped.
    void release();

private:
    bool grow(std::size_t needed);

    std::string m_small;
    char* m_mapped { nullptr };
    std::size_t m_size { 0 };
    std::size_t m_capacity { 0 };
};

} // namespace kovex::net::detail
