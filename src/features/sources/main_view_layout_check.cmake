# The layout check: the signed-in main window, the title bar's popovers and the ticket window
# drawn at the common screen sizes in both themes, every text and control checked for room. An
# executable of its own, so that the check builds and runs without the other view tests.
set(KOVEX_LAYOUT_CHECK_TESTS tests/main_view/layout_check_test.cpp tests/main_view/chain_layout_check_test.cpp
    tests/main_view/tables_layout_check_test.cpp tests/main_view/values_layout_check_test.cpp
    tests/main_view/layout_check_window.cpp
    tests/main_view/ticket_layout_check_test.cpp tests/main_view/ladder_layout_check_test.cpp
    tests/main_view/ticket_problem_layout_check_test.cpp tests/main_view/ladder_room.cpp
    tests/main_view/layout_check.cpp tests/main_view/ticket_on_screen.cpp tests/main_view/trading_day.cpp
    tests/main_view/workspace_harness.cpp)
# The view tests that check their own drawing with it.
list(APPEND KOVEX_FEATURES_TESTS tests/main_view/layout_check.cpp)
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_LAYOUT_CHECK_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
