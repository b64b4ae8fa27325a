# Installing like a desktop game (the layout of Debian's games):
#   games/lanesplitter                                  the executable
#   share/games/lanesplitter/                           the game data
#   share/applications/, share/metainfo/, share/icons/  the menu entry, the software-centre entry, icons
#   share/man/man6/lanesplitter.6.gz                    the manual page, made from --help
#   share/doc/lanesplitter/                             the licence (copyright) and the changelog
# -DCMAKE_INSTALL_BINDIR=bin -DCMAKE_INSTALL_DATADIR=share gives the plain layout instead. The
# executable finds its data at the same place relative to its own folder wherever the tree is put
# (LS_INSTALL_DATADIR, compiled in); the menu entry, icons and software-centre data go where
# desktops look whatever the data folder is. The Debian package is built from the same rules with
# CPack (make deb).
# (A build folder configured before the games layout holds GNUInstallDirs' own defaults, which are
# taken as unset, once.)
if(NOT DEFINED CACHE{LS_GAMES_LAYOUT})
  foreach(dir BINDIR DATADIR)
    get_property(help CACHE CMAKE_INSTALL_${dir} PROPERTY HELPSTRING)
    if(help MATCHES "^(User executables|Read-only architecture-independent data) \\(")
      unset(CMAKE_INSTALL_${dir} CACHE)
    endif()
  endforeach()
  set(LS_GAMES_LAYOUT ON CACHE INTERNAL "the install layout's defaults are the games layout")
endif()
set(CMAKE_INSTALL_BINDIR games CACHE PATH "Where the executable goes (relative to the prefix)")
set(CMAKE_INSTALL_DATADIR share/games CACHE PATH "The folder the game's data folder goes in")
include(GNUInstallDirs)

set(LS_APP_ID org.lanesplitter.LaneSplitter)
set(LS_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(LS_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(LS_DESKTOP_DIR ${CMAKE_INSTALL_DATAROOTDIR})

# The data folder as the executable sees it: a path relative to its own folder, never the build
# machine's (the same build installs anywhere and stays reproducible).
set(LS_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/lanesplitter)
file(RELATIVE_PATH LS_INSTALL_DATADIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${LS_DATA_INSTALL_DIR})
if(IS_ABSOLUTE ${CMAKE_INSTALL_DATADIR})
  file(RELATIVE_PATH LS_INSTALL_DATADIR ${CMAKE_INSTALL_FULL_BINDIR} ${LS_DATA_INSTALL_DIR})
endif()
target_compile_definitions(ls_app PRIVATE LS_INSTALL_DATADIR="${LS_INSTALL_DATADIR}")

install(TARGETS lanesplitter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The scene generator under assets/tools is a developer's tool, not game data.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${LS_DATA_INSTALL_DIR}
  PATTERN tools EXCLUDE)
install(FILES ${LS_DIST_DIR}/${LS_APP_ID}.desktop DESTINATION ${LS_DESKTOP_DIR}/applications)
install(FILES ${LS_DIST_DIR}/${LS_APP_ID}.metainfo.xml DESTINATION ${LS_DESKTOP_DIR}/metainfo)
foreach(size ${LS_ICON_SIZES})
  install(FILES ${LS_DIST_DIR}/icons/${size}/${LS_APP_ID}.png
    DESTINATION ${LS_DESKTOP_DIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${LS_DIST_DIR}/icons/${LS_APP_ID}.svg DESTINATION ${LS_DESKTOP_DIR}/icons/hicolor/scalable/apps)

# The manual page is written from the built program's --help, so the two never disagree; the
# changelog and the licence go with it. (A cross-build cannot run its program: no manual page.)
find_package(Python3 COMPONENTS Interpreter)
set(LS_DOCS_DIR ${CMAKE_BINARY_DIR}/docs)
set(LS_DOCS_SCRIPT ${LS_DIST_DIR}/docs.py)
if(Python3_FOUND AND NOT CMAKE_CROSSCOMPILING)
  add_custom_command(OUTPUT ${LS_DOCS_DIR}/lanesplitter.6.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LS_DOCS_DIR}
    COMMAND Python3::Interpreter ${LS_DOCS_SCRIPT} man $<TARGET_FILE:lanesplitter> ${LS_DIST_DIR}/changelog
      ${LS_DOCS_DIR}/lanesplitter.6.gz
    DEPENDS lanesplitter ${LS_DOCS_SCRIPT} ${LS_DIST_DIR}/changelog
    COMMENT "Writing the manual page from --help" VERBATIM)
  add_custom_command(OUTPUT ${LS_DOCS_DIR}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LS_DOCS_DIR}
    COMMAND Python3::Interpreter ${LS_DOCS_SCRIPT} gzip ${LS_DIST_DIR}/changelog ${LS_DOCS_DIR}/changelog.gz
    DEPENDS ${LS_DOCS_SCRIPT} ${LS_DIST_DIR}/changelog VERBATIM)
  add_custom_target(ls_docs ALL DEPENDS ${LS_DOCS_DIR}/lanesplitter.6.gz ${LS_DOCS_DIR}/changelog.gz)
  install(FILES ${LS_DOCS_DIR}/lanesplitter.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${LS_DOCS_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lanesplitter)
endif()
install(FILES ${LS_DIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lanesplitter)

# --- the Debian package -------------------------------------------------------------------------
# Depends: dpkg-shlibdeps reads it off the shared libraries the executable links. What it cannot
# see is added by hand: the CJK font the interface draws with (found through fontconfig) and the
# GL and EGL loaders that libepoxy and SDL open at run time.
set(LS_FONT_PACKAGE fonts-wqy-microhei)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanesplitter)
set(CPACK_PACKAGE_VENDOR "Lane Splitter developers")
set(CPACK_PACKAGE_CONTACT "Lane Splitter developers <dev@lanesplitter.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D motorbike traffic racer")
# Lines of the long description stay under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Ride down an endless road through traffic: steer, brake and
boost with nitrous, collect coins and pickups, score close calls past cars
and fire missiles at helicopters, in four environments and three modes.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LS_FONT_PACKAGE}, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
