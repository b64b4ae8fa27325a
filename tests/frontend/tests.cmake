ls_test_suite(frontend_tests
  tests/frontend/TweensTest.cpp
)
