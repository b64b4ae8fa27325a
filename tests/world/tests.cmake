ls_test_suite(world_tests
  tests/world/RoadTest.cpp
  tests/world/TrafficTest.cpp
  tests/world/SceneryTest.cpp
  tests/world/GraphicsQualityTest.cpp
)
