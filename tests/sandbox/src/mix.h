// Deterministic numbers from a seed, the same in every build: the SplitMix64 scrambler and
// the FNV-1a hash of a name (std::hash differs between library builds).
#pragma once

#include <cstdint>
#include <string_view>

namespace kovex::sandbox {

inline std::uint64_t mix(std::uint64_t value)
{
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

inline std::uint64_t name_hash(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace kovex::sandbox
