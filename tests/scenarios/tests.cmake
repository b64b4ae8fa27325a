# Every scenario script in this folder is one test: lanesplitter --headless --scenario FILE.
file(GLOB ls_scenario_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.json)
foreach(file ${ls_scenario_files})
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME scenario.${name} COMMAND lanesplitter --headless --scenario ${file})
  set_tests_properties(scenario.${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 300)
endforeach()
