# Files of the main view's order ticket host, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/linked_entry_routing.cpp
    src/main_view/ticket_host.cpp
    src/main_view/widget_ticket_intents.cpp
)
set(KOVEX_TICKET_HOST_TESTS tests/main_view/ticket_host_test.cpp tests/main_view/ticket_host_window_test.cpp
    tests/main_view/ticket_reveal_test.cpp tests/main_view/ticket_on_screen.cpp tests/order_ticket/ticket_window_test.cpp)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_TICKET_HOST_TESTS})
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_TICKET_HOST_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
