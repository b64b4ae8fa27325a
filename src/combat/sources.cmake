target_sources(ls_game PRIVATE
  src/combat/Player.cpp
  src/combat/Rotator.cpp
  src/combat/RotorSound.cpp
  src/combat/Missile.cpp
  src/combat/SkillattackScript.cpp
  src/combat/EnemyBehavior.cpp
  src/combat/HelicopterRoute.cpp
)
