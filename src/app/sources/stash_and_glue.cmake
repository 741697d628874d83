# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/stash/entry_stash.cpp
    src/glue/prefs_skip_preview.cpp
    src/probe/ui_stall_probe.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/entry_stash_test.cpp
    tests/shared_view_glue_test.cpp
    tests/ui_stall_probe_test.cpp
)
