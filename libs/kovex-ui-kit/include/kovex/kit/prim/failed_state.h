// The placeholder of a load that failed or got no answer in time: what failed, the server's own
// text under it and a Retry button, centred in the room like the empty placeholder. Every view
// that waits for an answer ends its wait in it, so that no spinner runs for ever.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/executor.h>
#include <gui/input.h>

#include <string>

namespace kovex::kit {

// The detail shown when an answer did not come within its time limit.
std::string no_answer_detail(gui::Duration limit);

// `retry_id` names the button; `retry` runs on its click.
gui::Div failed_state(std::string title, std::string detail, std::string retry_id, gui::ClickListener retry,
    gui::Window& window, gui::App& app);

} // namespace kovex::kit
