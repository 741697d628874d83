// Running a page's application key.
#include <kovex/features/web_chart/page_app_key.h>

#include <kovex/app/actions/default_bindings.h>

namespace kovex::features::web_chart {

void run_page_app_key(gui::App& app, std::string const& text)
{
    if (auto action = app::find_app_binding(text))
        app.dispatch_app_action(*action);
}

} // namespace kovex::features::web_chart
