# The same run in every build: a second build of the game with clang and libc++ (the standard
# library of the web and Android builds), then recordings made by each build played back by the
# other, and every scenario run by the clang build too. See tests/crossbuild/README.md.
set(ls_libcxx_dir ${CMAKE_BINARY_DIR}/libcxx)
set(ls_libcxx_game ${ls_libcxx_dir}/lanesplitter)
add_test(NAME crossbuild.build
  COMMAND ${CMAKE_SOURCE_DIR}/tests/crossbuild/build-libcxx ${CMAKE_SOURCE_DIR} ${ls_libcxx_dir})
# A cold build on two cores takes minutes; ccache makes the next ones cheap.
set_tests_properties(crossbuild.build PROPERTIES FIXTURES_SETUP libcxx_game TIMEOUT 3600)

# A minute of autoplay in each mode, in each environment.
foreach(env 0 1 2 3)
  foreach(mode timed fuel endless)
    add_test(NAME crossbuild.replay.env${env}.${mode}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/crossbuild/replay-across $<TARGET_FILE:lanesplitter> ${ls_libcxx_game}
              ${env} ${mode} ${CMAKE_CURRENT_BINARY_DIR}/crossbuild/env${env}-${mode})
    set_tests_properties(crossbuild.replay.env${env}.${mode} PROPERTIES
      FIXTURES_REQUIRED libcxx_game ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 300)
  endforeach()
endforeach()

# Every scenario (each names its seed, or takes seed 1) passes in the clang build as well.
file(GLOB ls_crossbuild_scenarios CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.json)
foreach(file ${ls_crossbuild_scenarios})
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME crossbuild.scenario.${name} COMMAND ${ls_libcxx_game} --headless --scenario ${file})
  set_tests_properties(crossbuild.scenario.${name} PROPERTIES
    FIXTURES_REQUIRED libcxx_game ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 300)
endforeach()
