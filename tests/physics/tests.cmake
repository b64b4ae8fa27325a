ls_test_suite(physics_tests
  tests/physics/ContactTest.cpp
  tests/physics/BodyTest.cpp
  tests/physics/BoxGeometryTest.cpp
  tests/physics/QueryTest.cpp
  tests/physics/StepChangeTest.cpp
  tests/physics/BulletPassesTest.cpp
)
