target_sources(ls_game PRIVATE
  src/run/GamePlayController.cpp
  src/run/GameDesign.cpp
  src/run/UIControl.cpp
  src/run/EndScoreDisplayer.cpp
  src/run/FixedRunChoice.cpp
  src/run/RunModeObjects.cpp
  src/run/SpeedReadout.cpp
)
