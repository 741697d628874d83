// The memory elements come from, for what a frame makes with every element of a kind (a text's
// shared state): the pool of the thread, which outlives everything allocated from it.
#pragma once

#include <memory_resource>

namespace gui::detail {

// The calling thread's element pool. What is allocated from it must be freed on the same thread.
std::pmr::memory_resource& element_memory();

} // namespace gui::detail
