// Exit prices clicked on a chart, handed to the order ticket: refused while the window that
// shows the ticket is hidden or minimized (the user could not see what changed), otherwise
// written into the ticket; a refusal or the ticket's own answer is shown in the chart's window.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <kovex/core/linked_orders/exit_orders.h>

#include <gui/app.h>
#include <gui/window.h>

#include <string_view>

namespace kovex::features {

inline constexpr std::string_view restore_for_chart_exits_text = "Restore the main window to set exits from the chart.";

// Not visible, or minimized; a window without a native window is neither.
bool window_hidden_or_minimized(gui::Window const& window);

// An exit click on the chart `ref`, which shows `symbol`.
void set_exits_from_chart(MainView& view, WidgetRef const& ref, std::string_view symbol, double price,
    core::ExitKind kind, gui::Context<MainView>& cx);

} // namespace kovex::features
