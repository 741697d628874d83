# Files of the dock's geometry and its small pieces (drop targets, split sizes, the chart-sync
# limit, the unsynced badge, the drag previews), relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/chart_sync_limit.cpp
    src/main_view/dock_drop_target.cpp
    src/main_view/dock_split_sizes.cpp
    src/main_view/drag_previews.cpp
    src/main_view/unsynced_chart_badge.cpp
)
set(KOVEX_MAIN_VIEW_DOCK_TESTS
    tests/main_view/chart_sync_limit_test.cpp
    tests/main_view/dock_drop_target_test.cpp
    tests/main_view/dock_split_sizes_test.cpp
    tests/main_view/drag_previews_test.cpp
    tests/main_view/unsynced_chart_badge_test.cpp
)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_MAIN_VIEW_DOCK_TESTS})

# The drawn pieces are tested in the kit's rooted windows with the interface's faces.
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_MAIN_VIEW_DOCK_TESTS})
