# The canvas workspace record, its operations and the import of shared workspaces, relative to
# libs/kovex-core.
list(APPEND KOVEX_CORE_AREA_SOURCES
    src/workspace/canvas_layout.cpp
    src/workspace/canvas_operations.cpp
    src/workspace/web_layout_import.cpp
)
list(APPEND KOVEX_CORE_AREA_TESTS
    tests/workspace/canvas_layout_test.cpp
    tests/workspace/canvas_operations_test.cpp
    tests/workspace/web_layout_import_test.cpp
)
