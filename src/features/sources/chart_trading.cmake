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
    src/chart_trading/trade_overlay.cpp
    src/chart_trading/line_keys.cpp
    src/chart_trading/chart_draft.cpp
    src/chart_trading/trade_request.cpp
    src/chart_trading/trade_menu.cpp
    src/chart_trading/busy_labels.cpp
    src/chart_trading/chart_trading_view.cpp
    src/chart_trading/chart_trade_actions.cpp
    src/chart_trading/chart_ticket_clicks.cpp
    src/chart_trading/trade_ui.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/chart_trading/line_texts_test.cpp
    tests/chart_trading/order_lines_test.cpp
    tests/chart_trading/position_exits_test.cpp
    tests/chart_trading/chart_ops_test.cpp
    tests/chart_trading/line_hit_test.cpp
    tests/chart_trading/line_keys_test.cpp
    tests/chart_trading/trade_request_test.cpp
    tests/chart_trading/chart_draft_test.cpp
)
# Runs the application state against the sandbox back end and draws through the kit's harness.
set(KOVEX_CHART_TRADING_VIEW_TESTS tests/chart_trading/chart_trading_sandbox_test.cpp
    tests/chart_trading/chart_trading_view_test.cpp tests/chart_trading/chart_trading_pointer_test.cpp
    tests/chart_trading/chart_position_line_test.cpp
    tests/chart_trading/chart_trading_fixture.cpp)
list(APPEND KOVEX_FEATURES_TESTS ${KOVEX_CHART_TRADING_VIEW_TESTS})
kovex_features_view_tests(SNAPSHOTS tests/chart_trading
    SOURCES ${KOVEX_CHART_TRADING_VIEW_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")
