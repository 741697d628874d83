// Tests of the updater's status texts.
#include <kovex/update/update_status.h>

#include <gtest/gtest.h>

namespace kovex::update {
namespace {

// Compares the text of each listed status with the exact sentence shown to the user, including the
// percentage worked out for a running download.
TEST(UpdateStatusText, NamesEachStatus)
{
    auto const v = *parse_semver("0.9.0");
    struct Case {
        UpdateStatus status;
        std::string text;
    };
    // The three downloads cover the percentage's edges: 5 of 10 bytes is 50%, a total of 0 gives
    // 0% instead of a division by zero, and 11 of 10 is held at 100%. Off and Failed carry their
    // own text into the result.
    for (auto const& [status, text] : std::vector<Case> {
             { status::Off { "No update server is configured for this build." },
                 "No update server is configured for this build." },
             { status::Idle {}, "Automatic updates are on." },
             { status::Checking {}, "Checking for updates\u2026" },
             { status::UpToDate {}, "Kovex is up to date." },
             { status::Downloading { 5, 10, v }, "Downloading Kovex 0.9.0\u2026 50%" },
             { status::Downloading { 5, 0, v }, "Downloading Kovex 0.9.0\u2026 0%" },
             { status::Downloading { 11, 10, v }, "Downloading Kovex 0.9.0\u2026 100%" },
             { status::Ready { v }, "Kovex 0.9.0 is ready. It installs when you restart or quit." },
             { status::Installing {}, "Installing the update\u2026" },
             { status::Failed { "x" }, "Update failed: x" },
         })
        EXPECT_EQ(update_status_text(status), text);
}

} // namespace
} // namespace kovex::update
