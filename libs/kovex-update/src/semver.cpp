// Strict semantic-version text and SemVer 2.0.0 precedence.
#include <kovex/update/semver.h>

#include <algorithm>
#include <charconv>

namespace kovex::update {

namespace {

// The empty test is needed because all_of is true for an empty range. Compares characters
// directly, so the locale plays no part.
bool is_digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// A lone "0" is fine and "01" is not. Without this rule one number would have several spellings,
// and compare_identifier could not order numbers by length.
bool has_leading_zero(std::string_view digits)
{
    return digits.size() > 1 && digits.front() == '0';
}

// Takes digits only, so a sign or a space is refused before the conversion. The parameter what
// names the field in the error text.
UpdateResult<std::uint64_t> read_number(std::string_view text, std::string_view what)
{
    if (!is_digits(text))
        return update_fail(UpdateErrorKind::Verification, std::string(what) + " is not a number");
    if (has_leading_zero(text))
        return update_fail(UpdateErrorKind::Verification, std::string(what) + " has a leading zero");
    std::uint64_t value = 0;
    // With digits alone in the text, the conversion can fail only by overflow:
    // 18446744073709551615 is accepted and 18446744073709551616 is too large.
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return update_fail(UpdateErrorKind::Verification, std::string(what) + " is too large");
    return value;
}

// Splits at the dots and keeps the order. For "rc.1" the first pass stores "rc" and leaves "1";
// the second finds no dot, stores "1" and returns. An empty text, "a..b" and "a." all produce an
// empty part, which is_identifier refuses.
UpdateResult<std::vector<std::string>> read_identifiers(std::string_view text, bool pre_release)
{
    std::vector<std::string> identifiers;
    while (true) {
        auto const dot = text.find('.');
        // When there is no dot, find gives npos and substr takes the whole rest, so the last part
        // needs no special case.
        auto const part = text.substr(0, dot);
        if (!is_identifier(part))
            return update_fail(UpdateErrorKind::Verification,
                pre_release ? "invalid pre-release identifier" : "invalid build identifier");
        // Applies to pre-releases only, since build identifiers are never compared: "-01" is
        // refused while "+01" is kept as written.
        if (pre_release && is_digits(part) && has_leading_zero(part))
            return update_fail(UpdateErrorKind::Verification, "pre-release number has a leading zero");
        identifiers.emplace_back(part);
        if (dot == std::string_view::npos)
            return identifiers;
        text.remove_prefix(dot + 1);
    }
}

// Relies on numeric identifiers having no leading zeros, as read_identifiers ensures for
// pre-releases. Numbers are never converted, so their length is not limited by an integer type:
// "9" is below "10" because it is shorter.
std::strong_ordering compare_identifier(std::string const& left, std::string const& right)
{
    bool const left_numeric = is_digits(left);
    bool const right_numeric = is_digits(right);
    if (left_numeric && right_numeric) {
        // Numbers without leading zeros: the longer is larger, equal lengths compare as text.
        if (left.size() != right.size())
            return left.size() <=> right.size();
        return left.compare(right) <=> 0;
    }
    // A numeric identifier ranks below one with letters or hyphens, so "1" comes before "alpha".
    if (left_numeric != right_numeric)
        return left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    return left.compare(right) <=> 0;
}

} // namespace

UpdateResult<SemVer> parse_semver(std::string_view text)
{
    SemVer version;
    auto core = text;
    std::string_view pre_release;
    std::string_view build;
    bool has_pre = false;
    bool has_build = false;
    // The build part is cut off before the dash is looked for, because it may contain dashes
    // itself: "1.0.0+a-b" has the build "a-b" and no pre-release.
    if (auto const plus = core.find('+'); plus != std::string_view::npos) {
        build = core.substr(plus + 1);
        core = core.substr(0, plus);
        has_build = true;
    }
    // Only the first dash separates, so "1.0.0-x-y" has the pre-release "x-y". The flag records
    // that a dash was seen, which lets "1.0.0-" reach read_identifiers with an empty text and fail
    // there.
    if (auto const dash = core.find('-'); dash != std::string_view::npos) {
        pre_release = core.substr(dash + 1);
        core = core.substr(0, dash);
        has_pre = true;
    }
    auto const first = core.find('.');
    // The npos case is passed through because npos + 1 wraps to 0 and would restart the search at
    // the beginning.
    auto const second = first == std::string_view::npos ? first : core.find('.', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos)
        return update_fail(UpdateErrorKind::Verification, "expected major.minor.patch");
    version.major = KX_TRY(read_number(core.substr(0, first), "major version"));
    version.minor = KX_TRY(read_number(core.substr(first + 1, second - first - 1), "minor version"));
    version.patch = KX_TRY(read_number(core.substr(second + 1), "patch version"));
    if (has_pre)
        version.pre_release = KX_TRY(read_identifiers(pre_release, true));
    if (has_build)
        version.build = KX_TRY(read_identifiers(build, false));
    return version;
}

// The inverse of parse_semver: numbers 1, 2, 3 with pre-release rc, 1 and build 5 give
// "1.2.3-rc.1+5". An empty list adds no mark. The staging code uses this text as a folder name.
std::string semver_text(SemVer const& version)
{
    auto text
        = std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
    auto const append = [&](char mark, std::vector<std::string> const& identifiers) {
        for (std::size_t i = 0; i < identifiers.size(); ++i) {
            text += i == 0 ? mark : '.';
            text += identifiers[i];
        }
    };
    append('-', version.pre_release);
    append('+', version.build);
    return text;
}

// Build identifiers are left out, so "1.0.0+a" and "1.0.0+b" rank as equal although their texts
// differ.
std::strong_ordering semver_precedence(SemVer const& left, SemVer const& right)
{
    if (auto const order
        = std::tie(left.major, left.minor, left.patch) <=> std::tie(right.major, right.minor, right.patch);
        order != 0)
        return order;
    // true orders above false, so the version without a pre-release is the greater: 1.0.0 is above
    // 1.0.0-rc.1. Two plain releases come out equal.
    if (left.pre_release.empty() || right.pre_release.empty())
        return left.pre_release.empty() <=> right.pre_release.empty();
    auto const shared = std::min(left.pre_release.size(), right.pre_release.size());
    for (std::size_t i = 0; i < shared; ++i)
        if (auto const order = compare_identifier(left.pre_release[i], right.pre_release[i]); order != 0)
            return order;
    // With all shared identifiers equal, the longer list wins: "alpha.1" is above "alpha".
    return left.pre_release.size() <=> right.pre_release.size();
}

// Strictly greater, so an equal version, or one that differs only in its build part, is not newer.
bool is_newer(SemVer const& candidate, SemVer const& reference)
{
    return semver_precedence(candidate, reference) == std::strong_ordering::greater;
}

} // namespace kovex::update
