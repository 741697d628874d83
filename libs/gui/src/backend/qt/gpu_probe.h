// The probe of the machine's OpenGL in a copy of the program, started from the UI thread and
// never waited for there: its answer goes to the cache file for the next start.
#pragma once

#include <gui/platform.h>

#include "backend/gl/gl_result.h"

#include <memory>
#include <optional>
#include <string>

class QProcess;
class QTimer;

namespace gui::qt {

// The Qt platform and version an answer holds for ("xcb, Qt 6.4.2"). Needs the Qt application.
std::string probe_platform();

// The answer in the options' cache file when it was found on this platform by this build.
std::optional<gl::GlResult<std::string>> cached_probe_answer(GpuProbeOptions const& options);

class GpuProbe {
public:
    // Starts `options.command`. An answer it prints before it exits with 0 is saved in the
    // cache file; a probe that cannot start, ends otherwise, prints anything else or outlives
    // `options.limit` (it is killed then) leaves the file as it was, with one warning.
    explicit GpuProbe(GpuProbeOptions options);
    // Kills a probe still running, saving nothing.
    ~GpuProbe();
    GpuProbe(GpuProbe const&) = delete;
    GpuProbe& operator=(GpuProbe const&) = delete;

private:
    void read_output();
    void conclude(int exit_code, bool crashed);
    void give_up(std::string const& why);

    GpuProbeOptions m_options;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTimer> m_limit;
    std::string m_output;
    bool m_timed_out { false };
    bool m_overlong { false };
    bool m_done { false };
};

} // namespace gui::qt
