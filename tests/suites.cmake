# One GoogleTest executable per area; each area lists its files in tests/<area>/tests.cmake with
#   ls_test_suite(<name> <sources…>)
set(LS_TEST_TMPDIR ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${LS_TEST_TMPDIR})
function(ls_test_suite name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${LS_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE LS_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  target_link_libraries(${name} PRIVATE ls_game ls_platform GTest::gtest GTest::gtest_main
    nlohmann_json::nlohmann_json SQLite::SQLite3)
  # Each build folder's tests keep their temporary files in a folder of its own: suites run at
  # once from other checkouts on the same machine never meet in /tmp under the same names.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy"
    ENVIRONMENT_MODIFICATION "TEST_TMPDIR=set:${LS_TEST_TMPDIR}/")
endfunction()

file(GLOB ls_test_areas LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
foreach(area ${ls_test_areas})
  if(EXISTS ${area}/tests.cmake)
    include(${area}/tests.cmake)
  endif()
endforeach()
