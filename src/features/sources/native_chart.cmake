# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/native_chart/interval_text.cpp
    src/native_chart/interval_list.cpp
    src/native_chart/chart_feed.cpp
    src/native_chart/chart_appearance.cpp
    src/native_chart/chart_state_saving.cpp
    src/native_chart/indicator_catalogue.cpp
    src/native_chart/native_chart.cpp
    src/native_chart/native_chart_view.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/native_chart/interval_text_test.cpp
    tests/native_chart/chart_feed_test.cpp
    tests/native_chart/chart_appearance_test.cpp
    tests/native_chart/indicator_catalogue_test.cpp
    tests/native_chart/native_chart_test.cpp
)
