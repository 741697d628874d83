# The JSON form of the dock tree and layout, and layout.json, relative to libs/kovex-storage.
list(APPEND KOVEX_STORAGE_AREA_SOURCES
    src/workspace/dock_json_words.cpp
    src/workspace/dock_layout_file.cpp
    src/workspace/dock_layout_json.cpp
    src/workspace/dock_node_json.cpp
)
list(APPEND KOVEX_STORAGE_AREA_TESTS
    tests/workspace/dock_layout_file_test.cpp
    tests/workspace/dock_layout_json_test.cpp
)
