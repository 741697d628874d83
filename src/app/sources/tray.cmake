# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/platform/tray.cpp
    src/platform/tray_state.cpp
    src/platform/tray_show_relay.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/tray_test.cpp
)
