# One GoogleTest executable per area; each area lists its files in tests/<area>/tests.cmake with
#   ls_test_suite(<name> <sources…>)
function(ls_test_suite name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${LS_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE LS_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  target_link_libraries(${name} PRIVATE ls_game ls_platform GTest::gtest GTest::gtest_main
    nlohmann_json::nlohmann_json SQLite::SQLite3)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

file(GLOB ls_test_areas LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
foreach(area ${ls_test_areas})
  if(EXISTS ${area}/tests.cmake)
    include(${area}/tests.cmake)
  endif()
endforeach()
