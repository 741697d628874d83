# Files of this area, relative to src/app. The SVG drawings under assets/ and the web pages are embedded in the
# program image: a generated assembly file places each file's bytes with .incbin, and a generated
# C++ table maps each asset path to them. The globs follow added and removed files; a changed file
# re-assembles the embedding through its object's dependencies.
set(KOVEX_ASSETS_ROOT "${PROJECT_SOURCE_DIR}/assets")
file(GLOB_RECURSE KOVEX_APP_OWN_ASSET_FILES CONFIGURE_DEPENDS "${KOVEX_ASSETS_ROOT}/app/*.svg")
file(GLOB KOVEX_KIT_ICON_FILES CONFIGURE_DEPENDS "${KOVEX_ASSETS_ROOT}/icons/*.svg")
list(SORT KOVEX_APP_OWN_ASSET_FILES)
list(SORT KOVEX_KIT_ICON_FILES)

set(KOVEX_ASSET_INCBINS "")
set(KOVEX_ASSET_EXTERNS "")
set(KOVEX_APP_OWN_ASSET_ENTRIES "")
set(KOVEX_KIT_ICON_ENTRIES "")
set(KOVEX_WEB_PAGE_ENTRIES "")
# Appends one embedded file (`file`, served under `path`, its symbols named from `prefix`) to the
# generated texts, its entry to `entries`. The two folders share paths, hence the prefix.
function(kovex_embed_asset file path prefix entries)
    string(MAKE_C_IDENTIFIER "${prefix}_${path}" symbol)
    string(APPEND KOVEX_ASSET_INCBINS "EMBED(${symbol}, \"${file}\")\n")
    string(APPEND KOVEX_ASSET_EXTERNS
        "extern \"C\" std::uint8_t const ${symbol}_start[];\nextern \"C\" std::uint8_t const ${symbol}_end[];\n")
    set(list_text "${${entries}}")
    string(APPEND list_text "    { \"${path}\", ${symbol}_start, ${symbol}_end },\n")
    set(${entries} "${list_text}" PARENT_SCOPE)
    set(KOVEX_ASSET_INCBINS "${KOVEX_ASSET_INCBINS}" PARENT_SCOPE)
    set(KOVEX_ASSET_EXTERNS "${KOVEX_ASSET_EXTERNS}" PARENT_SCOPE)
endfunction()
foreach(file IN LISTS KOVEX_APP_OWN_ASSET_FILES)
    file(RELATIVE_PATH path "${KOVEX_ASSETS_ROOT}/app" "${file}")
    kovex_embed_asset("${file}" "${path}" kovex_app_asset KOVEX_APP_OWN_ASSET_ENTRIES)
endforeach()
foreach(file IN LISTS KOVEX_KIT_ICON_FILES)
    file(RELATIVE_PATH path "${KOVEX_ASSETS_ROOT}" "${file}")
    kovex_embed_asset("${file}" "${path}" kovex_kit_icon KOVEX_KIT_ICON_ENTRIES)
endforeach()

# The web pages (the chart and live-TV pages), put together into the build's web folder by their
# own targets, are embedded under "web/…" in a table of their own.
include(${PROJECT_SOURCE_DIR}/cmake/KovexWebPages.cmake)
file(GLOB KOVEX_CHART_PAGE_MODULES CONFIGURE_DEPENDS "${KOVEX_ASSETS_ROOT}/chart_page/modules/*.js")
set(KOVEX_WEB_PAGE_PATHS chart/index.html chart/zazo/zazo.bundle.js chart/zazo/zazo.monaco.js tv/index.html
    tv/tv_player.js)
foreach(module IN LISTS KOVEX_CHART_PAGE_MODULES)
    get_filename_component(name "${module}" NAME)
    list(APPEND KOVEX_WEB_PAGE_PATHS "chart/${name}")
endforeach()
foreach(face Bold Medium Regular SemiBold)
    list(APPEND KOVEX_WEB_PAGE_PATHS "fonts/Inter-${face}.ttf")
endforeach()
# The live TV's HLS player, installed by scripts/setup; without it the page says it cannot play
# the stream. The TV page's build copies it where it is found at configure time.
set(KOVEX_HLS_JS "${PROJECT_SOURCE_DIR}/.cache/npm/node_modules/hls.js/dist/hls.min.js"
    CACHE FILEPATH "hls.js player script served to the live-TV page")
if(EXISTS "${KOVEX_HLS_JS}")
    set(KOVEX_TV_HAS_HLS ON CACHE INTERNAL "Whether the live-TV page is served hls.js")
    list(APPEND KOVEX_WEB_PAGE_PATHS "tv/hls/hls.min.js")
else()
    set(KOVEX_TV_HAS_HLS OFF CACHE INTERNAL "Whether the live-TV page is served hls.js")
    message(STATUS "hls.js not found at ${KOVEX_HLS_JS} (run scripts/setup): the live TV cannot play streams")
endif()
list(SORT KOVEX_WEB_PAGE_PATHS)
set(KOVEX_WEB_PAGE_FILES "")
foreach(path IN LISTS KOVEX_WEB_PAGE_PATHS)
    list(APPEND KOVEX_WEB_PAGE_FILES "${KOVEX_WEB_DIR}/${path}")
    kovex_embed_asset("${KOVEX_WEB_DIR}/${path}" "web/${path}" kovex_web_page KOVEX_WEB_PAGE_ENTRIES)
endforeach()

configure_file(src/assets/embedded_assets.S.in ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.S @ONLY)
configure_file(src/assets/embedded_asset_tables.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/embedded_asset_tables.cpp @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.S PROPERTIES
    OBJECT_DEPENDS "${KOVEX_APP_OWN_ASSET_FILES};${KOVEX_KIT_ICON_FILES};${KOVEX_WEB_PAGE_FILES}")

list(APPEND KOVEX_APP_SOURCES
    ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.S
    ${CMAKE_CURRENT_BINARY_DIR}/embedded_asset_tables.cpp
    src/assets/asset_lookup.cpp
    src/assets/kit_icon_asset.cpp
    src/assets/app_assets.cpp
    src/assets/app_asset_source.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/app_assets_test.cpp
)
