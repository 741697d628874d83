// The status texts of the updater.
#include <kovex/update/update_status.h>

#include <kovex/core/overloaded.h>

#include <algorithm>

namespace kovex::update {

// Gives a whole percentage from 0 to 100, rounded down: 50 of 200 is 5000 / 200 = 25. An unknown
// total of 0 gives 0 instead of a division by zero.
std::uint64_t download_percent(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return 0;
    // Multiplying a done above UINT64_MAX / 100 would wrap to a small number, so it is replaced by
    // the maximum. The cap below also covers done beyond total: 300 of 200 gives 150 and is shown
    // as 100.
    std::uint64_t const scaled = done > UINT64_MAX / 100 ? UINT64_MAX : done * 100;
    return std::min<std::uint64_t>(scaled / total, 100);
}

std::string update_status_text(UpdateStatus const& status)
{
    // The lambdas must all return the same type for std::visit, hence the std::string around the
    // literals.
    return std::visit(core::Overloaded {
                          [](status::Off const& off) { return off.reason; },
                          [](status::Idle const&) { return std::string("Automatic updates are on."); },
                          [](status::Checking const&) { return std::string("Checking for updates\u2026"); },
                          [](status::UpToDate const&) { return std::string("Kovex is up to date."); },
                          [](status::Downloading const& d) {
                              return "Downloading Kovex " + semver_text(d.version) + "\u2026 "
                                  + std::to_string(download_percent(d.done, d.total)) + "%";
                          },
                          [](status::Ready const& r) {
                              return "Kovex " + semver_text(r.version)
                                  + " is ready. It installs when you restart or quit.";
                          },
                          [](status::Installing const&) { return std::string("Installing the update\u2026"); },
                          [](status::Failed const& f) { return "Update failed: " + f.message; },
                      },
        status);
}

} // namespace kovex::update
