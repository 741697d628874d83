// The option data answers and their failures routed from the event dispatcher to the widgets
// that asked: every option chain view, then every order entry view, wherever the widget is shown
// (its primary dock tab, an extra dock instance or a canvas window).
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <kovex/app/ports/network_port.h>

namespace kovex::features {

void route_option_expiries(MainView& view, net::event::OptionExpiries const& answer, gui::Context<MainView>& cx);
void route_option_contracts(MainView& view, net::event::OptionContracts const& answer, gui::Context<MainView>& cx);
void route_option_failure(MainView& view, net::event::OptionRequestFailed const& failure, gui::Context<MainView>& cx);

} // namespace kovex::features
