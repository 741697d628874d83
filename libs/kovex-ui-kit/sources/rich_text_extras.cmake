# Rich text extras: the HTML subset reader, the composite rows, the key hint and the spinner,
# relative to libs/kovex-ui-kit.
list(APPEND KOVEX_KIT_AREA_SOURCES
    src/prim/composite_rows.cpp
    src/prim/kbd.cpp
    src/prim/spinner.cpp
    src/rich_text/rich_html.cpp
)
list(APPEND KOVEX_KIT_AREA_TESTS
    tests/composite_rows_test.cpp
    tests/kbd_test.cpp
    tests/rich_html_test.cpp
    tests/spinner_test.cpp
)
