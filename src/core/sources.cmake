target_sources(ls_game PRIVATE
  src/core/GraphicsQuality.cpp
  src/core/PlayerSettings.cpp
  src/core/RunSettings.cpp
  src/core/TotalCoins.cpp
  src/core/RunState.cpp
  src/core/DailyChallenge.cpp
)
