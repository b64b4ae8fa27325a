ls_test_suite(sound_tests
  tests/sound/SoundControllerTest.cpp
)
