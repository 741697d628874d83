# Files of the canvas workspace (its frame, windows, gestures, wheel, placement, view actions,
# navigation and the delayed write of canvas.json), relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/canvas_chrome_actions.cpp
    src/main_view/canvas_geometry.cpp
    src/main_view/canvas_gestures.cpp
    src/main_view/canvas_input.cpp
    src/main_view/canvas_navigation.cpp
    src/main_view/canvas_overlays.cpp
    src/main_view/canvas_placement.cpp
    src/main_view/canvas_reconcile.cpp
    src/main_view/canvas_render.cpp
    src/main_view/canvas_save.cpp
    src/main_view/canvas_snap.cpp
    src/main_view/canvas_surface.cpp
    src/main_view/canvas_view_actions.cpp
    src/main_view/canvas_web_pages.cpp
    src/main_view/canvas_wheel.cpp
    src/main_view/canvas_windows.cpp
)
set(KOVEX_MAIN_VIEW_CANVAS_TESTS
    tests/main_view/canvas_geometry_test.cpp
    tests/main_view/canvas_navigation_test.cpp
    tests/main_view/canvas_reach_test.cpp
    tests/main_view/canvas_snap_test.cpp
    tests/main_view/canvas_web_pages_test.cpp
    tests/main_view/canvas_workspace_test.cpp
)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_MAIN_VIEW_CANVAS_TESTS})

# The workspace tests draw the signed-in window of the application core's harness (see
# main_view.cmake).
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_MAIN_VIEW_CANVAS_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
