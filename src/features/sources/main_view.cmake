# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/canvas_widget.cpp
    src/main_view/chart_exits.cpp
    src/main_view/contract_drop.cpp
    src/main_view/dock_actions.cpp
    src/main_view/dock_add_menu.cpp
    src/main_view/dock_island.cpp
    src/main_view/dock_reconcile.cpp
    src/main_view/dock_root.cpp
    src/main_view/dock_split.cpp
    src/main_view/dock_tab_strip.cpp
    src/main_view/focus_upkeep.cpp
    src/main_view/link_groups.cpp
    src/main_view/link_menu.cpp
    src/main_view/main_view.cpp
    src/main_view/main_view_events.cpp
    src/main_view/main_view_port.cpp
    src/main_view/panel_labels.cpp
    src/main_view/presets_hosting.cpp
    src/main_view/reset_layout.cpp
    src/main_view/shell.cpp
    src/main_view/tab_drag_preview.cpp
    src/main_view/tv_widgets.cpp
    src/main_view/web_page_covers.cpp
    src/main_view/web_page_press.cpp
    src/main_view/widget_factory.cpp
    src/main_view/widget_frame.cpp
    src/main_view/widget_navigation.cpp
    src/main_view/widget_ref.cpp
    src/main_view/widget_symbols.cpp
    src/main_view/widget_views.cpp
    src/main_view/workspace_elements.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/main_view/main_view_rules_test.cpp
    tests/main_view/dock_workspace_test.cpp
    tests/main_view/dock_menu_keys_test.cpp
    tests/main_view/shell_test.cpp
    tests/main_view/sign_out_test.cpp
    tests/main_view/main_view_sequences_test.cpp
    tests/main_view/main_view_perf_test.cpp
    tests/main_view/main_view_idle_test.cpp
    tests/main_view/trading_day.cpp
    tests/main_view/workspace_harness.cpp
)

# The workspace tests draw the signed-in window of the application core's harness, with the
# interface's faces and icons through the kit's test harness, over real stores in a scratch
# configuration folder.
set(KOVEX_MAIN_VIEW_VIEW_TESTS
    tests/main_view/dock_workspace_test.cpp
    tests/main_view/dock_menu_keys_test.cpp
    tests/main_view/shell_test.cpp
    tests/main_view/sign_out_test.cpp
    tests/main_view/main_view_sequences_test.cpp
    tests/main_view/main_view_perf_test.cpp
    tests/main_view/main_view_idle_test.cpp
    tests/main_view/trading_day.cpp
    tests/main_view/workspace_harness.cpp
)
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_MAIN_VIEW_VIEW_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
