# Files of this area, relative to src/app: the updater, the user-interface side of self-update.
list(APPEND KOVEX_APP_SOURCES
    src/update/updater.cpp
    src/update/updater_app_state.cpp
)
list(APPEND KOVEX_APP_TESTS
    tests/update/updater_test.cpp
)
# Build settings: the release public keys (base64 texts; none turns updates off) and the signer
# name a program file's signature must carry.
set(KOVEX_UPDATE_RELEASE_KEYS "" CACHE STRING "Release public keys of self-update, base64, ';'-separated")
set(KOVEX_UPDATE_SIGNER_NAME "Kovex" CACHE STRING "The signer name an update's program file must carry")
set(_kovex_key_texts "")
foreach(_kovex_key IN LISTS KOVEX_UPDATE_RELEASE_KEYS)
    string(APPEND _kovex_key_texts "\"${_kovex_key}\",")
endforeach()
set_property(SOURCE src/update/updater.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "KOVEX_UPDATE_RELEASE_KEYS=${_kovex_key_texts}"
    "KOVEX_UPDATE_SIGNER_NAME=\"${KOVEX_UPDATE_SIGNER_NAME}\"")
