// An answer's body in a string, or in an anonymous mapping grown with mremap once it is large.
#include "answer_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kovex::net::detail {

namespace {

// Collects bytes in a string up to the threshold, then moves them into a mapping that at least
// doubles when it grows. A non-null `m_mapped` marks the second state, in which `m_size` and
// `m_capacity` count; the buffer stays mapped until `take` or `release` resets it.
std::size_t page_rounded(std::size_t bytes)
{
    auto const page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

} // namespace

AnswerBuffer::~AnswerBuffer()
{
    release();
}

std::size_t AnswerBuffer::size() const
{
    return m_mapped != nullptr ? m_size : m_small.size();
}

bool AnswerBuffer::append(std::string_view bytes)
{
    if (m_mapped == nullptr && m_small.size() + bytes.size() <= mapping_threshold) {
        m_small.append(bytes);
        return true;
    }
    auto const needed = size() + bytes.size();
    // A failed grow leaves the old bytes and size as they were, so what was appended before can
    // still be taken.
    if (needed > m_capacity && !grow(needed))
        return false;
    std::memcpy(m_mapped + m_size, bytes.data(), bytes.size());
    m_size += bytes.size();
    return true;
}

bool AnswerBuffer::grow(std::size_t needed)
{
    // With 4096-byte pages, the first move for 262145 bytes maps 524288, and needing 524289 later
    // gives 1048576.
    auto const capacity = page_rounded(std::max(needed, 2 * std::max(m_capacity, mapping_threshold)));
    if (m_mapped == nullptr) {
        void* const mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return false;
        m_mapped = static_cast<char*>(mapped);
        m_capacity = capacity;
        std::memcpy(m_mapped, m_small.data(), m_small.size());
        m_size = m_small.size();
        // Swapping frees the string's memory; `clear` would keep its capacity.
        std::string().swap(m_small);
        return true;
    }
    void* const moved = ::mremap(m_mapped, m_capacity, capacity, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        return false;
    m_mapped = static_cast<char*>(moved);
    m_capacity = capacity;
    return true;
}

std::string AnswerBuffer::take()
{
    if (m_mapped == nullptr)
        return std::exchange(m_small, std::string());
    // The copy must come first, since releasing unmaps the bytes it reads.
    std::string bytes(m_mapped, m_size);
    release();
    return bytes;
}

void AnswerBuffer::release()
{
    if (m_mapped != nullptr)
        ::munmap(m_mapped, m_capacity);
    // The reset makes a second call, such as the destructor's after `take`, skip the unmapping.
    m_mapped = nullptr;
    m_size = 0;
    m_capacity = 0;
    std::string().swap(m_small);
}

} // namespace kovex::net::detail
