// The program's side of the GPU probe: the argument that makes the program the probe, and
// where the Qt platform keeps the probe's answer.
#pragma once

#include <kovex/core/clock.h>

#include <gui/platform.h>

#include <optional>
#include <string_view>

namespace kovex::app {

// The program started with this argument alone is the GPU probe: it prints the GL_RENDERER of
// the context it could make and ends.
inline constexpr std::string_view gpu_probe_argument = "--probe-gpu";

// The probe's run when the command line asks for it (its exit code); none otherwise. The
// main routine's first step.
std::optional<int> run_gpu_probe_if_asked(int argc, char const* const* argv);

// The Qt platform's options: the answer kept in the local data folder as "gpu-probe.txt" for
// this version, saved atomically on `clock`; the probe is this very program. No answer is kept
// where no local data folder is known.
gui::QtPlatformOptions program_platform_options(core::Clock const& clock);

} // namespace kovex::app
