// For tests of a widget that places orders against the sandbox: a main view whose one duty is to
// hand the order answers on, and how many orders the sandbox was sent.
#pragma once

#include "sandbox_app.h"

#include <kovex/app/state/app_views.h>

#include <cstddef>
#include <functional>

namespace kovex::features::testing {

class RoutingMainView final : public app::MainViewPort {
public:
    std::function<void(gui::App&, net::NetEvent const&)> route;
    void route_order_result(gui::App& app, net::NetEvent const& answer) override
    {
        if (route)
            route(app, answer);
    }
};

inline std::size_t orders_posted(sandbox::Running& sandbox)
{
    std::size_t count = 0;
    for (auto const& request : sandbox.get("/__sandbox/received").json())
        if (request["method"] == "POST" && request["path"] == "/v1/orders")
            ++count;
    return count;
}

} // namespace kovex::features::testing
