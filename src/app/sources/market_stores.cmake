# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/stores/market_store.cpp
    src/stores/dom_store.cpp
    src/stores/positions_store.cpp
    src/stores/orders_store.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/market_store_test.cpp
    tests/dom_store_test.cpp
    tests/positions_store_test.cpp
    tests/orders_store_test.cpp
)
