# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/order_entry/entry_plan.cpp
    src/order_entry/entry_texts.cpp
    src/order_entry/entry_view.cpp
    src/order_entry/entry_row_ops.cpp
    src/order_entry/entry_symbol_search.cpp
    src/order_entry/entry_editing.cpp
    src/order_entry/entry_typed_cells.cpp
    src/order_entry/entry_sending.cpp
    src/order_entry/entry_keys.cpp
    src/order_entry/entry_review.cpp
    src/order_entry/entry_grid_layout.cpp
    src/order_entry/entry_menu_items.cpp
    src/order_entry/entry_cell_editors.cpp
    src/order_entry/entry_menu_render.cpp
    src/order_entry/entry_grid_render.cpp
    src/order_entry/entry_render.cpp
    src/order_entry/entry_link_chip.cpp
    src/order_entry/entry_option_answers.cpp
    src/main_view/option_answer_routing.cpp
    src/main_view/order_entry_routing.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/order_entry/entry_plan_test.cpp
    tests/order_entry/entry_texts_test.cpp
    tests/order_entry/entry_view_test.cpp
    tests/order_entry/entry_sending_test.cpp
    tests/order_entry/entry_review_test.cpp
    tests/order_entry/entry_grid_test.cpp
    tests/order_entry/entry_widget_test.cpp
    tests/order_entry/entry_typed_cells_test.cpp
)
# The review screen's tests (the sandbox test's among them) load the interface's faces through the
# kit's test harness.
set(KOVEX_ORDER_ENTRY_SANDBOX_TESTS tests/order_entry/entry_sandbox_test.cpp)
kovex_features_view_tests(SNAPSHOTS tests/order_entry SOURCES tests/order_entry/entry_sending_test.cpp
    tests/order_entry/entry_widget_test.cpp tests/order_entry/entry_typed_cells_test.cpp
    ${KOVEX_ORDER_ENTRY_SANDBOX_TESTS})
# The sandbox test runs the application state against the sandbox back end.
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_ORDER_ENTRY_SANDBOX_TESTS})
set_property(SOURCE ${KOVEX_ORDER_ENTRY_SANDBOX_TESTS} APPEND PROPERTY INCLUDE_DIRECTORIES
    "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")
# The main view's order entry in the signed-in window of the application core's harness.
list(APPEND KOVEX_FEATURES_TESTS tests/main_view/order_entry_routing_test.cpp)
kovex_features_view_tests(SNAPSHOTS tests/main_view SOURCES tests/main_view/order_entry_routing_test.cpp
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
