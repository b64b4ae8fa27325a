# The phone build (the Gradle project in android/ runs this build with the NDK's CMake toolchain).
# The libraries are built for each ABI beforehand and found under CMAKE_FIND_ROOT_PATH
# (docs/android.md); they get the target names the desktop build's find_package calls give, so
# the rest of the build is the same for both. OpenGL ES 3.0 comes with the system (no libepoxy:
# android/include holds a stand-in for its header), and there is no font configuration: the
# package carries the default font in its data.
function(ls_android_library name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${A_LIBS}")
endfunction()

find_package(SDL2 REQUIRED)  # SDL2's own package file: SDL2::SDL2
find_package(Bullet REQUIRED)
ls_android_library(PkgConfig::BULLET INCLUDES "${BULLET_INCLUDE_DIRS}" LIBS "${BULLET_LIBRARIES}")
find_library(LS_GLES3 GLESv3 REQUIRED)
find_library(LS_EGL EGL REQUIRED)
ls_android_library(PkgConfig::EPOXY INCLUDES "${CMAKE_SOURCE_DIR}/android/include" LIBS "${LS_GLES3};${LS_EGL}")
ls_android_library(PkgConfig::FONTCONFIG)
find_package(Freetype REQUIRED)
find_package(harfbuzz CONFIG REQUIRED)  # HarfBuzz's own package file: harfbuzz::harfbuzz
ls_android_library(PkgConfig::HARFBUZZ LIBS harfbuzz::harfbuzz)
find_path(LS_UNIBREAK_INCLUDE_DIR linebreak.h REQUIRED)
find_library(LS_UNIBREAK unibreak REQUIRED)
ls_android_library(PkgConfig::UNIBREAK INCLUDES "${LS_UNIBREAK_INCLUDE_DIR}" LIBS "${LS_UNIBREAK}")
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(LS_ANDROID android REQUIRED)
find_library(LS_ANDROID_LOG log REQUIRED)

# The data is the package's own assets, which SDL opens by their names relative to the package.
set(LS_PACKAGED_DATADIR "")
