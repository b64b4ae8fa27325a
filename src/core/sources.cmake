target_sources(ls_game PRIVATE
  src/core/TotalCoins.cpp
)
