# The workspace vocabulary's codecs and the dock preset snapshot and apply, relative to
# libs/kovex-storage.
list(APPEND KOVEX_STORAGE_AREA_SOURCES
    src/workspace/dock_preset_apply.cpp
    src/workspace/workspace_codecs.cpp
)
list(APPEND KOVEX_STORAGE_AREA_TESTS
    tests/workspace/dock_preset_apply_test.cpp
    tests/workspace/workspace_codecs_test.cpp
)
