// The UI thread's activating-click slot.
#include <kovex/features/shared/activating_click.h>

namespace kovex::features {

namespace {

// Written and read on the UI thread only, so a thread-local value needs no lock.
thread_local std::optional<ActivatingClick> slot;

} // namespace

std::optional<ActivatingClick> activating_click_slot()
{
    return slot;
}

void record_activating_click(std::optional<ActivatingClick> click)
{
    slot = click;
}

bool is_activating_click(gui::WindowId window, gui::Point<gui::Pixels> press)
{
    return slot && slot->window == window && slot->press == press;
}

} // namespace kovex::features
