// Counts every heap allocation of the program that links it: the global operator new is replaced
// for the whole binary, so link it only into benchmarks and tests that read the count.
#pragma once

#include <cstdint>

namespace kovex::testing {

// Allocations made so far by any thread (every form of operator new).
std::uint64_t allocation_count() noexcept;

} // namespace kovex::testing
