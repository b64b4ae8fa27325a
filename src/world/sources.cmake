target_sources(ls_game PRIVATE
  src/world/GroundController.cpp
  src/world/RoadGenerator.cpp
  src/world/TrafficGenerator.cpp
  src/world/trafficCar.cpp
  src/world/traffic.cpp
  src/world/JustOneHeavyVechileOnScene.cpp
)
