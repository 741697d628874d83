# The dock tree, its layout record, operations and repair, relative to libs/kovex-core.
list(APPEND KOVEX_CORE_AREA_SOURCES
    src/workspace/dock_layout.cpp
    src/workspace/dock_legacy_layout.cpp
    src/workspace/dock_operations.cpp
    src/workspace/dock_repair.cpp
    src/workspace/dock_tree.cpp
)
list(APPEND KOVEX_CORE_AREA_TESTS
    tests/workspace/dock_operations_test.cpp
    tests/workspace/dock_repair_test.cpp
)
