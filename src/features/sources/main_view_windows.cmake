# Files of the main view's windows and title-bar pieces: the connection light and the market
# pill, the pop-out windows, the maximized chart, the web views' placement, presses inside web
# pages, and the small pieces beside them, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/chart_maximize.cpp
    src/main_view/connection_indicator.cpp
    src/main_view/connection_texts.cpp
    src/main_view/market_status_pill.cpp
    src/main_view/popout_view.cpp
    src/main_view/popout_windows.cpp
    src/main_view/web_page_press.cpp
)
set(KOVEX_MAIN_VIEW_WINDOWS_TESTS
    tests/main_view/chart_maximize_test.cpp
    tests/main_view/closed_widgets_test.cpp
    tests/main_view/connection_indicator_test.cpp
    tests/main_view/market_status_pill_test.cpp
    tests/main_view/popout_windows_test.cpp
    tests/main_view/web_page_press_test.cpp
    tests/main_view/web_view_frames_test.cpp
)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_MAIN_VIEW_WINDOWS_TESTS})

# The tests draw the signed-in window of the application core's harness (see main_view.cmake).
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_MAIN_VIEW_WINDOWS_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
