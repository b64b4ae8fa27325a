ls_test_suite(frontend_tests
  tests/frontend/TweensTest.cpp
  tests/frontend/GarageTest.cpp
)
target_compile_definitions(frontend_tests PRIVATE LS_FRONTEND_DATA="${CMAKE_SOURCE_DIR}/tests/frontend/data")
