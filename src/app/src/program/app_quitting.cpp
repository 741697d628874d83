// The program's quitting flag.
#include <kovex/app/program/app_quitting.h>

#include <atomic>

namespace kovex::app {

namespace {
std::atomic<bool> quitting { false };
}

bool app_quitting()
{
    return quitting.load();
}

bool set_app_quitting()
{
    return quitting.exchange(true);
}

} // namespace kovex::app
