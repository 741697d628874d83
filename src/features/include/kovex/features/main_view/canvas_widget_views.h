// The workspace widget with the header of every view it may hold, for code that reaches into
// whichever view a widget is.
#pragma once

#include <kovex/features/account_details/account_details_view.h>
#include <kovex/features/active_trader/active_trader_view.h>
#include <kovex/features/level2/level2_view.h>
#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/features/news/news_view.h>
#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/features/order_entry/entry_view.h>
#include <kovex/features/order_history/order_history_view.h>
#include <kovex/features/positions/positions_view.h>
#include <kovex/features/shared/widget_search.h>
#include <kovex/features/time_and_sales/time_sales_view.h>
#include <kovex/features/tv/tv_view.h>
#include <kovex/features/watchlist/watchlist_view.h>
#include <kovex/features/web_chart/web_chart_view.h>
