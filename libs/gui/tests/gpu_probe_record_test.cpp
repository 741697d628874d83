// The GPU probe's answer line and its cache file: what is read back of what was written, and
// that anything else reads as no answer.
#include "backend/gl/gpu_probe_record.h"

#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace gui::gl;
using namespace std::string_literals;

namespace {

// The name has commas, parentheses and spaces of its own, so the reader has to take the rest of
// the line as it stands.
std::string const hardware = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)";
// The reason contains a colon and a space itself, so only the leading label may be split off.
std::string const why = "creating the GL device: creating the OpenGL context failed";

} // namespace

TEST(GpuProbeRecord, TheProbesOutputIsOneLineNamingTheRendererOrWhyNoContextWasMade)
{
    // An empty answer means the output could not be understood. That differs from an answer
    // holding a failure, which is a valid result and says why no context was made.
    struct Case {
        std::string output;
        std::optional<GpuProbeAnswer> answer;
    };
    // The accepted rows are one labelled, non-empty line ending in a newline. The same llvmpipe
    // line without its newline is refused, as output cut short could otherwise pass for a whole
    // name.
    for (auto const& [output, answer] : std::vector<Case> {
             { "renderer: " + hardware + "\n", GpuProbeAnswer(hardware) },
             { "renderer: llvmpipe (LLVM 15.0.6, 256 bits)\n", GpuProbeAnswer("llvmpipe (LLVM 15.0.6, 256 bits)") },
             { "renderer: llvmpipe (LLVM 15.0.6, 256 bits)", std::nullopt },
             { "failed: " + why + "\n", GpuProbeAnswer(gl_fail(why)) },
             { "", std::nullopt },
             { "\n", std::nullopt },
             { "renderer: \n", std::nullopt },
             { "failed: \n", std::nullopt },
             { "Renderer: x\n", std::nullopt },
             { "renderer: x\n\n", std::nullopt },
             { "renderer: x\nrenderer: y\n", std::nullopt },
             { "warning: no display\nrenderer: x\n", std::nullopt },
             { "renderer: x\r\n", std::nullopt },
             { "renderer: a\tb\n", std::nullopt },
             { "renderer: " + std::string(2000, 'x') + "\n", std::nullopt },
             { "\x7f\x45LF\x02\x01", std::nullopt },
         }) {
        EXPECT_EQ(parse_probe_answer(output), answer) << output;
        if (answer) {
            // Formatting must be the inverse of parsing for failures as well as for renderer
            // names; rows without an answer have nothing to format.
            EXPECT_EQ(parse_probe_answer(format_probe_answer(*answer)), answer) << output;
        }
    }
}

TEST(GpuProbeRecord, ARecordWrittenToItsFileIsReadBackWhole)
{
    kovex::testing::TempFolder const folder;
    // The last record has an empty build and a failure for its answer: both must come back as they
    // were, not turn the record into none.
    for (auto const& record : std::vector<GpuProbeRecord> {
             { "xcb, Qt 6.4.2", "0.1.0", GpuProbeAnswer(hardware) },
             { "wayland, Qt 6.4.2", "0.1.0", GpuProbeAnswer("llvmpipe (LLVM 15.0.6, 256 bits)") },
             { "xcb, Qt 6.4.2", "", GpuProbeAnswer(gl_fail(why)) },
         }) {
        auto const file = folder.write("gpu-probe.txt", format_probe_record(record));
        auto const read = read_probe_record(file);
        // Has to stop the test on failure, because the lines below dereference the record.
        ASSERT_TRUE(read.has_value()) << format_probe_record(record);
        EXPECT_EQ(read->platform, record.platform);
        EXPECT_EQ(read->build, record.build);
        EXPECT_EQ(read->answer, record.answer);
    }
}

TEST(GpuProbeRecord, AMissingUnreadableOrGarbledFileHoldsNoRecord)
{
    kovex::testing::TempFolder const folder;
    // Spelled out by hand instead of formatted, which pins the file's layout: platform, build,
    // then the answer line, each ended by a newline.
    std::string const whole = "platform: xcb, Qt 6.4.2\nbuild: 0.1.0\nrenderer: " + hardware + "\n";
    // The cut and padded rows below are made from this text, so their refusal proves something
    // only if the text itself is accepted.
    EXPECT_TRUE(read_probe_record(folder.write("whole.txt", whole)).has_value()) << "the table's base case";
    EXPECT_FALSE(read_probe_record(folder.path() / "missing.txt").has_value());
    EXPECT_FALSE(read_probe_record(folder.path()).has_value()) << "a folder";
    // Half of the 115 characters ends the text at "renderer: AMD Radeon", a believable name that
    // is nevertheless incomplete; dropping one character removes just the final newline. The s
    // suffix on the last row keeps the text after the zero byte, where a plain literal would end
    // at "platform: xcb".
    for (auto const& text : std::vector<std::string> {
             "",
             "renderer: " + hardware + "\n",
             "build: 0.1.0\nplatform: xcb, Qt 6.4.2\nrenderer: " + hardware + "\n",
             "platform: xcb, Qt 6.4.2\nbuild: 0.1.0\n",
             "platform: xcb, Qt 6.4.2\nbuild: 0.1.0\nrenderer: \n",
             "platform: xcb, Qt 6.4.2\nbuild: 0.1.0\nrenderer: " + hardware + "\nrenderer: x\n",
             whole.substr(0, whole.size() / 2),
             whole.substr(0, whole.size() - 1),
             whole + std::string(5000, ' '),
             "{\"renderer\": \"x\"}\n",
             "platform: xcb\0\nbuild: 1\nrenderer: x\n"s,
         })
        EXPECT_FALSE(read_probe_record(folder.write("garbled.txt", text)).has_value()) << text;
}

TEST(GpuProbeRecord, AnAnswerHoldsOnlyForThePlatformAndBuildThatFoundIt)
{
    GpuProbeRecord const record { "xcb, Qt 6.4.2", "0.1.0", GpuProbeAnswer(hardware) };
    struct Case {
        // Without a value this stands for having no record to go by, which must give no answer
        // whatever the platform and build are.
        std::optional<GpuProbeRecord> record;
        std::string_view platform;
        std::string_view build;
        std::optional<GpuProbeAnswer> answer;
    };
    // Each row after the first changes one thing from the matching case, so a comparison left out
    // would show by itself. The platform text includes the Qt version: going from 6.4.2 to 6.5.0
    // drops the answer although xcb stays the same.
    for (auto const& [held, platform, build, answer] : std::vector<Case> {
             { record, "xcb, Qt 6.4.2", "0.1.0", GpuProbeAnswer(hardware) },
             { record, "wayland, Qt 6.4.2", "0.1.0", std::nullopt },
             { record, "xcb, Qt 6.5.0", "0.1.0", std::nullopt },
             { record, "xcb, Qt 6.4.2", "0.2.0", std::nullopt },
             { std::nullopt, "xcb, Qt 6.4.2", "0.1.0", std::nullopt },
         })
        EXPECT_EQ(current_answer(held, platform, build), answer) << platform << " " << build;
}
