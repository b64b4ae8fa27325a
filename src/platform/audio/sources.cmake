target_sources(ls_platform PRIVATE
  src/platform/audio/Audio.cpp
  src/platform/audio/ClipSynth.cpp
)
