// The draft-lines comparison of the native chart.
#include <kovex/features/shared/draft_lines_match.h>

#include <kovex/core/text.h>

namespace kovex::features {

bool draft_lines_match(
    std::span<core::DraftLine const> stored, std::string_view symbol, std::span<core::DraftLine const> lines)
{
    // The lines kept are those core::lines_for_symbol_iter picks: symbols trimmed, case ignored.
    std::size_t kept = 0;
    auto const wanted = core::trim(symbol);
    if (!wanted.empty()) {
        for (auto const& line : stored) {
            if (!core::equals_ignore_ascii_case(core::trim(line.symbol), wanted))
                continue;
            if (kept >= lines.size() || !(line == lines[kept]))
                return false;
            ++kept;
        }
    }
    return kept == lines.size();
}

} // namespace kovex::features
