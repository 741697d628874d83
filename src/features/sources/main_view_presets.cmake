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
set_property(SOURCE ${KOVEX_DOCK_PRESETS_TESTS}
    APPEND PROPERTY INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/libs/kovex-ui-kit/tests")
set_property(SOURCE ${KOVEX_DOCK_PRESETS_TESTS}
    APPEND PROPERTY COMPILE_DEFINITIONS
    "KOVEX_INTER_FONT_DIR=\"${KOVEX_INTER_DIR}\"" "KOVEX_ASSETS_DIR=\"${PROJECT_SOURCE_DIR}/assets\""
    "KOVEX_KIT_SNAPSHOT_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/tests/main_view\"")
