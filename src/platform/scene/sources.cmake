target_sources(ls_platform PRIVATE
  src/platform/scene/SceneBuilder.cpp
  src/platform/scene/SceneJson.cpp
  src/platform/scene/SceneManager.cpp
  src/platform/scene/SceneFields.cpp
  src/platform/scene/SceneReader.cpp
  src/platform/scene/SceneReferences.cpp
  src/platform/scene/SceneValue.cpp
)
