# The workspace vocabulary's codecs, relative to libs/kovex-storage.
list(APPEND KOVEX_STORAGE_AREA_SOURCES
    src/workspace/workspace_codecs.cpp
)
list(APPEND KOVEX_STORAGE_AREA_TESTS
    tests/workspace/workspace_codecs_test.cpp
)
