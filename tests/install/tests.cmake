# The installed game: the menu entry and software-centre data pass the desktop's own validators,
# and the Debian package built from this build folder passes lintian, installs with dpkg, runs a
# scenario from games/ and goes away. A test whose tool is missing (scripts/install-deps installs
# them) is skipped, not passed.
set(ls_install_dir ${CMAKE_SOURCE_DIR}/tests/install)
add_test(NAME install.desktop_entry
  COMMAND ${ls_install_dir}/validate.sh desktop-file-validate ${LS_DIST_DIR}/${LS_APP_ID}.desktop)
add_test(NAME install.metainfo
  COMMAND ${ls_install_dir}/validate.sh appstreamcli validate --no-net ${LS_DIST_DIR}/${LS_APP_ID}.metainfo.xml)
set_tests_properties(install.desktop_entry install.metainfo PROPERTIES SKIP_RETURN_CODE 77)
# A sanitizer build is no build to ship: the package is made and tried from the others. It is
# made once, in the suite's own temporary folder, for the tests that try it.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(ls_package_out ${CMAKE_BINARY_DIR}/Testing/Temporary/package)
  set(ls_package_test ${ls_install_dir}/package-test.sh)
  add_test(NAME install.package_make COMMAND ${ls_package_test} make ${CMAKE_BINARY_DIR} ${ls_package_out})
  add_test(NAME install.package_clean COMMAND ${ls_package_test} clean ${ls_package_out})
  add_test(NAME install.package
    COMMAND ${ls_package_test} install ${ls_package_out} ${CMAKE_SOURCE_DIR}/tests/scenarios/highway_level1_win.json
      ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  add_test(NAME install.lintian COMMAND ${ls_package_test} lint ${ls_package_out})
  set_tests_properties(install.package_make PROPERTIES FIXTURES_SETUP ls_package RESOURCE_LOCK cpack TIMEOUT 300)
  set_tests_properties(install.package_clean PROPERTIES FIXTURES_CLEANUP ls_package)
  set_tests_properties(install.package install.lintian PROPERTIES FIXTURES_REQUIRED ls_package TIMEOUT 300)
  set_tests_properties(install.package_make install.package install.lintian PROPERTIES
    ENVIRONMENT "SDL_AUDIODRIVER=dummy" SKIP_RETURN_CODE 77)
endif()
