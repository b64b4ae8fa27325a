target_sources(ls_platform PRIVATE
  src/platform/render/Animation.cpp
  src/platform/render/Badge.cpp
  src/platform/render/BlobShadow.cpp
  src/platform/render/Camera.cpp
  src/platform/render/ColorJson.cpp
  src/platform/render/GlEffects.cpp
  src/platform/render/GlMeshPass.cpp
  src/platform/render/GlRenderer.cpp
  src/platform/render/GlResources.cpp
  src/platform/render/FullScreen.cpp
  src/platform/render/Graphics.cpp
  src/platform/render/Light.cpp
  src/platform/render/Mesh.cpp
  src/platform/render/ParticleSystem.cpp
  src/platform/render/Renderer.cpp
  src/platform/render/SceneTarget.cpp
  src/platform/render/ShadowMap.cpp
  src/platform/render/TextMesh.cpp
  src/platform/render/Texture.cpp
  src/platform/render/ViewBuilder.cpp
)
# The shaders, one stage a file, embedded as text (see shaders/README.md).
set(LS_SHADERS
  depth.frag depth.vert
  flat.frag flat.vert
  mesh.frag mesh.vert
  pass.frag pass.vert
  sky.frag sky.vert
)
include(cmake/EmbedShaders.cmake)
ls_embed_shaders(ls_platform ${CMAKE_SOURCE_DIR}/src/platform/render/shaders ${LS_SHADERS})
