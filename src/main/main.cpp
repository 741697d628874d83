// The terminal's entry point. The program reads no command line but the GPU probe's argument,
// with which a start runs a copy of itself that only probes the GPU.
#include <kovex/app/program/gpu_probe.h>
#include <kovex/app/program/start_program.h>
#include <kovex/features/feature_views.h>

int main(int argc, char** argv)
{
    if (auto const probed = kovex::app::run_gpu_probe_if_asked(argc, argv))
        return *probed;
    return kovex::app::start_program(kovex::features::feature_view_factories(), kovex::features::feature_widget_keys());
}
