// The position probe: a canvas filling its parent that logs the parent's centre when it moves.
#include <kovex/features/shared/position_log_probe.h>

#include <kovex/core/log.h>

#include <gui/elements/canvas.h>

#include <map>
#include <utility>

namespace kovex::features {

bool position_logging(std::string const& target)
{
    return core::logger(target)->should_log(spdlog::level::debug);
}

void log_position(std::string const& target, std::string const& label, gui::Point<gui::Pixels> centre)
{
    // UI thread only: the last position logged for each label.
    static std::map<std::string, gui::Point<gui::Pixels>> logged;
    auto const found = logged.find(label);
    if (found != logged.end() && found->second == centre)
        return;
    logged[label] = centre;
    auto const log = core::logger(target);
    if (log->should_log(spdlog::level::debug))
        log->debug("{} at {:.0f},{:.0f}", label, centre.x, centre.y);
}

gui::AnyElement position_log_probe(std::string target, std::string label)
{
    auto probe = gui::canvas(
        [target = std::move(target), label = std::move(label)](gui::Bounds bounds, gui::Window&, gui::App&) {
            log_position(target, label, bounds.center());
            return 0;
        },
        [](gui::Bounds, int&, gui::Window&, gui::App&) {});
    probe.absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return gui::AnyElement(std::move(probe));
}

} // namespace kovex::features
