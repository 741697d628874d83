# Shared settings for every Kovex target: warnings, and one helper that registers a
# library's tests with CTest under the library's prefix.

function(kovex_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(KOVEX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Every test has a time limit, so that a hung test fails in minutes. Instrumented builds run
# several times slower and scale the limits with KOVEX_TEST_TIMEOUT_SCALE.
set(KOVEX_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor applied to every test's time limit")

# kovex_add_tests(<target> PREFIX <prefix> SOURCES <files...> LIBS <libs...>
#                 [TIMEOUT <seconds>] [PROPERTIES <name> <value>...] [RUNNER <command...>]
#                 [APART <Suite.Test>... APART_ENVIRONMENT <VAR=value>...])
# TIMEOUT is each test's limit before the scale (60 s unless given: tests over real sockets and
# real windows give more). PROPERTIES are set on every test of the target (for example a
# RESOURCE_LOCK). RUNNER is a command that runs the test program, its arguments after it (both
# listing the tests and running each). APART names tests that need a switch the program reads
# once for the whole process: they are left out of the others and each runs as an entry of its
# own with APART_ENVIRONMENT, failing if it skips itself or its filter finds no test.
function(kovex_add_tests target)
    cmake_parse_arguments(ARG "" "PREFIX;TIMEOUT" "SOURCES;LIBS;PROPERTIES;RUNNER;APART;APART_ENVIRONMENT" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    if(ARG_RUNNER)
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_RUNNER}")
    endif()
    kovex_set_warnings(${target})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 60)
    endif()
    math(EXPR _kovex_timeout "${ARG_TIMEOUT} * ${KOVEX_TEST_TIMEOUT_SCALE}")
    # A test's cost is its time limit, so that CTest starts the longest ones first (the real
    # windows', some serialised on a shared port) rather than leaving them for the end of a run.
    set(_kovex_filter "")
    if(ARG_APART)
        list(JOIN ARG_APART ":" _kovex_apart)
        set(_kovex_filter TEST_FILTER "-${_kovex_apart}")
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${ARG_PREFIX}." DISCOVERY_MODE PRE_TEST ${_kovex_filter}
        DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${_kovex_timeout} COST ${ARG_TIMEOUT} ${ARG_PROPERTIES})
    foreach(_kovex_test IN LISTS ARG_APART)
        add_test(NAME ${ARG_PREFIX}.${_kovex_test} COMMAND ${target} --gtest_filter=${_kovex_test})
        set_tests_properties(${ARG_PREFIX}.${_kovex_test} PROPERTIES ENVIRONMENT "${ARG_APART_ENVIRONMENT}"
            FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];\\[  PASSED  \\] 0 tests" TIMEOUT ${_kovex_timeout}
            COST ${ARG_TIMEOUT} ${ARG_PROPERTIES})
    endforeach()
endfunction()
