# The object menu: its main items, the bike selection, the shop and the environment choice.
target_sources(ls_game PRIVATE
  src/garage/BIKESelection.cpp
  src/garage/ObjectPick.cpp
  src/garage/mm.cpp
  src/garage/levelSelection.cpp
  src/garage/LoadingSpin.cpp
  src/garage/store.cpp
  src/garage/buyPopUP.cpp
  src/garage/PurchaseItems.cpp
  src/garage/freeCoinsADpromotion.cpp
  src/garage/Turntable.cpp
)
