# Chart trading: the native chart's order lines, their ids and texts, exits, line moves, trade
# plans and the operations that wait for the server.
list(APPEND KOVEX_FEATURES_SOURCES
    src/chart_trading/line_texts.cpp
    src/chart_trading/order_lines.cpp
    src/chart_trading/position_exits.cpp
    src/chart_trading/line_move.cpp
    src/chart_trading/chart_ops.cpp
    src/chart_trading/trade_plan.cpp
    src/chart_trading/line_hit.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/chart_trading/line_texts_test.cpp
    tests/chart_trading/order_lines_test.cpp
    tests/chart_trading/position_exits_test.cpp
    tests/chart_trading/chart_ops_test.cpp
    tests/chart_trading/line_hit_test.cpp
)
