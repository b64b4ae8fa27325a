# The installed game: the menu entry and software-centre data pass the desktop's own validators,
# and the Debian package built from this build folder installs, runs a scenario and goes away.
# A test whose tool is missing (scripts/install-deps installs them) is skipped, not passed.
set(ls_install_dir ${CMAKE_SOURCE_DIR}/tests/install)
add_test(NAME install.desktop_entry
  COMMAND ${ls_install_dir}/validate.sh desktop-file-validate ${LS_DIST_DIR}/${LS_APP_ID}.desktop)
add_test(NAME install.metainfo
  COMMAND ${ls_install_dir}/validate.sh appstreamcli validate --no-net ${LS_DIST_DIR}/${LS_APP_ID}.metainfo.xml)
set_tests_properties(install.desktop_entry install.metainfo PROPERTIES SKIP_RETURN_CODE 77)
# A sanitizer build is no build to ship: the package is made and tried from the others.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_test(NAME install.package
    COMMAND ${ls_install_dir}/package-test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/tests/scenarios/highway_level1_win.json)
  set_tests_properties(install.package PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 300
    SKIP_RETURN_CODE 77 RESOURCE_LOCK cpack)
endif()
