# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
)
list(APPEND KOVEX_FEATURES_TESTS
)
