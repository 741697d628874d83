// Absolute URLs and the resolution of references against them, for the update addresses.
#pragma once

#include <kovex/update/update_error.h>

#include <string>
#include <string_view>

namespace kovex::update {

// A parsed absolute URL in its normalised text form, with its scheme and host (lower case; an
// IPv6 host without its brackets).
struct Url {
    std::string text;
    std::string scheme;
    std::string host;

    bool operator==(Url const&) const = default;
};

// Parses an absolute URL; the error is the parser's.
UpdateResult<Url> parse_url(std::string_view text);

// Resolves a reference (absolute, or relative to `base`).
UpdateResult<Url> resolve_url(Url const& base, std::string_view reference);

} // namespace kovex::update
