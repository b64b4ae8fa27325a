ls_test_suite(combat_tests
  tests/combat/HelicopterTest.cpp
  tests/combat/GunTest.cpp
)
