# Puts the live-TV page together (run with cmake -P): SOURCE_DIR is this folder, OUT_DIR the
# served folder ("web/tv" of the build), TV_NAME the channel's display name, HLS_JS the hls.js
# player script when there is one. The head script and the main script are inlined into
# index.html; the player module and hls.js are copied as they are.
set(KOVEX_TV_HEAD_PARTS page/head.js)
set(KOVEX_TV_MAIN_PARTS page/bridge.js page/player.js page/gestures.js page/main.js)
foreach(section IN ITEMS HEAD MAIN)
    set(KOVEX_TV_${section} "")
    foreach(part IN LISTS KOVEX_TV_${section}_PARTS)
        file(READ "${SOURCE_DIR}/${part}" text)
        string(APPEND KOVEX_TV_${section} "${text}")
    endforeach()
endforeach()
set(KOVEX_TV_DISPLAY_NAME "${TV_NAME}")
configure_file("${SOURCE_DIR}/index.html.in" "${OUT_DIR}/tv/index.html" @ONLY)
file(COPY_FILE "${SOURCE_DIR}/modules/tv_player.js" "${OUT_DIR}/tv/tv_player.js" ONLY_IF_DIFFERENT)
# Both outputs are touched, so that the build sees them newer than the sources they were made from.
file(TOUCH "${OUT_DIR}/tv/index.html" "${OUT_DIR}/tv/tv_player.js")
if(HLS_JS)
    file(MAKE_DIRECTORY "${OUT_DIR}/tv/hls")
    file(COPY_FILE "${HLS_JS}" "${OUT_DIR}/tv/hls/hls.min.js" ONLY_IF_DIFFERENT)
    file(TOUCH "${OUT_DIR}/tv/hls/hls.min.js")
else()
    # A copy left by an earlier build with hls.js would otherwise be served.
    file(REMOVE "${OUT_DIR}/tv/hls/hls.min.js")
endif()
