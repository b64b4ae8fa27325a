ls_test_suite(app_tests
  tests/app/AudioTest.cpp
  tests/app/InputTest.cpp
  tests/app/PlayerSettingsTest.cpp
  tests/app/ScenarioTest.cpp
  tests/app/AppTest.cpp
  tests/app/HighwaySceneTest.cpp
  tests/app/DataDirTest.cpp
  tests/app/PackagedDataTest.cpp
  tests/app/OptionsTest.cpp
  tests/app/UserDirsTest.cpp
  tests/app/ReferenceFrameTest.cpp
  tests/app/ReplayTest.cpp
  tests/app/ReplaySafetyTest.cpp
  tests/app/AutoplayTest.cpp
  tests/app/GhostTest.cpp
)
target_link_libraries(app_tests PRIVATE ls_app SDL2::SDL2)
target_include_directories(app_tests SYSTEM PRIVATE ${STB_INCLUDE_DIR})
