target_sources(ls_platform PRIVATE
  src/platform/render/Graphics.cpp
)
