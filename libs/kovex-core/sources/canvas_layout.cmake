# Files of this area, relative to libs/kovex-core.
list(APPEND KOVEX_CORE_AREA_SOURCES
)
list(APPEND KOVEX_CORE_AREA_TESTS
)
