# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/actions/app_actions.cpp
    src/program/app_handlers.cpp
    src/program/app_quitting.cpp
    src/program/app_setup.cpp
    src/program/gpu_probe.cpp
    src/program/heap_tuning.cpp
    src/program/main_window.cpp
    src/program/process_values.cpp
    src/program/program_clock.cpp
    src/program/program_log.cpp
    src/program/quit_signals.cpp
    src/program/start_program.cpp
    src/shell/app_menu_panel.cpp
    src/shell/dock_presets_anchor.cpp
    src/shell/intro_layer.cpp
    src/shell/main_window_actions.cpp
    src/state/app_state_render.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/app_setup_test.cpp
    tests/app_window_test.cpp
)
