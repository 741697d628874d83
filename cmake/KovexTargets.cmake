# Shared settings for every Kovex target: warnings, and one helper that registers a
# library's tests with CTest under the library's prefix.

function(kovex_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(KOVEX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# kovex_add_tests(<target> PREFIX <prefix> SOURCES <files...> LIBS <libs...>
#                 [PROPERTIES <name> <value>...])
# PROPERTIES are set on every test of the target (for example a RESOURCE_LOCK).
function(kovex_add_tests target)
    cmake_parse_arguments(ARG "" "PREFIX" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    kovex_set_warnings(${target})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    set(_kovex_properties "")
    if(ARG_PROPERTIES)
        set(_kovex_properties PROPERTIES ${ARG_PROPERTIES})
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${ARG_PREFIX}." DISCOVERY_MODE PRE_TEST ${_kovex_properties})
endfunction()
