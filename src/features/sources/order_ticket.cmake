# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/order_ticket/chart_exit.cpp
    src/order_ticket/child_contract.cpp
    src/order_ticket/draft_lines_store.cpp
    src/order_ticket/exit_replacement.cpp
    src/order_ticket/linked_orders.cpp
    src/order_ticket/order_chip_items.cpp
    src/order_ticket/order_ticket.cpp
    src/order_ticket/ticket_actions.cpp
    src/order_ticket/ticket_exits.cpp
    src/order_ticket/ticket_keys.cpp
    src/order_ticket/ticket_labels.cpp
    src/order_ticket/ticket_leg.cpp
    src/order_ticket/ticket_price_grid.cpp
    src/order_ticket/ticket_pricing.cpp
    src/order_ticket/ticket_staging.cpp
    src/order_ticket/ticket_submit.cpp
    src/order_ticket/ticket_validation.cpp
    src/order_ticket/ticket_view_texts.cpp
    src/order_ticket/ticket_widgets.cpp
    src/order_ticket/ticket_form_view.cpp
    src/order_ticket/ticket_form_body.cpp
    src/order_ticket/ticket_form_sections.cpp
    src/order_ticket/ticket_panel.cpp
    src/order_ticket/ticket_footer.cpp
    src/order_ticket/ticket_screens.cpp
    src/order_ticket/ticket_window.cpp
    src/order_ticket/ticket_window_placement.cpp
    src/order_ticket/window_click_watch.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/order_ticket/draft_lines_store_test.cpp
    tests/order_ticket/exit_replacement_test.cpp
    tests/order_ticket/linked_orders_test.cpp
    tests/order_ticket/order_chip_items_test.cpp
    tests/order_ticket/order_ticket_test.cpp
    tests/order_ticket/ticket_actions_test.cpp
    tests/order_ticket/ticket_exits_test.cpp
    tests/order_ticket/ticket_fields_test.cpp
    tests/order_ticket/ticket_keys_test.cpp
    tests/order_ticket/ticket_labels_test.cpp
    tests/order_ticket/ticket_pricing_test.cpp
    tests/order_ticket/ticket_staging_test.cpp
    tests/order_ticket/ticket_submit_test.cpp
    tests/order_ticket/ticket_validation_test.cpp
    tests/order_ticket/ticket_form_views_test.cpp
    tests/order_ticket/ticket_screens_views_test.cpp
    tests/order_ticket/ticket_footer_views_test.cpp
)
# The sandbox test runs the application state against the sandbox back end, with the network
# tests' cutting proxy in front of it for the lost answer.
set(KOVEX_ORDER_TICKET_SANDBOX_TESTS tests/order_ticket/ticket_sandbox_test.cpp)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_ORDER_TICKET_SANDBOX_TESTS})
set_property(SOURCE ${KOVEX_ORDER_TICKET_SANDBOX_TESTS} APPEND PROPERTY INCLUDE_DIRECTORIES
    "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests"
    "${PROJECT_SOURCE_DIR}/libs/kovex-net/tests")
# The view tests (and the sandbox test's preview screen) draw the ticket with the interface's fonts
# and icons.
kovex_features_view_tests(SNAPSHOTS tests/order_ticket SOURCES tests/order_ticket/ticket_form_views_test.cpp
    tests/order_ticket/ticket_screens_views_test.cpp tests/order_ticket/ticket_footer_views_test.cpp
    ${KOVEX_ORDER_TICKET_SANDBOX_TESTS})
