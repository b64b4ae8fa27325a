ls_test_suite(scene_tests
  tests/scene/Probe.cpp
  tests/scene/SceneTest.cpp
  tests/scene/SceneLimitsTest.cpp
)
target_compile_definitions(scene_tests PRIVATE LS_SCENE_DATA="${CMAKE_SOURCE_DIR}/tests/scene/data")
