# The data table, relative to libs/kovex-ui-kit.
list(APPEND KOVEX_KIT_AREA_SOURCES
    src/table/table_header_cell.cpp
    src/table/table_header_row.cpp
    src/table/table_model.cpp
)
list(APPEND KOVEX_KIT_AREA_TESTS
    tests/table/table_model_test.cpp
)
