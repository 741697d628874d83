// The views the program shows, as the application state's view factories.
#pragma once

#include <kovex/app/state/app_state.h>

namespace kovex::features {

app::AppViewFactories feature_view_factories();

} // namespace kovex::features
