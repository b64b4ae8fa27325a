target_sources(ls_game PRIVATE
  src/run/GamePlayController.cpp
  src/run/FixedRunChoice.cpp
  src/run/Lifetime.cpp
)
