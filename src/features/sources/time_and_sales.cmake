# Files of this area, relative to src/features: the time-and-sales widget, and the small pieces
# other widgets use (chart bars, chart page orders, the order-flow store, list builders).
list(APPEND KOVEX_FEATURES_SOURCES
    src/time_and_sales/tape_rows.cpp
    src/time_and_sales/time_sales_render.cpp
    src/time_and_sales/time_sales_table.cpp
    src/time_and_sales/time_sales_view.cpp
    src/widget_helpers/chain_metrics_step.cpp
    src/widget_helpers/chart_bar_resample.cpp
    src/widget_helpers/chart_page_orders.cpp
    src/widget_helpers/flow_store.cpp
    src/widget_helpers/link_group_members.cpp
    src/widget_helpers/live_chart_bars.cpp
    src/widget_helpers/view_list_builders.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/time_and_sales/tape_rows_test.cpp
    tests/time_and_sales/time_sales_table_test.cpp
    tests/time_and_sales/time_sales_view_test.cpp
    tests/widget_helpers/chart_bars_test.cpp
    tests/widget_helpers/chart_page_orders_test.cpp
    tests/widget_helpers/flow_store_test.cpp
    tests/widget_helpers/small_helpers_test.cpp
)
set(KOVEX_TIME_AND_SALES_VIEW_TESTS
    tests/time_and_sales/time_sales_table_test.cpp
    tests/time_and_sales/time_sales_view_test.cpp
)
kovex_features_view_tests(SNAPSHOTS tests/time_and_sales SOURCES ${KOVEX_TIME_AND_SALES_VIEW_TESTS})
