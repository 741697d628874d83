# The workspace vocabulary, relative to libs/kovex-core.
list(APPEND KOVEX_CORE_AREA_SOURCES
    src/workspace/workspace_vocabulary.cpp
)
list(APPEND KOVEX_CORE_AREA_TESTS
    tests/workspace/workspace_vocabulary_test.cpp
)
