# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/order_entry/entry_plan.cpp
    src/order_entry/entry_texts.cpp
    src/order_entry/entry_view.cpp
    src/order_entry/entry_row_ops.cpp
    src/order_entry/entry_editing.cpp
    src/order_entry/entry_sending.cpp
    src/order_entry/entry_keys.cpp
    src/order_entry/entry_review.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/order_entry/entry_plan_test.cpp
    tests/order_entry/entry_texts_test.cpp
)
