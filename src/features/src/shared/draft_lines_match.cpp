// The draft-lines comparison of the native chart.
#include <kovex/features/shared/draft_lines_match.h>

#include <kovex/core/text.h>

namespace kovex::features {

bool draft_lines_match(
    std::span<core::DraftLine const> stored, std::string_view symbol, std::span<core::DraftLine const> lines)
{
    std::size_t kept = 0;
    if (!symbol.empty()) {
        for (auto const& line : stored) {
            if (!core::equals_ignore_ascii_case(line.symbol, symbol))
                continue;
            if (kept >= lines.size() || !(line == lines[kept]))
                return false;
            ++kept;
        }
    }
    return kept == lines.size();
}

} // namespace kovex::features
