target_sources(ls_platform PRIVATE
  src/platform/host/HostBridge.cpp
  src/platform/host/ScriptedHost.cpp
  src/platform/host/DesktopHost.cpp
  src/platform/host/AndroidHost.cpp
)
