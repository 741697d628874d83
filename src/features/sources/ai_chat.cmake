# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/ai_chat/answer_charts.cpp
    src/ai_chat/bar_chart.cpp
    src/ai_chat/series_chart.cpp
    src/ai_chat/chat_body.cpp
    src/ai_chat/chart_ops.cpp
    src/ai_chat/chart_painter.cpp
    src/ai_chat/surface_chart.cpp
    src/ai_chat/chat_chart.cpp
    src/ai_chat/chat_composer.cpp
    src/ai_chat/chat_message.cpp
    src/ai_chat/chat_panel.cpp
    src/ai_chat/chat_panel_port.cpp
    src/ai_chat/chat_panel_view.cpp
    src/ai_chat/chat_prompts.cpp
    src/ai_chat/message_bubbles.cpp
    src/ai_chat/snapshot_cache.cpp
    src/ai_chat/terms_document.cpp
    src/ai_chat/transcript_list.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/ai_chat/answer_chart_paint_test.cpp
    tests/ai_chat/chart_ops_test.cpp
    tests/ai_chat/chat_message_test.cpp
    tests/ai_chat/chat_panel_frame_test.cpp
    tests/ai_chat/chat_panel_test.cpp
    tests/ai_chat/chat_panel_view_test.cpp
    tests/ai_chat/chat_panel_sandbox_test.cpp
    tests/ai_chat/trace_step_rows_test.cpp
)

# The view tests load the interface's faces and icons through the kit's test harness.
set(KOVEX_AI_CHAT_VIEW_TESTS
    tests/ai_chat/answer_chart_paint_test.cpp
    tests/ai_chat/chat_panel_frame_test.cpp
    tests/ai_chat/chat_panel_view_test.cpp
    tests/ai_chat/chat_panel_sandbox_test.cpp
    tests/ai_chat/trace_step_rows_test.cpp
)
kovex_features_view_tests(SNAPSHOTS tests/ai_chat
    SOURCES ${KOVEX_AI_CHAT_VIEW_TESTS})

# The state tests drive the panel over the fake network queues of the application core's
# harness; the sandbox test runs a whole turn against the sandbox back end over real sockets.
set_property(SOURCE tests/ai_chat/chat_panel_test.cpp tests/ai_chat/chat_panel_view_test.cpp
    tests/ai_chat/chat_panel_frame_test.cpp
    APPEND PROPERTY INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/src/app/tests")
set_property(SOURCE tests/ai_chat/chat_panel_sandbox_test.cpp
    APPEND PROPERTY INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")
