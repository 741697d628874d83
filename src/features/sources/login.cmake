# Files of this area, relative to src/features.
list(APPEND KOVEX_FEATURES_SOURCES
    src/login/login_links.cpp
    src/login/login_render.cpp
    src/login/login_view.cpp
    src/login/login_view_port.cpp
)
list(APPEND KOVEX_FEATURES_TESTS
    tests/login/login_render_test.cpp
    tests/login/login_view_test.cpp
)

# The sign-in screen's links open pages of the web application at this address.
set(KOVEX_WEB_APP_URL "https://app.kovex.example" CACHE STRING "The web application's base address (sign-in links)")
set_property(SOURCE src/login/login_links.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "KOVEX_WEB_APP_URL=\"${KOVEX_WEB_APP_URL}\"")

# The login tests drive the application state's harness and compare snapshots kept beside them.
set(KOVEX_LOGIN_VIEW_TESTS tests/login/login_render_test.cpp tests/login/login_view_test.cpp)
kovex_features_view_tests(SNAPSHOTS tests/login/snapshots
    SOURCES ${KOVEX_LOGIN_VIEW_TESTS}
    INCLUDES "${PROJECT_SOURCE_DIR}/src/app/tests")
set_property(SOURCE ${KOVEX_LOGIN_VIEW_TESTS} APPEND PROPERTY COMPILE_DEFINITIONS
    "KOVEX_WEB_APP_URL=\"${KOVEX_WEB_APP_URL}\"")
