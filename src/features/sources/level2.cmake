# Files of this area, relative to src/features: the level 2 widget, and the chart's price staging.
list(APPEND KOVEX_FEATURES_SOURCES
    src/level2/chart_price_staging.cpp
    src/level2/level2_book.cpp
    src/level2/level2_render.cpp
    src/level2/level2_side_table.cpp
    src/level2/level2_view.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/level2/level2_book_test.cpp
    tests/level2/level2_view_test.cpp
)
set(KOVEX_LEVEL2_VIEW_TESTS
    tests/level2/level2_view_test.cpp
)
kovex_features_view_tests(SNAPSHOTS tests/level2 SOURCES ${KOVEX_LEVEL2_VIEW_TESTS})
