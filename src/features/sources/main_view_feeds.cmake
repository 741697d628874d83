# Files of the main view's feeds, searches and imports: a chosen symbol handed to the primary
# widgets, the widget search and its answers routed to every widget's search, and a shared layout
# imported by its share code, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/layout_import.cpp
    src/main_view/symbol_feeds.cpp
    src/main_view/symbol_search_view.cpp
    src/main_view/widget_symbol_search.cpp
    src/shared/widget_search.cpp
    src/shared/widget_search_render.cpp
)
set(KOVEX_MAIN_VIEW_FEEDS_TESTS
    tests/main_view/workspace_feeds_test.cpp
    tests/main_view/workspace_resets_imports_test.cpp
    tests/main_view/widget_search_test.cpp
    tests/main_view/canvas_views_test.cpp
    tests/main_view/widget_symbols_test.cpp
)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_MAIN_VIEW_FEEDS_TESTS} tests/main_view/layout_import_sandbox_test.cpp)

# The sandbox test runs the application state with the real main view against the sandbox back
# end over real sockets.
set_property(SOURCE tests/main_view/layout_import_sandbox_test.cpp APPEND PROPERTY INCLUDE_DIRECTORIES
    "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")

# The workspace tests draw the signed-in window of the application core's harness (see
# main_view.cmake).
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_MAIN_VIEW_FEEDS_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
