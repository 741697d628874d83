# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/order_entry/entry_plan.cpp
    src/order_entry/entry_texts.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/order_entry/entry_plan_test.cpp
    tests/order_entry/entry_texts_test.cpp
)
