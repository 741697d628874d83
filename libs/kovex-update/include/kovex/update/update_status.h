// What the updater is doing, as the settings page and the title bar read it.
#pragma once

#include <kovex/update/semver.h>

#include <cstdint>
#include <string>
#include <variant>

namespace kovex::update {

namespace status {
struct Off {
    std::string reason;
    bool operator==(Off const&) const = default;
};
struct Idle {
    bool operator==(Idle const&) const = default;
};
struct Checking {
    bool operator==(Checking const&) const = default;
};
struct UpToDate {
    bool operator==(UpToDate const&) const = default;
};
struct Downloading {
    std::uint64_t done { 0 };
    std::uint64_t total { 0 };
    SemVer version;
    bool operator==(Downloading const&) const = default;
};
struct Ready {
    SemVer version;
    bool operator==(Ready const&) const = default;
};
struct Installing {
    bool operator==(Installing const&) const = default;
};
struct Failed {
    std::string message;
    bool operator==(Failed const&) const = default;
};
} // namespace status

using UpdateStatus = std::variant<status::Off, status::Idle, status::Checking, status::UpToDate, status::Downloading,
    status::Ready, status::Installing, status::Failed>;

// The one-line text of the status.
std::string update_status_text(UpdateStatus const& status);

// done × 100 / total, saturating, capped at 100; 0 when total is 0.
std::uint64_t download_percent(std::uint64_t done, std::uint64_t total);

} // namespace kovex::update
