// The terminal as the self-update end-to-end test builds it: the real program, whose updater
// trusts the release key and asks the update server that the test hands it in its
// environment, and that runs as the version its own information block names. It is built for
// that test only and never installed.
#include <kovex/app/program/gpu_probe.h>
#include <kovex/app/program/start_program.h>
#include <kovex/app/update/updater.h>
#include <kovex/features/feature_views.h>
#include <kovex/update/program_check.h>

#include <cstdlib>
#include <string>

namespace {

std::string environment_text(char const* name)
{
    char const* value = std::getenv(name);
    return value ? value : "";
}

void install_test_updater(kovex::storage::Config const& config, gui::App& app)
{
    auto build = kovex::app::program_updater_build();
    build.release_keys = { environment_text("KOVEX_E2E_RELEASE_KEY") };
    if (auto info = kovex::update::read_version_info("/proc/self/exe"))
        build.version_text = info->product_version;
    auto configured = config;
    configured.update_url = environment_text("KOVEX_E2E_UPDATE_URL");
    kovex::app::install_updater(configured, app, std::move(build));
}

} // namespace

int main(int argc, char** argv)
{
    // The program's GPU probe runs this program too.
    if (auto const probed = kovex::app::run_gpu_probe_if_asked(argc, argv))
        return *probed;
    return kovex::app::start_program(
        kovex::features::feature_view_factories(), kovex::features::feature_widget_keys(), install_test_updater);
}
