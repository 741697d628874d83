# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/news/news_header.cpp
    src/news/news_layout.cpp
    src/news/news_list_state.cpp
    src/news/news_reader.cpp
    src/news/news_rows.cpp
    src/news/news_shortcuts.cpp
    src/news/news_view.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/news/news_view_test.cpp
    tests/news/news_render_test.cpp
)

# The tests draw the widget with the interface's faces and icons through the kit's test harness.
set(KOVEX_NEWS_VIEW_TESTS
    tests/news/news_view_test.cpp
    tests/news/news_render_test.cpp
)
kovex_features_view_tests(SNAPSHOTS tests/news
    SOURCES ${KOVEX_NEWS_VIEW_TESTS})
