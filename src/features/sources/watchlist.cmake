# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/watchlist/watchlist_cells.cpp
    src/watchlist/watchlist_column_prefs.cpp
    src/watchlist/watchlist_csv_flows.cpp
    src/watchlist/watchlist_edits.cpp
    src/watchlist/watchlist_body.cpp
    src/watchlist/watchlist_header.cpp
    src/watchlist/watchlist_keys.cpp
    src/watchlist/watchlist_layout.cpp
    src/watchlist/watchlist_menus.cpp
    src/watchlist/watchlist_order.cpp
    src/watchlist/watchlist_rows.cpp
    src/watchlist/watchlist_rows_state.cpp
    src/watchlist/watchlist_streaming.cpp
    src/watchlist/watchlist_table.cpp
    src/watchlist/watchlist_table_fit.cpp
    src/watchlist/watchlist_view.cpp
)
set(KOVEX_WATCHLIST_TESTS
    tests/watchlist/watchlist_cells_test.cpp
    tests/watchlist/watchlist_columns_test.cpp
    tests/watchlist/watchlist_csv_test.cpp
    tests/watchlist/drawn_watchlist.cpp
    tests/watchlist/watchlist_edit_marks_test.cpp
    tests/watchlist/watchlist_edits_test.cpp
    tests/watchlist/watchlist_keys_test.cpp
    tests/watchlist/watchlist_order_test.cpp
    tests/watchlist/watchlist_render_test.cpp
    tests/watchlist/watchlist_sandbox_test.cpp
    tests/watchlist/watchlist_streaming_test.cpp
    tests/watchlist/watchlist_view_test.cpp
    tests/watchlist/watchlist_workspace_test.cpp
)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_WATCHLIST_TESTS})

# The widget runs over the application core's stores with the fake network queues of its
# harness; the sandbox test saves and looks names up against the sandbox over real sockets.
set_property(SOURCE ${KOVEX_WATCHLIST_TESTS}
    APPEND PROPERTY INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")

# The drawn widget's tests open windows through the kit's test harness.
kovex_features_view_tests(SNAPSHOTS tests/watchlist
    SOURCES tests/watchlist/drawn_watchlist.cpp tests/watchlist/watchlist_edit_marks_test.cpp
        tests/watchlist/watchlist_render_test.cpp tests/watchlist/watchlist_workspace_test.cpp)
