# Markdown: the block model and its parse on cmark-gfm, the document renderer and its blocks,
# relative to libs/kovex-ui-kit.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CMARK_GFM REQUIRED IMPORTED_TARGET libcmark-gfm)

list(APPEND KOVEX_KIT_AREA_SOURCES
    src/markdown/horizontal_scroll.cpp
    src/markdown/markdown_block_callback.cpp
    src/markdown/markdown_document.cpp
    src/markdown/markdown_inline_text.cpp
    src/markdown/markdown_parse.cpp
    src/markdown/markdown_table.cpp
)
list(APPEND KOVEX_KIT_AREA_TESTS
    tests/markdown/markdown_document_test.cpp
    tests/markdown/markdown_inline_text_test.cpp
    tests/markdown/markdown_parse_test.cpp
    tests/markdown/markdown_table_test.cpp
)
list(APPEND KOVEX_KIT_AREA_LIBS PkgConfig::CMARK_GFM)
