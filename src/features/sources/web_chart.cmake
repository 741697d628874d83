# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/web_chart/chart_assets.cpp
    src/web_chart/page_messages.cpp
    src/web_chart/page_pushes.cpp
    src/web_chart/market_pushes.cpp
    src/web_chart/account_records.cpp
    src/web_chart/page_bridge.cpp
    src/web_chart/page_log.cpp
    src/web_chart/page_session.cpp
    src/web_chart/webview_host.cpp
    src/web_chart/webview_placement.cpp
    src/web_chart/cover_snapshot.cpp
    src/web_chart/cover_host.cpp
    src/web_chart/page_assets.cpp
    src/web_chart/page_web_view.cpp
    src/web_chart/page_app_key.cpp
    src/web_chart/chart_web_page.cpp
    src/web_chart/web_chart_view.cpp
    src/web_chart/theme_document.cpp
    src/web_chart/watchlist_sync.cpp
    src/web_chart/web_chart_widget.cpp
)
# A test program of their own, so that the page's side builds and runs without the other views.
kovex_add_tests(kovex-web-chart-tests
    PREFIX features
    SOURCES
    tests/web_chart/chart_assets_test.cpp
    tests/web_chart/page_messages_test.cpp
    tests/web_chart/market_pushes_test.cpp
    tests/web_chart/market_clock_test.cpp
    tests/web_chart/account_records_test.cpp
    tests/web_chart/recording_page_host.cpp
    tests/web_chart/page_session_test.cpp
    tests/web_chart/page_requests_test.cpp
    tests/web_chart/webview_host_test.cpp
    tests/web_chart/chart_web_page_test.cpp
    tests/web_chart/web_chart_view_test.cpp
    tests/web_chart/watchlist_sync_test.cpp
    tests/web_chart/theme_document_test.cpp
    tests/web_chart/web_chart_widget_test.cpp
    LIBS kovex-features gui::test_support kovex::test_support
)
# Only a developer build lets the web engine be debugged remotely.
option(KOVEX_DEVELOPER_BUILD "Build for developers: the web views accept remote-debugging switches" OFF)
if(KOVEX_DEVELOPER_BUILD)
    set_property(SOURCE src/web_chart/webview_host.cpp APPEND PROPERTY COMPILE_DEFINITIONS KOVEX_DEVELOPER_BUILD)
endif()
# The page's host against a real web engine under a virtual display, with a stand-in page and
# with the real one. Each runs alone: a web engine's processes take the machine's cores.
kovex_add_tests(kovex-web-chart-e2e-tests
    PREFIX e2e
    TIMEOUT 300
    SOURCES tests/web_chart/web_chart_e2e_test.cpp tests/web_chart/chart_page_e2e_test.cpp
    LIBS kovex-features kovex::test_display gui::test_support
    PROPERTIES ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0" RUN_SERIAL TRUE
)
target_compile_definitions(kovex-web-chart-e2e-tests
    PRIVATE KOVEX_WEB_CHART_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/web_chart/fixture" KOVEX_WEB_DIR="${KOVEX_WEB_DIR}")
add_dependencies(kovex-web-chart-e2e-tests kovex-chart-page)
# The web chart in the signed-in workspace, over the application core's harness.
list(APPEND KOVEX_FEATURES_TESTS tests/web_chart/web_chart_workspace_test.cpp)
kovex_features_view_tests(SOURCES tests/web_chart/web_chart_workspace_test.cpp
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
# The page's orders against the sandbox back end, with the network tests' cutting proxy in front
# of it for the lost answers.
set(KOVEX_WEB_CHART_SANDBOX_TESTS tests/web_chart/page_orders_sandbox_test.cpp)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_WEB_CHART_SANDBOX_TESTS})
set_property(SOURCE ${KOVEX_WEB_CHART_SANDBOX_TESTS} APPEND PROPERTY INCLUDE_DIRECTORIES
    "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests"
    "${PROJECT_SOURCE_DIR}/libs/kovex-net/tests")
