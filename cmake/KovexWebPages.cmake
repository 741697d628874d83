# The web pages' build steps: each page's scripts are put together into the served folder
# KOVEX_WEB_DIR by its assemble.cmake, and its tests are run by node's own test runner.
set(KOVEX_WEB_DIR "${CMAKE_BINARY_DIR}/web" CACHE INTERNAL "Folder the web pages are assembled into")
# Node is required, not optional: scripts/setup installs Debian's nodejs.
find_program(KOVEX_NODE NAMES node nodejs REQUIRED)

# kovex_web_page(NAME <name> TARGET <target> OUTPUTS <files…> SOURCES <files…> [DEFINES <-DX=Y…>])
# runs assemble.cmake of the calling folder for OUTPUTS and registers its tests/*.test.js as
# web.<name>.<test>.
function(kovex_web_page)
    cmake_parse_arguments(PAGE "" "NAME;TARGET;COMMENT" "OUTPUTS;SOURCES;DEFINES" ${ARGN})
    add_custom_command(
        OUTPUT ${PAGE_OUTPUTS}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DOUT_DIR=${KOVEX_WEB_DIR}
            ${PAGE_DEFINES} -P ${CMAKE_CURRENT_SOURCE_DIR}/assemble.cmake
        DEPENDS ${PAGE_SOURCES} index.html.in assemble.cmake
        COMMENT "${PAGE_COMMENT}"
        VERBATIM)
    add_custom_target(${PAGE_TARGET} ALL DEPENDS ${PAGE_OUTPUTS})
    file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.test.js")
    foreach(test_file IN LISTS tests)
        get_filename_component(test_name "${test_file}" NAME_WE)
        add_test(NAME web.${PAGE_NAME}.${test_name} COMMAND ${KOVEX_NODE} --test ${test_file}
            WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        set_tests_properties(web.${PAGE_NAME}.${test_name} PROPERTIES TIMEOUT 60)
    endforeach()
endfunction()
