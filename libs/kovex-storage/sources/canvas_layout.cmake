# canvas.json, relative to libs/kovex-storage.
list(APPEND KOVEX_STORAGE_AREA_SOURCES
    src/workspace/canvas_layout_file.cpp
)
list(APPEND KOVEX_STORAGE_AREA_TESTS
    tests/workspace/canvas_layout_file_test.cpp
)
