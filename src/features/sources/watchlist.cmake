# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/watchlist/watchlist_cells.cpp
    src/watchlist/watchlist_column_prefs.cpp
    src/watchlist/watchlist_csv_flows.cpp
    src/watchlist/watchlist_edits.cpp
    src/watchlist/watchlist_keys.cpp
    src/watchlist/watchlist_order.cpp
    src/watchlist/watchlist_rows_state.cpp
    src/watchlist/watchlist_streaming.cpp
    src/watchlist/watchlist_view.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
)
