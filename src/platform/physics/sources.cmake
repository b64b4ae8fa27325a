target_sources(ls_platform PRIVATE
  src/platform/physics/PhysicsWorld.cpp
)
