// The program's views, gathered for the application state.
#include <kovex/features/feature_views.h>

namespace kovex::features {

app::AppViewFactories feature_view_factories()
{
    app::AppViewFactories views;
    return views;
}

} // namespace kovex::features
