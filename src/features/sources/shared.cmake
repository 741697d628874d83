# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/shared/activating_click.cpp
    src/shared/data_text_measure.cpp
    src/shared/draft_lines_match.cpp
    src/shared/position_log_probe.cpp
    src/shared/empty_state.cpp
    src/shared/exit_offset_text.cpp
    src/shared/order_check_routing.cpp
    src/shared/order_labels.cpp
    src/shared/order_status_colors.cpp
    src/shared/shared_rows.cpp
    src/shared/symbol_widget_frame.cpp
    src/shared/table_zoom.cpp
    src/shared/typing_filter.cpp
    src/shared/view_cache_switch.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/shared/data_text_measure_test.cpp
    tests/shared/draft_lines_match_test.cpp
    tests/shared/exit_offset_text_test.cpp
    tests/shared/order_check_routing_test.cpp
    tests/shared/order_labels_test.cpp
    tests/shared/order_status_colors_test.cpp
    tests/shared/shared_rows_test.cpp
    tests/shared/table_zoom_test.cpp
)
