# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/sync/cloud_restore.cpp
    src/sync/layout_sync_notices.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/cloud_restore_test.cpp
    tests/layout_sync_notices_test.cpp
)
