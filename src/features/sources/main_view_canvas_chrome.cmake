# Files of the canvas chrome (the windows' title bars, resize handles and outline box, the tool
# rail, toolbar, minimap, dot grid and help, the tab strip) and of the dock's pop-out button,
# relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/canvas_chrome.cpp
    src/main_view/canvas_dot_grid.cpp
    src/main_view/canvas_help.cpp
    src/main_view/canvas_minimap.cpp
    src/main_view/canvas_outline.cpp
    src/main_view/canvas_resize_handles.cpp
    src/main_view/canvas_tab_strip.cpp
    src/main_view/canvas_tab_strip_actions.cpp
    src/main_view/canvas_title_bar.cpp
    src/main_view/canvas_tool_rail.cpp
    src/main_view/canvas_toolbar.cpp
    src/main_view/dock_tab_buttons.cpp
)
set(KOVEX_CANVAS_CHROME_TESTS
    tests/main_view/canvas_resize_outline_test.cpp
    tests/main_view/canvas_tab_strip_test.cpp
    tests/main_view/canvas_title_bar_test.cpp
    tests/main_view/canvas_tools_test.cpp
    tests/main_view/dock_tab_buttons_test.cpp
)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_CANVAS_CHROME_TESTS})

# The chrome is drawn over the signed-in window of the application core's harness, with the
# interface's faces and icons through the kit's test harness, over real stores in a scratch
# configuration folder.
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_CANVAS_CHROME_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
