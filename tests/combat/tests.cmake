ls_test_suite(combat_tests
  tests/combat/HelicopterTest.cpp
  tests/combat/GunTest.cpp
  tests/combat/RouteTest.cpp
)
