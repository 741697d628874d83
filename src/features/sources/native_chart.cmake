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
    src/native_chart/chart_canvas.cpp
    src/native_chart/chart_pointer.cpp
    src/native_chart/chart_body.cpp
    src/native_chart/timeframe_entry.cpp
    src/native_chart/timeframe_strip.cpp
    src/native_chart/chart_quote_line.cpp
    src/native_chart/snapshot_chart.cpp
    src/native_chart/chart_cells.cpp
    src/native_chart/chart_layout_menu.cpp
    src/native_chart/indicator_menu.cpp
    src/native_chart/indicator_editor.cpp
    src/native_chart/chart_buttons.cpp
    src/native_chart/chart_settings_panel.cpp
    src/native_chart/chart_shortcuts.cpp
    src/native_chart/chart_widget_search.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/native_chart/interval_text_test.cpp
    tests/native_chart/chart_feed_test.cpp
    tests/native_chart/chart_appearance_test.cpp
    tests/native_chart/indicator_catalogue_test.cpp
    tests/native_chart/native_chart_test.cpp
    tests/native_chart/chart_canvas_test.cpp
    tests/native_chart/snapshot_chart_test.cpp
)
# The view tests draw the chart with the interface's faces through the kit's test harness; the
# sandbox test runs the application state against the sandbox back end.
set(KOVEX_NATIVE_CHART_VIEW_TESTS
    tests/native_chart/native_chart_sandbox_test.cpp
    tests/native_chart/chart_body_test.cpp
    tests/native_chart/chart_cells_test.cpp
    tests/native_chart/chart_settings_panel_test.cpp
    tests/native_chart/chart_shortcuts_test.cpp
    tests/native_chart/chart_widget_fixture.cpp
)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_NATIVE_CHART_VIEW_TESTS})
kovex_features_view_tests(SNAPSHOTS tests/native_chart
    SOURCES ${KOVEX_NATIVE_CHART_VIEW_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")
