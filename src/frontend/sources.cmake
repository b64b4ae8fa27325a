target_sources(ls_game PRIVATE
  src/frontend/MainMenu.cpp
  src/frontend/SettingsScreen.cpp
  src/frontend/BIKESelection.cpp
  src/frontend/TiltTuto.cpp
  src/frontend/SpalshScreen.cpp
  src/frontend/loadmenu.cpp
  src/frontend/loadingEnable.cpp
  src/frontend/tweens.cpp
  src/frontend/MenuFocus.cpp
  src/frontend/GameSounds.cpp
  src/frontend/ObjectPick.cpp
  src/frontend/mm.cpp
  src/frontend/levelSelection.cpp
  src/frontend/LoadingSpin.cpp
  src/frontend/store.cpp
  src/frontend/buyPopUP.cpp
  src/frontend/PurchaseItems.cpp
  src/frontend/freeCoinsADpromotion.cpp
  src/frontend/Turntable.cpp
)
target_sources(ls_game PRIVATE src/frontend/SoundController.cpp)
# The stand-in quick-play menu and the scene's small control helpers.
target_sources(ls_game PRIVATE
  src/frontend/QuickPlayMenu.cpp
  src/frontend/ControlBinding.cpp
  src/frontend/PanelSwitch.cpp
  src/frontend/Lifetime.cpp
  src/frontend/ScreenAnchor.cpp
)
