# Installing like a desktop game:
#   bin/lanesplitter                                   the executable
#   share/lanesplitter/                                the game data (it finds it beside bin/)
#   share/applications/, share/metainfo/, share/icons/ the menu entry, the software-centre entry, icons
# and the Debian package built from the same rules with CPack (make deb).
include(GNUInstallDirs)

set(LS_APP_ID org.lanesplitter.LaneSplitter)
set(LS_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(LS_ICON_SIZES 16 22 24 32 48 64 128 256 512)

install(TARGETS lanesplitter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The scene generator under assets/tools is a developer's tool, not game data.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lanesplitter
  PATTERN tools EXCLUDE)
install(FILES ${LS_DIST_DIR}/${LS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LS_DIST_DIR}/${LS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${LS_ICON_SIZES})
  install(FILES ${LS_DIST_DIR}/icons/${size}/${LS_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${LS_DIST_DIR}/icons/${LS_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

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
set(CPACK_PACKAGE_DESCRIPTION "Ride down an endless road through traffic: steer, brake and boost
with nitrous, collect coins and pickups, score close calls past cars and fire missiles at
helicopters, in four environments and three modes.")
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
