// The GPU probe's command line and its cache file in the local data folder.
#include <kovex/app/program/gpu_probe.h>
#include <kovex/app/program/program_log.h>
#include <kovex/core/fs_atomic.h>
#include <kovex/core/program_version.h>
#include <kovex/storage/paths.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kovex::app {

namespace fs = std::filesystem;

std::optional<int> run_gpu_probe_if_asked(int argc, char const* const* argv)
{
    if (argc != 2 || argv[1] != gpu_probe_argument)
        return std::nullopt;
    start_logging();
    return gui::run_gpu_probe();
}

gui::QtPlatformOptions program_platform_options(core::Clock const& clock)
{
    gui::QtPlatformOptions options;
    auto const folder = storage::local_data_dir();
    if (!folder)
        return options;
    auto& probe = options.gpu_probe;
    probe.cache_file = *folder / "gpu-probe.txt";
    probe.build = std::string(core::program_version());
    // The child starts /proc/self/exe as it is in the child: this very program, even when its
    // file was replaced since, and never listed under the program's name, which a process
    // takes from the path it was started by.
    probe.command = { "/proc/self/exe", std::string(gpu_probe_argument) };
    probe.save = [&clock](fs::path const& file, std::string_view text) -> std::optional<std::string> {
        // A folder that cannot be made makes the write fail, which says why.
        std::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
        if (auto written = core::write_file_atomic(file, text, clock); !written)
            return written.error().message;
        return std::nullopt;
    };
    return options;
}

} // namespace kovex::app
