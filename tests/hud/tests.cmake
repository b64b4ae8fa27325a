ls_test_suite(hud_tests
  tests/run/RunFixture.cpp
  tests/hud/ControlsTest.cpp
  tests/hud/LevelFlowTest.cpp
  tests/hud/ResultsTest.cpp
  tests/hud/TiltHintTest.cpp
)
