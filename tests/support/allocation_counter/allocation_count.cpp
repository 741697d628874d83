// The replaced global allocation functions and their count. They live in the same file as
// allocation_count() so that calling it is what links them in.
#include <kovex/testing/allocation_count.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so it is ready for allocations made by static initializers of other files.
// It only grows: releases do not lower it, and the cost of a piece of code is the difference
// between two readings.
std::atomic<std::uint64_t> allocations { 0 };

// Counts the attempt before it is made, so a failed one counts too. A size of zero asks for one
// byte because malloc(0) may return null, which operator new would take for failure.
void* allocate(std::size_t size) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size, std::align_val_t alignment) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // The rounding below turns 100 bytes at alignment 64 into 163 / 64 * 64 = 128.
    auto const align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

// Turns null into the exception the throwing forms owe their callers; the nothrow forms skip this
// step and hand the null on.
void* allocate_or_throw(void* memory)
{
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

// Out of line: g++ warns of a new/free mismatch once a replaced operator delete is inlined.
[[gnu::noinline]] void release(void* memory) noexcept
{
    std::free(memory);
}

} // namespace

// The relaxed load orders nothing between threads: work done on another thread is surely included
// only after synchronizing with it, for example by a join.
std::uint64_t kovex::testing::allocation_count() noexcept
{
    return allocations.load(std::memory_order_relaxed);
}

// Each replaced form calls allocate() itself and none forwards to another, so one request adds
// exactly one.
void* operator new(std::size_t size)
{
    return allocate_or_throw(allocate(size));
}
void* operator new[](std::size_t size)
{
    return allocate_or_throw(allocate(size));
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return allocate(size);
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate_or_throw(allocate(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate_or_throw(allocate(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept
{
    return allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept
{
    return allocate(size, alignment);
}

// Both malloc and aligned_alloc memory goes back through free, so every form of delete below can
// ignore its size, alignment and nothrow arguments.
void operator delete(void* memory) noexcept
{
    release(memory);
}
void operator delete[](void* memory) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    release(memory);
}
// Chosen by the language when a constructor throws inside a nothrow new expression.
void operator delete(void* memory, std::nothrow_t const&) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::nothrow_t const&) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::align_val_t, std::nothrow_t const&) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::align_val_t, std::nothrow_t const&) noexcept
{
    release(memory);
}
