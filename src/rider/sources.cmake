target_sources(ls_game PRIVATE
  src/rider/playerBIKEControl.cpp
  src/rider/coinControl.cpp
  src/rider/NitrousIndicator.cpp
  src/rider/BIKECamera.cpp
  src/rider/CockpitView.cpp
  src/rider/CloseCall.cpp
  src/rider/CrashTumble.cpp
  src/rider/ResumeGrace.cpp
  src/rider/RideSounds.cpp
  src/rider/SpeedStreaks.cpp
  src/rider/StopTyreSript.cpp
  src/rider/editSteer.cpp
  src/rider/test.cpp
)
