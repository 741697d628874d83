# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/order_history/order_cancel.cpp
    src/order_history/order_entries.cpp
    src/order_history/order_history_render.cpp
    src/order_history/order_history_view.cpp
    src/order_history/order_rows.cpp
    src/order_history/order_time.cpp
    src/order_history/orders_table.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/order_history/order_rows_test.cpp
    tests/order_history/order_time_test.cpp
    tests/order_history/order_history_view_test.cpp
    tests/order_history/order_history_sandbox_test.cpp
)

# The view tests run the view over the application core's harness (stores and the command
# queue); the sandbox test signs in to the sandbox back end.
set(KOVEX_ORDER_HISTORY_VIEW_TESTS
    tests/order_history/order_history_view_test.cpp
    tests/order_history/order_history_sandbox_test.cpp
)
kovex_features_view_tests(SNAPSHOTS tests/order_history
    SOURCES ${KOVEX_ORDER_HISTORY_VIEW_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")
