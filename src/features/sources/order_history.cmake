# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/order_history/order_cancel.cpp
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
set_property(SOURCE ${KOVEX_ORDER_HISTORY_VIEW_TESTS} APPEND PROPERTY INCLUDE_DIRECTORIES
    "${PROJECT_SOURCE_DIR}/libs/kovex-ui-kit/tests" "${PROJECT_SOURCE_DIR}/src/app/tests"
    "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")
set_property(SOURCE ${KOVEX_ORDER_HISTORY_VIEW_TESTS} APPEND PROPERTY COMPILE_DEFINITIONS
    "KOVEX_INTER_FONT_DIR=\"${KOVEX_INTER_DIR}\"" "KOVEX_ASSETS_DIR=\"${PROJECT_SOURCE_DIR}/assets\""
    "KOVEX_KIT_SNAPSHOT_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/tests/order_history\"")
