# Files of this area, relative to libs/kovex-core.
list(APPEND KOVEX_CORE_AREA_SOURCES
    src/hex_text.cpp
    src/program_version.cpp
    src/accounts/closing_legs.cpp
    src/accounts/shared_underlyings.cpp
    src/order_entry/leg_quotes.cpp
    src/orders/order_successor.cpp
    src/workspace/linked_order_entry.cpp
)
list(APPEND KOVEX_CORE_AREA_TESTS
    tests/hex_text_test.cpp
    tests/accounts/closing_legs_test.cpp
    tests/market/flow_prints_test.cpp
    tests/order_entry/leg_quotes_test.cpp
    tests/orders/order_successor_test.cpp
    tests/workspace/linked_order_entry_test.cpp
)
# The program's one version, the project's.
set_property(SOURCE src/program_version.cpp APPEND PROPERTY COMPILE_DEFINITIONS "KOVEX_VERSION=\"${PROJECT_VERSION}\"")
