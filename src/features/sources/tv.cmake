# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/tv/tv_display_name.cpp
    src/tv/tv_page_messages.cpp
    src/tv/tv_pushes.cpp
    src/tv/tv_view.cpp
    src/tv/tv_webview.cpp
)
# The one name of the live TV, as its page is given it.
set_source_files_properties(src/tv/tv_display_name.cpp
    PROPERTIES COMPILE_DEFINITIONS "KOVEX_TV_DISPLAY_NAME=\"${KOVEX_TV_DISPLAY_NAME}\"")
kovex_add_tests(kovex-tv-tests
    PREFIX features
    SOURCES
    tests/tv/tv_page_messages_test.cpp
    tests/tv/tv_pushes_test.cpp
    tests/tv/tv_view_test.cpp
    LIBS kovex-features gui::test_support kovex::test_support
)
# The page the build put together names the channel as the program does.
target_compile_definitions(kovex-tv-tests PRIVATE KOVEX_WEB_DIR="${KOVEX_WEB_DIR}")
add_dependencies(kovex-tv-tests kovex-tv-page)
# The real page in a real web engine under a virtual display; one web engine at a time (-j1).
kovex_add_tests(kovex-tv-e2e-tests
    PREFIX e2e
    TIMEOUT 300
    SOURCES tests/tv/tv_page_e2e_test.cpp tests/tv/fixture_server.cpp
    LIBS kovex-features kovex::test_display kovex::test_hls_stream gui::test_support kovex-sandbox-lib
    PROPERTIES RUN_SERIAL TRUE ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0"
)
target_compile_definitions(kovex-tv-e2e-tests PRIVATE KOVEX_WEB_DIR="${KOVEX_WEB_DIR}"
    KOVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The network tests' loopback server serves the stream fixture; the sandbox (kovex-sandbox-lib)
# serves its live stream.
target_include_directories(kovex-tv-e2e-tests PRIVATE "${PROJECT_SOURCE_DIR}/libs/kovex-net/tests")
add_dependencies(kovex-tv-e2e-tests kovex-tv-page)
# The live TV in the signed-in workspace, over the application core's harness.
list(APPEND KOVEX_FEATURES_TESTS tests/tv/tv_workspace_test.cpp)
kovex_features_view_tests(SOURCES tests/tv/tv_workspace_test.cpp INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
