target_sources(ls_platform PRIVATE
  src/platform/physics/BoxGeometry.cpp
  src/platform/physics/Collider.cpp
  src/platform/physics/PhysicsBodies.cpp
  src/platform/physics/PhysicsContacts.cpp
  src/platform/physics/PhysicsQueries.cpp
  src/platform/physics/PhysicsWorld.cpp
  src/platform/physics/Rigidbody.cpp
)
