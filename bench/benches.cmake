# Benchmarks: each area lists its programs in bench/<area>.cmake with ls_bench(<name> <sources…>).
function(ls_bench name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${LS_WARNINGS})
  target_link_libraries(${name} PRIVATE ls_game ls_platform benchmark::benchmark)
endfunction()

file(GLOB ls_bench_lists ${CMAKE_SOURCE_DIR}/bench/*.bench.cmake)
foreach(list ${ls_bench_lists})
  include(${list})
endforeach()
