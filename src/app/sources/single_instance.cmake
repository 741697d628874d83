# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/platform/single_instance.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/single_instance_test.cpp
)
