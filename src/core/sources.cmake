target_sources(ls_game PRIVATE
  src/core/PlayerSettings.cpp
  src/core/RunSettings.cpp
  src/core/TotalCoins.cpp
)
