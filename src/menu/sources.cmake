# The splash, the panel main menu, the settings screen and their small helpers.
target_sources(ls_game PRIVATE
  src/menu/MainMenu.cpp
  src/menu/MenuBackdrop.cpp
  src/menu/SettingsScreen.cpp
  src/menu/SpalshScreen.cpp
  src/menu/loadmenu.cpp
  src/menu/loadingEnable.cpp
  src/menu/tweens.cpp
  src/menu/MenuFocus.cpp
  src/menu/QuickPlayMenu.cpp
  src/menu/PanelSwitch.cpp
  src/menu/EnvironmentMark.cpp
  src/menu/LevelLocks.cpp
  src/menu/LoadingScreen.cpp
)
