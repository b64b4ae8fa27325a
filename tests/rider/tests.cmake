ls_test_suite(rider_tests
  tests/rider/RidingTest.cpp
  tests/rider/PickupsTest.cpp
  tests/rider/NitrousTest.cpp
  tests/rider/CameraTest.cpp
  tests/rider/CloseCallTest.cpp
  tests/rider/SoundControllerTest.cpp
)
