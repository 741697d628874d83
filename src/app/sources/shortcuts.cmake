# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/shortcuts/shortcut_catalog.cpp
    src/shortcuts/shortcut_keys.cpp
    src/shortcuts/shortcut_cache.cpp
    src/shortcuts/shortcut_bindings.cpp
    src/shortcuts/text_entry_context.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/widget_shortcuts_test.cpp
)
