# The sound player and the sounds it plays, made in code.
target_sources(ls_game PRIVATE
  src/sound/GameSounds.cpp
  src/sound/SoundController.cpp
)
