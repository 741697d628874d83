# Every public header compiles on its own: one generated source per header includes it alone
# (twice, so that a header without its include guard fails too), built into an object library
# that links the header's own library and nothing more.

# kovex_check_headers(<target> <include-dir> [LIBS <more libraries>...])
function(kovex_check_headers target include_dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE headers RELATIVE "${include_dir}" CONFIGURE_DEPENDS "${include_dir}/*.h")
    set(sources "")
    foreach(header IN LISTS headers)
        set(source "${CMAKE_BINARY_DIR}/header-check/${target}/${header}.cpp")
        file(CONFIGURE OUTPUT "${source}" CONTENT "#include <${header}>\n#include <${header}>\n" @ONLY)
        list(APPEND sources "${source}")
    endforeach()
    if(KOVEX_COMPILE_CHECKS_IN_ALL)
        add_library(${target}-header-check OBJECT ${sources})
    else()
        add_library(${target}-header-check OBJECT EXCLUDE_FROM_ALL ${sources})
    endif()
    add_dependencies(kovex-compile-checks ${target}-header-check)
    target_link_libraries(${target}-header-check PRIVATE ${target} ${ARG_LIBS})
    # Only the parse matters: no optimisation, no debug information.
    target_compile_options(${target}-header-check PRIVATE -O0 -g0)
    kovex_set_warnings(${target}-header-check)
endfunction()
