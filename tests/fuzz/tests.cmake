# The fuzz targets. Built with clang and LS_BUILD_FUZZ (make fuzz), each is a libFuzzer binary;
# in every other build each one replays the inputs under tests/fuzz/regressions/<name> as a test,
# so what a fuzzer once found stays fixed.
option(LS_BUILD_FUZZ "Build the libFuzzer targets (clang, with -fsanitize=fuzzer-no-link)" OFF)
foreach(pair scene:FuzzScene scenario:FuzzScenario settings:FuzzSettings store:FuzzStore replay:FuzzReplay)
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 name)
  list(GET parts 1 source)
  if(LS_BUILD_FUZZ)
    add_executable(fuzz_${name} tests/fuzz/${source}.cpp)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} tests/fuzz/${source}.cpp tests/fuzz/ReplayMain.cpp)
    add_test(NAME fuzz_regressions.${name} COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/regressions/${name})
    set_tests_properties(fuzz_regressions.${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 300)
  endif()
  target_compile_options(fuzz_${name} PRIVATE ${LS_WARNINGS})
  target_link_libraries(fuzz_${name} PRIVATE ls_app ls_game ls_platform nlohmann_json::nlohmann_json)
endforeach()
