# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
)
list(APPEND KOVEX_APP_TESTS
)
