// Finding again, after a list was rebuilt, the entry a cursor or selection stood on: the equal
// entry nearest the old position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kovex::features {

// An entry as the lists compare it: a key, a kind byte and an optional second key.
struct KeyedEntry {
    std::string key;
    std::uint8_t kind { 0 };
    std::optional<std::string> second;

    bool operator==(KeyedEntry const&) const = default;
};

struct NearestEntry {
    std::size_t distance { 0 };
    std::size_t index { 0 };
    KeyedEntry entry;

    bool operator==(NearestEntry const&) const = default;
};

// Among the entries from `start` on, the one equal to `target` nearest to `position` (the
// earlier one of two equally near); none when no entry matches.
std::optional<NearestEntry> nearest_matching_entry(
    std::span<KeyedEntry const> entries, std::size_t start, KeyedEntry const& target, std::size_t position);

} // namespace kovex::features
