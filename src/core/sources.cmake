target_sources(ls_game PRIVATE
  src/core/RunSettings.cpp
  src/core/TotalCoins.cpp
)
