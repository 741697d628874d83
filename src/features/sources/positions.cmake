# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/positions/positions_actions.cpp
    src/positions/positions_cells.cpp
    src/positions/positions_closing.cpp
    src/positions/positions_columns.cpp
    src/positions/positions_quote_slots.cpp
    src/positions/positions_render.cpp
    src/positions/positions_rows.cpp
    src/positions/positions_shortcuts.cpp
    src/positions/positions_table.cpp
    src/positions/positions_totals.cpp
    src/positions/positions_view.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/positions/positions_rows_test.cpp
    tests/positions/positions_cells_test.cpp
    tests/positions/positions_view_test.cpp
    tests/positions/positions_workspace_test.cpp
    tests/positions/positions_sandbox_test.cpp
)

# The view tests draw the widget with the interface's faces and icons through the kit's test
# harness; the workspace test draws the signed-in window of the application core's harness, and
# the sandbox test runs the application state against the sandbox back end.
set(KOVEX_POSITIONS_VIEW_TESTS
    tests/positions/positions_view_test.cpp
    tests/positions/positions_workspace_test.cpp
    tests/positions/positions_sandbox_test.cpp
)
kovex_features_view_tests(SNAPSHOTS tests/positions
    SOURCES ${KOVEX_POSITIONS_VIEW_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")
