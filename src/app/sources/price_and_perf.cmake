# Files of this area, relative to src/app.
list(APPEND KOVEX_APP_SOURCES
    src/perf/perf_element.cpp
    src/perf/perf_report.cpp
    src/perf/perf_scope.cpp
    src/perf/perf_switch.cpp
    src/perf/perf_thread.cpp
    src/perf/perf_timings.cpp
    src/price/price_text_filter.cpp
    src/price/typed_number.cpp
    src/price/step_price.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/price_helpers_test.cpp
    tests/render_timing_test.cpp
)
