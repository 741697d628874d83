// The views the program shows, as the application state's view factories.
#pragma once

#include <kovex/app/program/start_program.h>
#include <kovex/app/state/app_state.h>

namespace kovex::features {

app::AppViewFactories feature_view_factories();
// The widgets' actions and key bindings: the order entry's grid keys.
app::WidgetKeys feature_widget_keys();

} // namespace kovex::features
