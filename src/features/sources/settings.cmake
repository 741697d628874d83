# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/settings/account_section.cpp
    src/settings/appearance_section.cpp
    src/settings/general_sections.cpp
    src/settings/order_defaults_section.cpp
    src/settings/settings_blocks.cpp
    src/settings/settings_frame.cpp
    src/settings/settings_probe.cpp
    src/settings/settings_texts.cpp
    src/settings/settings_view.cpp
    src/settings/settings_view_port.cpp
    src/settings/shortcut_editor.cpp
    src/settings/shortcuts_section.cpp
    src/settings/theme_choices.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/settings/settings_texts_test.cpp
    tests/settings/settings_view_test.cpp
    tests/settings/settings_setters_test.cpp
    tests/settings/theme_choices_test.cpp
)

# The view tests draw the page and its cards through the kit's harness.
kovex_features_view_tests(SNAPSHOTS tests/settings SOURCES tests/settings/settings_view_test.cpp
    tests/settings/settings_setters_test.cpp tests/settings/theme_choices_test.cpp)
