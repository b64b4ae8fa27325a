# The in-ride controls, the screens around a run (level flow panels) and the results.
target_sources(ls_game PRIVATE
  src/hud/GameDesign.cpp
  src/hud/UIControl.cpp
  src/hud/BadgeIcons.cpp
  src/hud/EndScoreDisplayer.cpp
  src/hud/RunModeObjects.cpp
  src/hud/SpeedReadout.cpp
  src/hud/SteerButtons.cpp
  src/hud/TiltTuto.cpp
  src/hud/ControlBinding.cpp
  src/hud/ScreenAnchor.cpp
)
