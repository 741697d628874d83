# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/account_details/account_details_shortcuts.cpp
    src/account_details/account_details_view.cpp
    src/account_details/account_rows.cpp
    src/account_details/account_summary.cpp
    src/account_details/balance_chart.cpp
    src/account_details/balance_chart_geometry.cpp
    src/account_details/dollars_text.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/account_details/account_summary_test.cpp
    tests/account_details/balance_chart_test.cpp
    tests/account_details/account_details_view_test.cpp
    tests/account_details/account_details_sandbox_test.cpp
)

# The view and chart tests load the interface's faces and icons through the kit's test harness.
set(KOVEX_ACCOUNT_DETAILS_VIEW_TESTS
    tests/account_details/balance_chart_test.cpp
    tests/account_details/account_details_view_test.cpp
    tests/account_details/account_details_sandbox_test.cpp
)
kovex_features_view_tests(SNAPSHOTS tests/account_details
    SOURCES ${KOVEX_ACCOUNT_DETAILS_VIEW_TESTS})

# The sandbox test runs the application state against the sandbox back end and keeps a picture
# of the drawn widget among the build's test artefacts.
set_property(SOURCE tests/account_details/account_details_sandbox_test.cpp
    APPEND PROPERTY INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/src/app/tests" "${PROJECT_SOURCE_DIR}/tests/sandbox/tests")
set_property(SOURCE tests/account_details/account_details_sandbox_test.cpp
    APPEND PROPERTY COMPILE_DEFINITIONS "KOVEX_FEATURES_ARTEFACTS_DIR=\"${CMAKE_BINARY_DIR}/tests/features-artefacts\"")
