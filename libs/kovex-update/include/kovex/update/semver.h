// Semantic versions (SemVer 2.0.0): strict text form, precedence and the newer test.
#pragma once

#include <kovex/update/update_error.h>

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::update {

struct SemVer {
    std::uint64_t major { 0 };
    std::uint64_t minor { 0 };
    std::uint64_t patch { 0 };
    std::vector<std::string> pre_release {};
    std::vector<std::string> build {};

    // Every part, build metadata included.
    bool operator==(SemVer const&) const = default;
};

// Three numbers without leading zeros, then optional "-" pre-release and "+" build identifiers;
// no leading "v", no white space.
UpdateResult<SemVer> parse_semver(std::string_view text);

// major.minor.patch[-pre][+build].
std::string semver_text(SemVer const& version);

// Precedence of section 11: build metadata takes no part.
std::strong_ordering semver_precedence(SemVer const& left, SemVer const& right);

// True only when `candidate` ranks strictly above `reference`.
bool is_newer(SemVer const& candidate, SemVer const& reference);

} // namespace kovex::update
