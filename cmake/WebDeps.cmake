# The browser build (emcmake): the libraries come from scripts/build-web-deps, which builds them
# for WebAssembly from their Debian sources into a cache and writes where each one is to the file
# named by LS_WEB_DEPS. They get the target names the desktop build's find_package calls give, so
# the rest of the build is the same for both.
if(NOT LS_WEB_DEPS OR NOT EXISTS "${LS_WEB_DEPS}")
  message(FATAL_ERROR "The browser build needs -DLS_WEB_DEPS=<file written by scripts/build-web-deps --cmake>; "
                      "make web does both")
endif()
include("${LS_WEB_DEPS}")

function(ls_web_library name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${A_INCLUDES}" INTERFACE_LINK_LIBRARIES "${A_LIBS}")
endfunction()

ls_web_library(SDL2::SDL2 INCLUDES "${LS_WEB_SDL2}/include/SDL2" LIBS "${LS_WEB_SDL2}/lib/libSDL2.a")
ls_web_library(PkgConfig::BULLET INCLUDES "${LS_WEB_BULLET}/include/bullet"
  LIBS "${LS_WEB_BULLET}/lib/libBulletSoftBody.a;${LS_WEB_BULLET}/lib/libBulletDynamics.a;${LS_WEB_BULLET}/lib/libBulletCollision.a;${LS_WEB_BULLET}/lib/libLinearMath.a")
# WebGL2 functions are linked directly; web/include holds the stand-in for libepoxy's header.
ls_web_library(PkgConfig::EPOXY)
# The page has no font configuration: it carries the default font's file itself.
ls_web_library(PkgConfig::FONTCONFIG)
ls_web_library(Freetype::Freetype INCLUDES "${LS_WEB_FREETYPE}/include/freetype2" LIBS "${LS_WEB_FREETYPE}/lib/libfreetype.a")
ls_web_library(PkgConfig::HARFBUZZ INCLUDES "${LS_WEB_HARFBUZZ}/include/harfbuzz"
  LIBS "${LS_WEB_HARFBUZZ}/lib/libharfbuzz.a;Freetype::Freetype")
# libunibreak's headers with the page's own line breaker (web/unibreak).
add_library(ls_web_unibreak STATIC "${CMAKE_SOURCE_DIR}/web/unibreak/linebreak.c")
target_include_directories(ls_web_unibreak SYSTEM PUBLIC "${LS_WEB_UNIBREAK}/include")
add_library(PkgConfig::UNIBREAK ALIAS ls_web_unibreak)
ls_web_library(glm::glm INCLUDES "${LS_WEB_GLM}/include")
ls_web_library(nlohmann_json::nlohmann_json INCLUDES "${LS_WEB_JSON}/include")
ls_web_library(SQLite::SQLite3 INCLUDES "${LS_WEB_SQLITE}/include" LIBS "${LS_WEB_SQLITE}/lib/libsqlite3.a")
set(STB_INCLUDE_DIR "${LS_WEB_STB}/include/stb")
# The desktop's header-only libraries sit in /usr/include, where every target sees them.
include_directories(SYSTEM "${LS_WEB_GLM}/include" "${LS_WEB_JSON}/include")

# Stand-ins for what the browser's standard library and GL lack (web/include), and C++ exceptions
# thrown and caught as on the desktop.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/include")
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The game reads its data from the page's file system, where the data package puts it.
set(LS_WEB_ASSETS_MOUNT /assets)

# Emscripten's JavaScript tools need acorn, which Debian keeps in /usr/share/nodejs; a node from
# elsewhere does not look there by itself.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
