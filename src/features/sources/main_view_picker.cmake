# Files of the canvas's widget picker, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/main_view/widget_picker_catalogue.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/main_view/widget_picker_catalogue_test.cpp
)
