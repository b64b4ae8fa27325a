ls_test_suite(garage_tests
  tests/garage/GarageTest.cpp
)
