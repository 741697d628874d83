# The data table, relative to libs/kovex-ui-kit.
list(APPEND KOVEX_KIT_AREA_SOURCES
    src/column_picker/column_picker.cpp
    src/table/column_resize.cpp
    src/table/data_table.cpp
    src/table/row_action_button.cpp
    src/table/row_leads.cpp
    src/table/row_press.cpp
    src/table/table_cells.cpp
    src/table/table_header_cell.cpp
    src/table/table_header_row.cpp
    src/table/table_model.cpp
    src/table/table_rows.cpp
    src/table/table_totals.cpp
)
list(APPEND KOVEX_KIT_AREA_TESTS
    tests/column_picker/column_picker_test.cpp
    tests/table/data_table_test.cpp
    tests/table/table_cells_test.cpp
    tests/table/table_header_test.cpp
    tests/table/row_press_test.cpp
    tests/table/table_model_test.cpp
    tests/table/table_rows_test.cpp
)
