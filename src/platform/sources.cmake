# Engine core.
target_sources(ls_platform PRIVATE
  src/platform/Assets.cpp
  src/platform/AtomicFile.cpp
  src/platform/Component.cpp
  src/platform/Config.cpp
  src/platform/DataFiles.cpp
  src/platform/EngineServices.cpp
  src/platform/Log.cpp
  src/platform/Math.cpp
  src/platform/SteadyMath.cpp
  src/platform/Object.cpp
  src/platform/Reflection.cpp
  src/platform/Scheduler.cpp
  src/platform/SettingsStore.cpp
  src/platform/SqliteStore.cpp
  src/platform/StoreLock.cpp
  src/platform/StoreRescue.cpp
  src/platform/Tween.cpp
  src/platform/Value.cpp
  src/platform/World.cpp
)
# Each service keeps its own list.
include(src/platform/physics/sources.cmake)
include(src/platform/scene/sources.cmake)
include(src/platform/render/sources.cmake)
include(src/platform/ui/sources.cmake)
include(src/platform/audio/sources.cmake)
include(src/platform/input/sources.cmake)
include(src/platform/host/sources.cmake)
include(src/platform/net/sources.cmake)
