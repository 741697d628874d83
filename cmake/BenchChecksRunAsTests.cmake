# Fails when a benchmark that checks what it measures (its function calls SkipWithError, itself
# or through a helper, a type or a function it names) is matched by no filter of the bench. tests
# of its program:
#     cmake -DCHECKS=bench_checks.cmake -P BenchChecksRunAsTests.cmake
# CHECKS (written by bench/CMakeLists.txt) sets `programs` and, for each program P, `P_file`,
# `P_sources` and `P_filters`. The sources say which functions check; the program itself lists
# its benchmarks and which of them each filter matches, with the filter syntax it runs with. A
# benchmark is named after the function that runs it ("f", "f/argument…"), so a listed name whose
# first part names no function of the sources fails too: it could not be told apart.
cmake_minimum_required(VERSION 3.25)
include("${CHECKS}")

set(found "")
set(unit_index 0)
foreach(program IN LISTS programs)
    # The units of the sources: a line at the start of a row (a function, a type, a table, a
    # registration) begins one, which lasts to the next; its name is the type's, the variable's
    # or the first called name of that line.
    set(units "")
    set(unit_names "")
    foreach(source IN LISTS ${program}_sources HEADERS)
        file(READ "${source}" text)
        # A list of lines: semicolons and square brackets, which CMake's lists read, become
        # marks that still begin a row ("[[maybe_unused]] bool const registered = …").
        string(REGEX REPLACE "//[^\n]*" "" text "${text}")
        string(REGEX REPLACE "[][;]" "@" text "${text}")
        string(REPLACE "\n" ";" lines "${text}")
        set(current "")
        foreach(line IN LISTS lines)
            if(line MATCHES "^[^ \t{}#]")
                math(EXPR unit_index "${unit_index} + 1")
                set(current "unit_${unit_index}")
                set(${current}_name "")
                set(${current}_file "${source}")
                set(${current}_body " ")
                if(line MATCHES "^(struct|class) ([A-Za-z_][A-Za-z_0-9]*)")
                    set(${current}_name "${CMAKE_MATCH_2}")
                elseif(line MATCHES "^[^(=]*[^A-Za-z_0-9]([A-Za-z_][A-Za-z_0-9]*) *=")
                    set(${current}_name "${CMAKE_MATCH_1}")
                elseif(line MATCHES "([A-Za-z_][A-Za-z_0-9]*)\\(")
                    set(${current}_name "${CMAKE_MATCH_1}")
                endif()
                list(APPEND units ${current})
                if(${current}_name)
                    list(APPEND unit_names "${${current}_name}")
                endif()
            endif()
            if(current)
                string(APPEND ${current}_body "${line}\n")
            endif()
        endforeach()
    endforeach()

    # The units that check: those that call SkipWithError, then those that name one that checks,
    # until no more join.
    set(checking "")
    foreach(unit IN LISTS units)
        if(${unit}_body MATCHES "SkipWithError" AND ${unit}_name)
            list(APPEND checking "${${unit}_name}")
            set(${unit}_checks TRUE)
        endif()
    endforeach()
    if(NOT checking)
        continue()
    endif()
    set(grew TRUE)
    while(grew)
        set(grew FALSE)
        list(REMOVE_DUPLICATES checking)
        list(JOIN checking "|" alternatives)
        foreach(unit IN LISTS units)
            if(NOT ${unit}_checks AND ${unit}_name
                    AND ${unit}_body MATCHES "[^A-Za-z_0-9.>:](${alternatives})[^A-Za-z_0-9]")
                list(APPEND checking "${${unit}_name}")
                set(${unit}_checks TRUE)
                set(grew TRUE)
            endif()
        endforeach()
    endwhile()

    if(NOT ${program}_filters)
        string(APPEND found "\n  ${program}: its benchmarks check what they measure (${checking}) and no bench. test runs it")
        continue()
    endif()
    if(NOT EXISTS "${${program}_file}")
        string(APPEND found "\n  ${program}: not built (${${program}_file})")
        continue()
    endif()
    execute_process(COMMAND "${${program}_file}" --benchmark_list_tests=true
        OUTPUT_VARIABLE listed RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        string(APPEND found "\n  ${program}: listing its benchmarks failed (${status}): ${errors}")
        continue()
    endif()
    string(REPLACE "\n" ";" listed "${listed}")
    set(covered "")
    foreach(filter IN LISTS ${program}_filters)
        execute_process(COMMAND "${${program}_file}" "--benchmark_filter=${filter}" --benchmark_list_tests=true
            OUTPUT_VARIABLE matched RESULT_VARIABLE status ERROR_VARIABLE errors)
        string(REPLACE "\n" ";" matched "${matched}")
        list(APPEND covered ${matched})
    endforeach()

    foreach(benchmark IN LISTS listed)
        if(benchmark STREQUAL "")
            continue()
        endif()
        string(REGEX MATCH "^[^/]+" function "${benchmark}")
        if(NOT function IN_LIST unit_names)
            string(APPEND found "\n  ${program}: ${benchmark} is not named after a function of its sources")
        elseif(function IN_LIST checking AND NOT benchmark IN_LIST covered)
            string(APPEND found "\n  ${program}: ${benchmark} checks what it measures and no bench. filter matches it")
        endif()
    endforeach()
endforeach()

if(found)
    message(FATAL_ERROR "Every benchmark that calls SkipWithError runs as a bench. test (bench/CMakeLists.txt):${found}")
endif()
