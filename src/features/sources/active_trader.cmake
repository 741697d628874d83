# Files of this area, relative to src/features: the active trader's price ladder.
list(APPEND KOVEX_FEATURES_SOURCES
    src/active_trader/active_trader_render.cpp
    src/active_trader/active_trader_view.cpp
    src/active_trader/ladder_actions.cpp
    src/active_trader/ladder_model.cpp
    src/active_trader/ladder_rows.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/active_trader/ladder_model_test.cpp
    tests/active_trader/active_trader_view_test.cpp
    tests/active_trader/active_trader_layout_test.cpp
    tests/active_trader/ladder_cancel_all_test.cpp
    tests/active_trader/ladder_sandbox_test.cpp
    tests/active_trader/ladder_main_view_test.cpp
)
set(KOVEX_ACTIVE_TRADER_VIEW_TESTS
    tests/active_trader/active_trader_view_test.cpp
    tests/active_trader/active_trader_layout_test.cpp
    tests/active_trader/ladder_cancel_all_test.cpp
    tests/active_trader/ladder_model_test.cpp
    tests/active_trader/ladder_sandbox_test.cpp
)
# The main view test runs the workspace over the application core's harness.
set_property(SOURCE tests/active_trader/ladder_main_view_test.cpp APPEND PROPERTY INCLUDE_DIRECTORIES
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/main_view")
list(APPEND KOVEX_ACTIVE_TRADER_VIEW_TESTS tests/active_trader/ladder_main_view_test.cpp)
# The sandbox test signs in to the sandbox back end.
kovex_features_view_tests(SNAPSHOTS tests/active_trader
    SOURCES ${KOVEX_ACTIVE_TRADER_VIEW_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")
