target_sources(ls_platform PRIVATE
  src/platform/audio/Audio.cpp
)
