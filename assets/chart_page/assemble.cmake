# Puts the chart page together (run with cmake -P): SOURCE_DIR is this folder, OUT_DIR the
# served folder ("web/chart" of the build), FONT_DIR the Inter faces. The head script and the
# main script go into index.html, the kit's parts into its bundle; modules are copied as they are.
set(head_parts page/head.js)
set(main_parts page/bridge.js page/provider.js page/broker.js page/watchlists.js page/picker.js page/workspace.js
    page/gestures.js page/main.js)
set(bundle_parts kit/loader.js kit/kit.js)

function(join_parts out)
    set(text "")
    foreach(part IN LISTS ARGN)
        file(READ "${SOURCE_DIR}/${part}" body)
        string(APPEND text "${body}")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

join_parts(KOVEX_PAGE_HEAD ${head_parts})
join_parts(KOVEX_PAGE_MAIN ${main_parts})
configure_file("${SOURCE_DIR}/index.html.in" "${OUT_DIR}/chart/index.html" @ONLY)
# Every output is touched, so that the build sees it newer than the sources it was made from.
file(TOUCH "${OUT_DIR}/chart/index.html")
join_parts(bundle ${bundle_parts})
file(WRITE "${OUT_DIR}/chart/zazo/zazo.bundle.js" "${bundle}")
file(COPY_FILE "${SOURCE_DIR}/kit/monaco.js" "${OUT_DIR}/chart/zazo/zazo.monaco.js" ONLY_IF_DIFFERENT)
file(TOUCH "${OUT_DIR}/chart/zazo/zazo.monaco.js")
file(GLOB modules "${SOURCE_DIR}/modules/*.js")
foreach(module IN LISTS modules)
    get_filename_component(name "${module}" NAME)
    file(COPY_FILE "${module}" "${OUT_DIR}/chart/${name}" ONLY_IF_DIFFERENT)
    file(TOUCH "${OUT_DIR}/chart/${name}")
endforeach()
file(MAKE_DIRECTORY "${OUT_DIR}/fonts")
foreach(face Regular Medium SemiBold Bold)
    file(COPY_FILE "${FONT_DIR}/Inter-${face}.otf" "${OUT_DIR}/fonts/Inter-${face}.ttf" ONLY_IF_DIFFERENT)
    file(TOUCH "${OUT_DIR}/fonts/Inter-${face}.ttf")
endforeach()
