# Files of this area, relative to src/features: the option chain widget (its strike window,
# column fitting, metrics bookkeeping, legs, state, the wait for its data, render steps, rows
# and frame).
list(APPEND KOVEX_FEATURES_SOURCES
    src/option_chain/chain_column_scrollbar.cpp
    src/option_chain/chain_row_cache.cpp
    src/option_chain/chain_rows.cpp
    src/option_chain/chain_wait.cpp
    src/option_chain/column_fit.cpp
    src/option_chain/leg_intent.cpp
    src/option_chain/metrics_refresh.cpp
    src/option_chain/option_chain_render.cpp
    src/option_chain/option_chain_steps.cpp
    src/option_chain/option_chain_view.cpp
    src/option_chain/strike_row_element.cpp
    src/option_chain/strike_window.cpp
    src/main_view/option_chain_widgets.cpp
    src/widget_helpers/nearest_matching_entry.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/option_chain/chain_harness.cpp
    tests/option_chain/chain_logic_test.cpp
    tests/option_chain/option_chain_long_chain_test.cpp
    tests/option_chain/option_chain_view_test.cpp
    tests/option_chain/option_chain_sandbox_test.cpp
    tests/option_chain/option_chain_workspace_test.cpp
)
set(KOVEX_OPTION_CHAIN_VIEW_TESTS
    tests/option_chain/chain_harness.cpp
    tests/option_chain/option_chain_long_chain_test.cpp
    tests/option_chain/option_chain_view_test.cpp
    tests/option_chain/option_chain_sandbox_test.cpp
    tests/option_chain/option_chain_workspace_test.cpp
)
kovex_features_view_tests(SNAPSHOTS tests/option_chain
    SOURCES ${KOVEX_OPTION_CHAIN_VIEW_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests"
        "${PROJECT_SOURCE_DIR}/src/features/tests/main_view")
