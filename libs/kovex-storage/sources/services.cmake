# Files of this area, relative to libs/kovex-storage.
list(APPEND KOVEX_STORAGE_AREA_SOURCES
)
list(APPEND KOVEX_STORAGE_AREA_TESTS
)
