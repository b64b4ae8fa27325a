target_sources(ls_platform PRIVATE
  src/platform/scene/SceneManager.cpp
)
