# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/web_chart/chart_assets.cpp
    src/web_chart/page_messages.cpp
    src/web_chart/page_pushes.cpp
    src/web_chart/market_pushes.cpp
    src/web_chart/account_records.cpp
    src/web_chart/page_bridge.cpp
    src/web_chart/page_session.cpp
    src/web_chart/webview_host.cpp
    src/web_chart/webview_placement.cpp
    src/web_chart/cover_snapshot.cpp
    src/web_chart/chart_web_page.cpp
    src/web_chart/web_chart_view.cpp
)
# A test program of their own, so that the page's side builds and runs without the other views.
kovex_add_tests(kovex-web-chart-tests
    PREFIX features
    SOURCES
    tests/web_chart/chart_assets_test.cpp
    tests/web_chart/page_messages_test.cpp
    tests/web_chart/market_pushes_test.cpp
    tests/web_chart/account_records_test.cpp
    tests/web_chart/page_session_test.cpp
    tests/web_chart/webview_host_test.cpp
    tests/web_chart/chart_web_page_test.cpp
    tests/web_chart/web_chart_view_test.cpp
    LIBS kovex-features gui::test_support
)
# Only a developer build lets the web engine be debugged remotely.
option(KOVEX_DEVELOPER_BUILD "Build for developers: the web views accept remote-debugging switches" OFF)
if(KOVEX_DEVELOPER_BUILD)
    set_property(SOURCE src/web_chart/webview_host.cpp APPEND PROPERTY COMPILE_DEFINITIONS KOVEX_DEVELOPER_BUILD)
endif()
