// The equal entry nearest an old position.
#include <kovex/features/widget_helpers/nearest_matching_entry.h>

namespace kovex::features {

// Scans the entries from start for those equal to target and returns the one closest to position,
// or nothing without a match.
std::optional<NearestEntry> nearest_matching_entry(
    std::span<KeyedEntry const> entries, std::size_t start, KeyedEntry const& target, std::size_t position)
{
    std::optional<NearestEntry> best;
    for (auto i = start; i < entries.size(); ++i) {
        if (entries[i] != target)
            continue;
        // The indexes are unsigned, so the smaller is taken from the larger.
        auto const distance = i > position ? i - position : position - i;
        // On a tie the lower index stays.
        if (!best || distance < best->distance)
            best = NearestEntry { distance, i, entries[i] };
    }
    return best;
}

} // namespace kovex::features
