target_sources(ls_platform PRIVATE
  src/platform/input/Input.cpp
  src/platform/input/SdlEvents.cpp
)
