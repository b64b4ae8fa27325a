# docs/names.md is what scripts/names.py writes for today's components and scenes.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME docs.names_current COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/names.py --check)
