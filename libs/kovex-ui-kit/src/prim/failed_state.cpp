// The failed-load placeholder with its Retry button.
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/failed_state.h>
#include <kovex/kit/prim/styled_rows.h>

#include <chrono>

namespace kovex::kit {

std::string no_answer_detail(gui::Duration limit)
{
    // The cast drops fractions of a second: a limit of 2900 ms is shown as 2 s.
    auto const seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return "No answer from the server within " + std::to_string(seconds) + " s.";
}

// Keeps no record of the load: the button only runs `retry`, so that listener must start the new
// attempt.
gui::Div failed_state(std::string title, std::string detail, std::string retry_id, gui::ClickListener retry,
    gui::Window& window, gui::App& app)
{
    auto state = empty_placeholder(std::move(title), std::move(detail), app);
    auto button = button_size(button_label(new_button_shared_id(std::move(retry_id)), "Retry"), ControlSize::Sm);
    // The button is turned into an element here, which is what the window and app are needed for.
    state.child(
        gui::div().pt(design_px(8)).child(on_click(std::move(button), std::move(retry)).into_element(window, app)));
    return state;
}

} // namespace kovex::kit
