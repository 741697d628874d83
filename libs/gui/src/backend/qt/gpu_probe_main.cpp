// The GPU probe's own run, in the copy of the program a platform starts: the context the GPU
// renderer would make, and its GL_RENDERER on standard output.
#include <gui/platform.h>

#include "backend/gl/gl_device.h"
#include "backend/gl/gpu_probe_record.h"
#include "backend/qt/qt_messages.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

#include <sys/prctl.h>

namespace gui {

int run_gpu_probe()
{
    // Told apart from the program it probes for in a list of processes.
    ::prctl(PR_SET_NAME, "kovex-gpu-probe");
    static int argc = 1;
    static char name[] = "kovex-gpu-probe";
    static char* argv[] = { name, nullptr };
    std::string answer;
    qt::route_qt_messages();
    {
        QGuiApplication const application(argc, argv);
        auto device = gl::GlDevice::create();
        answer = gl::format_probe_answer(device ? gl::GpuProbeAnswer((*device)->renderer_string())
                                                : gl::GpuProbeAnswer(gl::gl_fail(device.error())));
    }
    std::fputs(answer.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace gui
