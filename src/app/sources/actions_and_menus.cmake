# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/actions/app_menus.cpp
    src/actions/default_bindings.cpp
    src/actions/order_ticket_bindings.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/app_actions_test.cpp
    tests/app_menus_test.cpp
    tests/default_bindings_test.cpp
    tests/order_ticket_bindings_test.cpp
)
