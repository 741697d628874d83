# Files of the dock presets popover, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/dock_presets_actions.cpp
    src/main_view/dock_presets_popover.cpp
    src/main_view/dock_presets_rows.cpp
)
set(KOVEX_DOCK_PRESETS_TESTS
    tests/main_view/dock_presets_actions_test.cpp
    tests/main_view/dock_presets_popover_test.cpp
)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_DOCK_PRESETS_TESTS})

# The tests draw the popover with the interface's faces and icons through the kit's test harness.
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_DOCK_PRESETS_TESTS})
