# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/stores/news_store.cpp
    src/stores/order_history_store.cpp
    src/stores/balance_store.cpp
    src/stores/pnl_store.cpp
    src/stores/watchlist_store.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/news_store_test.cpp
    tests/account_stores_test.cpp
    tests/watchlist_store_test.cpp
)
