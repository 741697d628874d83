# Files of the dock presets popover, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/dock_presets_actions.cpp
    src/main_view/dock_presets_popover.cpp
    src/main_view/dock_presets_rows.cpp
)
