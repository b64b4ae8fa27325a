target_sources(ls_platform PRIVATE
  src/platform/ui/Widgets.cpp
)
