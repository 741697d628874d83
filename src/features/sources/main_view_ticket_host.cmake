# Files of the main view's order ticket host, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/ticket_host.cpp
)
set(KOVEX_TICKET_HOST_TESTS tests/main_view/ticket_host_test.cpp tests/order_ticket/ticket_window_test.cpp)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_TICKET_HOST_TESTS})
set_property(SOURCE ${KOVEX_TICKET_HOST_TESTS}
    APPEND PROPERTY INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/libs/kovex-ui-kit/tests"
)
set_property(SOURCE ${KOVEX_TICKET_HOST_TESTS}
    APPEND PROPERTY COMPILE_DEFINITIONS
    "KOVEX_INTER_FONT_DIR=\"${KOVEX_INTER_DIR}\"" "KOVEX_ASSETS_DIR=\"${PROJECT_SOURCE_DIR}/assets\""
    "KOVEX_KIT_SNAPSHOT_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/tests/main_view\"")
