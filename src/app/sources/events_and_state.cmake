# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/events/event_dispatcher.cpp
    src/events/event_pump.cpp
    src/events/order_notifications.cpp
    src/events/pending_notification.cpp
    src/ports/connection_health_port.cpp
    src/ports/network_port.cpp
    src/state/account_operations.cpp
    src/state/app_state.cpp
    src/state/intro_dismissal.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/app_sandbox_test.cpp
    tests/app_state_test.cpp
    tests/event_dispatcher_test.cpp
    tests/event_routing_test.cpp
    tests/event_pump_test.cpp
)
