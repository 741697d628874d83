# Files of the canvas's widget picker, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/widget_picker.cpp
    src/main_view/widget_picker_catalogue.cpp
    src/main_view/widget_picker_panel.cpp
    src/main_view/widget_picker_rows.cpp
)
set(KOVEX_WIDGET_PICKER_VIEW_TESTS
    tests/main_view/widget_picker_test.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/main_view/widget_picker_catalogue_test.cpp
    ${KOVEX_WIDGET_PICKER_VIEW_TESTS}
)

# The picker is drawn over the signed-in window of the application core's harness, with the
# interface's faces and icons through the kit's test harness, over real stores in a scratch
# configuration folder.
kovex_features_view_tests(SNAPSHOTS tests/main_view
    SOURCES ${KOVEX_WIDGET_PICKER_VIEW_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
