# Files of this area, relative to libs/kovex-storage.
list(APPEND KOVEX_STORAGE_AREA_SOURCES
    src/chart_state/chart_page_records.cpp
)
list(APPEND KOVEX_STORAGE_AREA_TESTS
    tests/chart_state/chart_page_records_test.cpp
)
