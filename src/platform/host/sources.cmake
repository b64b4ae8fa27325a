target_sources(ls_platform PRIVATE
  src/platform/host/HostBridge.cpp
  src/platform/host/ScriptedHost.cpp
  src/platform/host/DesktopHost.cpp
  src/platform/host/AndroidHost.cpp
)
if(EMSCRIPTEN)
  target_sources(ls_platform PRIVATE src/platform/host/WebHost.cpp src/platform/host/WebStorage.cpp)
endif()
