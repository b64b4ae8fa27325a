target_sources(ls_game PRIVATE
  src/host/ADManager.cpp
  src/host/AdPlacement.cpp
)
