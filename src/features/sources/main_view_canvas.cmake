# Files of the canvas workspace, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/canvas_geometry.cpp
    src/main_view/canvas_grid.cpp
    src/main_view/canvas_snap.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/main_view/canvas_geometry_test.cpp
    tests/main_view/canvas_snap_test.cpp
)
